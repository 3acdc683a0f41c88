#pragma once
// A raster picture as a decoder hands it on: its samples in the order a PDF
// image stores them, its alpha apart, what its file stores of resolution and
// colour profile, and what the decoder complained of while it still read the
// whole picture. The export makes its image XObject of it and the file
// preview its picture for the screen, whichever decoder read it
// (picturedecoder.h).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <vector>

namespace plakato::imageread {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  int components = 3;  // 1 grey, 3 RGB, 4 CMYK
  int bits = 8;        // bits a sample: 8 or 16
  // Row by row from the top, the components of a pixel together: bytes, or
  // 16-bit words high byte first.
  std::vector<unsigned char> samples;
  // One sample a pixel, the same way; empty when the picture is opaque.
  // Never premultiplied.
  std::vector<unsigned char> alpha;
  QByteArray iccProfile;  // as embedded (grey and RGB pictures only); empty when none
  double dpiX = 0, dpiY = 0;  // the stored resolution; 0 where none is stored
  // How the stored rows and columns are shown, 1 to 8 as Exif and TIFF
  // number it (rasterfacts.h); 1 for the formats that store none.
  int orientation = 1;
  QStringList complaints;     // the decoder's warnings about a picture it read whole
};

// What the headers tell without the pixels.
struct PictureHeader {
  QSize pixels;
  double dpiX = 0, dpiY = 0;  // as in DecodedPicture
  int orientation = 1;
};

// The picture in 8-bit RGB (RGBA with alpha) for the screen; CMYK is shown
// without a profile, each colour as (1 - ink)(1 - black).
QImage screenImage(const DecodedPicture& picture);

}  // namespace plakato::imageread
