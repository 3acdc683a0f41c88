#pragma once
// Raster images as image XObjects of the output, placed at their own
// resolution (72 dpi where the file stores none). JPEG bytes pass into the
// PDF unchanged; the other formats are decoded with Magick++ and stored
// losslessly (Flate) at their own bit depth, alpha as a soft mask.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QSizeF>

#include "standin/rasterfacts.h"
#include "standin/sourcefiles.h"

namespace plakato::standin {

struct RasterImage {
  QPDFObjectHandle image;  // the image XObject in the output
  QSizeF naturalSize;      // mm, from the pixel size and resolution
};

// The image in `bytes` (of the given kind) as an image XObject of `output`.
// Throws std::runtime_error when the bytes cannot be decoded.
RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind);

}  // namespace plakato::standin
