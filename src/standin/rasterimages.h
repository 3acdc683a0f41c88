#pragma once
// Raster images as image XObjects of the output, placed at their own
// resolution (72 dpi where the file stores none). JPEG bytes pass into the
// PDF unchanged; the other formats are decoded with Magick++ and stored
// losslessly (Flate) at their own bit depth, alpha as a soft mask.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <optional>

#include "standin/sourcefiles.h"

namespace plakato::standin {

struct RasterImage {
  QPDFObjectHandle image;  // the image XObject in the output
  QSizeF naturalSize;      // mm, from the pixel size and resolution
};

// The image in `bytes` (of the given kind) as an image XObject of `output`.
// Throws std::runtime_error when the bytes cannot be decoded.
RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind);

// A raster image's size in pixels and the resolution at which
// makeRasterImage places it: a JPEG's own header first, else what the file
// stores, 72 dpi where it stores none.
struct RasterFacts {
  QSize pixels;
  double dpiX = 72;
  double dpiY = 72;
};

// The facts of the image in `bytes`, read from its headers without decoding
// the pixels; nothing when the bytes are not an image of that kind.
std::optional<RasterFacts> rasterFacts(const QByteArray& bytes, ContentKind kind);

// The image in `bytes` decoded for the screen (a PSD's merged composite),
// in RGB with its alpha, reduced to fit `fitInto` when it is larger (its
// proportions kept; never enlarged), with its facts. Nothing when the bytes
// cannot be decoded.
struct RasterScreenPicture {
  QImage picture;
  RasterFacts facts;
};
std::optional<RasterScreenPicture> rasterScreenPicture(const QByteArray& bytes, ContentKind kind,
                                                       QSize fitInto);

}  // namespace plakato::standin
