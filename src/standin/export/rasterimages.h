#pragma once
// Raster images as image XObjects of the output, placed at their own
// resolution (72 dpi where the file stores none) and turned or mirrored as
// their orientation (Exif, TIFF) says. JPEG bytes pass into the PDF
// unchanged; the other formats are decoded with Magick++ (the TIFF variants
// it misreads with libtiff, tiffdecoder.h) and stored losslessly (Flate) at
// their own bit depth, alpha as a soft mask.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QSizeF>

#include "standin/export/rasterfacts.h"
#include "standin/export/sourcefiles.h"

namespace plakato::standin {

struct RasterImage {
  QPDFObjectHandle image;  // the image XObject in the output, its rows as stored
  QSizeF naturalSize;      // mm as shown (turned), from the pixel size and resolution
  int orientation = 1;
  PlacingResolution resolution;
};

// The image in `bytes` (of the given kind) as an image XObject of `output`.
// Throws std::runtime_error when the bytes cannot be decoded.
RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind);

}  // namespace plakato::standin
