#pragma once
// What the program learns of a raster image: its size, resolution and
// orientation from its headers, the resolution it is placed at, and its
// picture for the screen, read by the decoder the table chooses
// (picturedecoder.h), the same one the export places it with.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <optional>


namespace plakato::imageread {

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
// the pixels; nothing when the bytes are no picture a decoder here reads.
std::optional<RasterFacts> rasterFacts(const QByteArray& bytes);

// The image in `bytes` decoded for the screen by the decoder the export
// reads it with (a PSD's merged composite, a GIF's logical screen with its
// first frame, a TIFF variant as libtiff decodes it),
// in RGB with its alpha, turned as its orientation says, reduced to fit
// `fitInto` when it is larger (its proportions kept; never enlarged), with
// its facts. Nothing when the bytes cannot be decoded: the preview shows
// what the export refuses as no picture.
struct RasterScreenPicture {
  QImage picture;
  RasterFacts facts;
};
std::optional<RasterScreenPicture> rasterScreenPicture(const QByteArray& bytes, QSize fitInto);

}  // namespace plakato::imageread
