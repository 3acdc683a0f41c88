#pragma once
// The TIFF variants that ImageMagick 6 shows wrongly or cannot read at all,
// decoded with libtiff, TIFF's reference library. ImageMagick reads every
// other TIFF (rasterimages.cpp).
//
// - Old-style JPEG (compression 6) and YCbCr, subsampled or not, compressed
//   or not: through libtiff's RGBA interface, which converts them to RGB.
//   ImageMagick takes subsampled YCbCr samples as they lie in the file
//   (horizontal stripes, a green or pink cast). YCbCr that the interface
//   does not read (16 bits) is left to ImageMagick where it is not
//   subsampled, and refused where it is.
// - White-is-zero grey of 2 to 7 bits: ImageMagick places it as its negative.
// - Tiled CMYK with JPEG compression: ImageMagick reads it by scanlines,
//   which libtiff refuses for tiles.
// - 32-bit samples (unsigned, signed, floating point) of grey, RGB or CMYK:
//   ImageMagick passes some of them to libtiff's RGBA interface, which reads
//   no more than 16 bits.
// - Grey with its alpha in a separate plane: ImageMagick takes the plane for
//   a colour and leaves the picture opaque.
//
// Every TIFF is given with its orientation tag set to 1 (bytesForDecoding):
// the decoder returns the rows and columns as stored.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>
#include <vector>

namespace plakato::standin {

enum class LibtiffVariant {
  OldStyleJpeg,
  YCbCr,
  WhiteIsZeroBelow8Bits,
  TiledCmykJpeg,
  Samples32Bits,
  GreyAlphaSeparatePlanes,
};

// Which of those variants the first image of a TIFF is; nothing for any
// other TIFF, and for bytes that libtiff cannot open.
std::optional<LibtiffVariant> libtiffVariant(const QByteArray& tiff);

// The most pixels the decoder reads: beyond them a TIFF is refused as too
// large.
constexpr qint64 kTiffPixelLimit = 250'000'000;

// The first image of a TIFF, decoded.
struct DecodedTiff {
  int width = 0;
  int height = 0;
  int components = 3;  // 1 grey, 3 RGB, 4 CMYK (the numbers as stored)
  int bits = 8;        // per sample: 8, or 16 for more than 8 bits stored
  // Row by row from the top, the samples of each pixel together, in PDF
  // order: bytes, or 16-bit words high byte first. White-is-zero grey is
  // turned black-is-zero; associated (premultiplied) colour is divided by
  // its alpha, as alpha in PDF is never premultiplied.
  std::vector<unsigned char> samples;
  std::vector<unsigned char> alpha;  // one sample per pixel; empty when opaque
  QByteArray iccProfile;             // empty when none is embedded
  double storedDpiX = 0;             // 0 when none is stored
  double storedDpiY = 0;
};

// Decodes the first image of a TIFF with libtiff: those variants above, and
// grey, RGB and CMYK of 1 to 16 or 32 bits, stored in strips or tiles, the
// samples together or in planes. Throws std::runtime_error with the reason
// in Japanese: too large (with the limit), cut short, damaged, or a variant
// it does not read (named). libtiff's warnings go to standard error.
DecodedTiff decodeTiff(const QByteArray& tiff);

// The size in pixels and the stored resolution, from the TIFF's tags;
// nothing when libtiff cannot open it.
struct TiffFacts {
  QSize pixels;
  double storedDpiX = 0;
  double storedDpiY = 0;
};
std::optional<TiffFacts> readTiffFacts(const QByteArray& tiff);

// A TIFF's first image for the screen, in RGB with its alpha, and its
// stored resolution: as libtiff's RGBA interface shows it (as Qt's TIFF
// reader did), or, for what that interface does not read (32-bit samples),
// as decodeTiff decodes it, CMYK converted naively (each of R, G, B is
// (1 - C, M or Y) x (1 - K)). Nothing when libtiff cannot show it.
struct TiffScreenPicture {
  QImage picture;
  double storedDpiX = 0;
  double storedDpiY = 0;
};
std::optional<TiffScreenPicture> tiffScreenPicture(const QByteArray& tiff);

}  // namespace plakato::standin
