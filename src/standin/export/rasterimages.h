#pragma once
// Raster images as image XObjects of the output, placed at their own
// resolution (72 dpi where the file stores none) and turned or mirrored as
// their orientation (Exif, TIFF) says. JPEG bytes pass into the PDF
// unchanged; the other formats are decoded (PNG with libpng, GIF with giflib,
// the TIFF variants ImageMagick misreads with libtiff, BMP, PSD and every
// other TIFF with Magick++) and stored losslessly (Flate) at their own bit
// depth, alpha as a soft mask.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QSizeF>
#include <QStringList>

#include "standin/export/rasterfacts.h"
#include "standin/export/sourcefiles.h"

namespace plakato::standin {

struct RasterImage {
  QPDFObjectHandle image;  // the image XObject in the output, its rows as stored
  QSizeF naturalSize;      // mm as shown (turned), from the pixel size and resolution
  int orientation = 1;
  PlacingResolution resolution;
  // What the decoder complained of while it still read the whole picture:
  // for standard error.
  QStringList complaints;
};

// The image in `bytes` (of the given kind) as an image XObject of `output`.
// Throws ImageRefusal (imagerefusal.h) when no whole picture can be decoded.
RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind);

}  // namespace plakato::standin
