/*
 * Turns what an image's headers store into placing facts: a sanitised resolution and an Exif/TIFF
 * orientation, applied as a unit-square map or as a turned QImage. rasterFacts and
 * rasterScreenPicture both go through decoderFor, so preview and export read a file alike, and any
 * std::exception from choosing or using the decoder becomes nothing.
 */
#include "imageread/rasterfacts.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "imageread/picturedecoder.h"

namespace plakato::imageread {

// Non-positive or non-finite values count as not stored. For example, 300 and 0 give 300 by 300
// dpi, while 5 by 300 or 100 by 1200 (ratio above ten) keep 72 by 72 and set storedMadeNoSense.
PlacingResolution placingResolution(double storedX, double storedY) {
  constexpr double kLowest = 10, kHighest = 10000, kLargestRatio = 10;
  PlacingResolution result;
  result.storedX = storedX > 0 && std::isfinite(storedX) ? storedX : 0;
  result.storedY = storedY > 0 && std::isfinite(storedY) ? storedY : 0;
  double x = result.storedX > 0 ? result.storedX : result.storedY;
  double y = result.storedY > 0 ? result.storedY : result.storedX;
  // x is zero here only when both axes stored nothing, which is not flagged as senseless.
  if (!(x > 0)) return result;  // nothing stored
  const bool sensible = x >= kLowest && x <= kHighest && y >= kLowest && y <= kHighest &&
                        std::max(x, y) <= kLargestRatio * std::min(x, y);
  if (!sensible) {
    result.storedMadeNoSense = true;
    return result;
  }
  result.dpiX = x;
  result.dpiY = y;
  return result;
}

bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

QTransform orientationOfUnitSquare(int orientation) {
  // QTransform(m11, m12, m21, m22, dx, dy): x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
  switch (orientation) {
    case 2: return QTransform(-1, 0, 0, 1, 1, 0);    // (1 - x, y)
    case 3: return QTransform(-1, 0, 0, -1, 1, 1);   // (1 - x, 1 - y)
    case 4: return QTransform(1, 0, 0, -1, 0, 1);    // (x, 1 - y)
    case 5: return QTransform(0, 1, 1, 0, 0, 0);     // (y, x)
    case 6: return QTransform(0, 1, -1, 0, 1, 0);    // (1 - y, x)
    case 7: return QTransform(0, -1, -1, 0, 1, 1);   // (1 - y, 1 - x)
    case 8: return QTransform(0, -1, 1, 0, 0, 1);    // (y, 1 - x)
    default: return QTransform();
  }
}

// A 90-degree turn followed by a left-right mirror is the transpose (y, x) of case 5, and one
// followed by a top-bottom mirror is case 7, matching orientationOfUnitSquare.
QImage orientedPicture(const QImage& stored, int orientation) {
  // Qt turns clockwise for positive angles (y grows downwards).
  const auto quarter = [&](double degrees) { return stored.transformed(QTransform().rotate(degrees)); };
  switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return quarter(90).mirrored(true, false);
    case 6: return quarter(90);
    case 7: return quarter(90).mirrored(false, true);
    case 8: return quarter(270);
    default: return stored;
  }
}

std::optional<RasterFacts> rasterFacts(const QByteArray& bytes) {
  try {
    const PictureHeader header = decoderFor(bytes)->header();
    const PlacingResolution dpi = placingResolution(header.dpiX, header.dpiY);
    return RasterFacts{header.pixels, dpi.dpiX, dpi.dpiY, header.orientation};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<RasterScreenPicture> rasterScreenPicture(const QByteArray& bytes, QSize fitInto) {
  try {
    const std::unique_ptr<PictureDecoder> decoder = decoderFor(bytes);
    const PictureHeader header = decoder->header();
    // Reduced to fit as shown: a quarter turn swaps the sides.
    const QImage stored =
        decoder->screenPicture(orientationSwapsSides(header.orientation) ? fitInto.transposed() : fitInto);
    // A null image from the decoder counts as no picture.
    if (stored.isNull()) return std::nullopt;
    const PlacingResolution dpi = placingResolution(header.dpiX, header.dpiY);
    return RasterScreenPicture{orientedPicture(stored, header.orientation),
                               RasterFacts{header.pixels, dpi.dpiX, dpi.dpiY, header.orientation}};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace plakato::imageread
