#pragma once
// What the program learns of a raster image without the PDF: its size and
// resolution from its headers, and its picture for the screen. Implemented
// beside the PDF side in rasterimages.cpp; this header names no PDF type, so
// code that shows images (the file preview) does not depend on the PDF
// library's headers.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

#include "standin/sourcefiles.h"

namespace plakato::standin {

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
