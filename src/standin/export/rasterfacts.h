#pragma once
// What the program learns of a raster image without the PDF: its size,
// resolution and orientation from its headers, and its picture for the
// screen. Implemented beside the PDF side in rasterimages.cpp; this header
// names no PDF type, so code that shows images (the file preview) does not
// depend on the PDF library's headers.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <optional>

#include "standin/export/sourcefiles.h"

namespace plakato::standin {

// The resolution an image is placed at, from what its file stores (0 where
// it stores nothing): one stored axis stands for both; none stored gives
// 72 dpi. Values that no device writes (outside 10 to 10,000 dpi, or one axis
// more than ten times the other) give 72 dpi too, and say so.
struct PlacingResolution {
  double dpiX = 72;  // along the stored rows
  double dpiY = 72;  // along the stored columns
  double storedX = 0, storedY = 0;
  bool storedMadeNoSense = false;
};
PlacingResolution placingResolution(double storedX, double storedY);

// Orientation, 1 to 8 as Exif and TIFF number it: how the stored rows and
// columns are shown. 1 as stored, 2 mirrored left to right, 3 turned half
// round, 4 mirrored top to bottom, 5 mirrored about the top-left to
// bottom-right diagonal, 6 turned a quarter clockwise, 7 mirrored about the
// other diagonal, 8 turned a quarter counter-clockwise. 5 to 8 swap the
// picture's width and height.
bool orientationSwapsSides(int orientation);
// The orientation as a map of the unit square: a point of the picture as
// stored (x to the right, y downwards, 0 to 1) to where it is shown.
QTransform orientationOfUnitSquare(int orientation);
// The picture as shown: turned or mirrored as its orientation says.
QImage orientedPicture(const QImage& stored, int orientation);
// Maps an image XObject's unit square (its first row at the top) onto the
// graphic's local mm (top-left origin, y down) for an image shown at
// `shownSize` mm with the given orientation.
QTransform imageSpaceToLocal(int orientation, const QSizeF& shownSize);

// A raster image's size in pixels (as stored), the resolution at which
// makeRasterImage places it (a JPEG's Exif resolution, else its JFIF
// density; for the other formats what the file stores; 72 dpi where
// nothing sensible is stored) and its orientation (JPEG and TIFF).
struct RasterFacts {
  QSize pixels;
  double dpiX = 72;
  double dpiY = 72;
  int orientation = 1;
};

// The facts of the image in `bytes`, read from its headers without decoding
// the pixels; nothing when the bytes are not an image of that kind.
std::optional<RasterFacts> rasterFacts(const QByteArray& bytes, ContentKind kind);

// The image in `bytes` decoded for the screen by the decoder the export
// reads it with (a PSD's merged composite, a GIF's logical screen with its
// first frame, a TIFF variant as libtiff decodes it),
// in RGB with its alpha, turned as its orientation says, reduced to fit
// `fitInto` when it is larger (its proportions kept; never enlarged), with
// its facts. Nothing when the bytes cannot be decoded.
struct RasterScreenPicture {
  QImage picture;
  RasterFacts facts;
};
std::optional<RasterScreenPicture> rasterScreenPicture(const QByteArray& bytes, ContentKind kind,
                                                       QSize fitInto);

}  // namespace plakato::standin
