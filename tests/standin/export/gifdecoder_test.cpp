// A GIF's picture is its logical screen: the first frame drawn on it at its
// offset, the rest in the screen's background colour or, when the frame has
// a transparent colour, transparent; in the export and in the file preview
// alike.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "imageread/picturedecoder.h"
#include "standin/export/placedpicture.h"
#include "imageread/rasterfacts.h"
#include "support/rasterfixtures.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::GifFixture;

namespace {

// The picture the fixture GIF must show: the first frame's colours at its
// place; elsewhere the background colour, or transparent when the frame
// has a transparent colour; transparent where that colour is.
QImage expectedPicture(const GifFixture& gif) {
  const QRect picture(QPoint(0, 0), gif.screen);
  QImage image(picture.size(), QImage::Format_ARGB32);
  if (gif.transparentIndex < 0) {
    image.fill(plakato::testing::fixturePaletteColour(gif.backgroundIndex));
  } else {
    image.fill(Qt::transparent);
  }
  for (int y = 0; y < gif.frame.height(); ++y) {
    for (int x = 0; x < gif.frame.width(); ++x) {
      const int index = plakato::testing::firstFrameIndex(x, y, gif.frame.size());
      if (index != gif.transparentIndex && picture.contains(gif.frame.topLeft() + QPoint(x, y))) {
        image.setPixelColor(gif.frame.left() + x, gif.frame.top() + y, plakato::testing::fixturePaletteColour(index));
      }
    }
  }
  return image;
}

}  // namespace

TEST(GifDecoder, TheFirstFrameIsDrawnOnTheLogicalScreenAtItsOffset) {
  const struct {
    const char* name;
    GifFixture gif;
  } cases[] = {
      {"a frame smaller than the screen, at an offset", {QSize(40, 30), QRect(12, 6, 20, 16)}},
      {"interlaced", {QSize(40, 30), QRect(12, 6, 20, 16), true}},
      {"a black background", {QSize(40, 30), QRect(12, 6, 20, 16), false, -1, 7}},
      {"with a transparent colour", {QSize(40, 30), QRect(12, 6, 20, 16), false, 4}},
      {"the transparent colour is the background's", {QSize(40, 30), QRect(12, 6, 20, 16), false, 4, 4}},
      {"a second frame does not show", {QSize(40, 30), QRect(12, 6, 20, 16), false, -1, 6, true}},
      {"a frame that covers the screen", {QSize(24, 16), QRect(0, 0, 24, 16)}},
      // What lies beyond the screen is cut off.
      {"a frame beyond the screen", {QSize(20, 10), QRect(10, 4, 20, 16)}},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.path(QStringLiteral("frame.gif"));
    plakato::testing::writeGif(file, c.gif);
    const QImage expected = expectedPicture(c.gif);
    const QByteArray bytes = plakato::testing::fileContents(file);

    const std::optional<RasterFacts> facts = rasterFacts(bytes);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->pixels, expected.size());
    EXPECT_EQ(facts->dpiX, 72);

    const PlacedPicture placed = placeFilling(file, expected.size(), dir.path(QStringLiteral("gif.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    std::string differences;
    EXPECT_EQ(mismatchedPixels(placed, expected, 4, &differences), 0) << differences;

    // Qt's GIF reader, another decoder, shows the same picture.
    const QImage byQt = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(byQt, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << "as Qt's reader shows it";

    // The preview's picture: the same pixels, the same transparency.
    const std::optional<RasterScreenPicture> shown = rasterScreenPicture(bytes, QSize(400, 400));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->picture.convertToFormat(QImage::Format_ARGB32), expected);

    // Shown at half its size: the screen is made at that size and the frame
    // drawn on it there; the same picture as the whole one reduced, but for
    // the blending along the frame's edges.
    const QSize half = expected.size() / 2;
    const std::optional<RasterScreenPicture> reduced = rasterScreenPicture(bytes, half);
    ASSERT_TRUE(reduced.has_value());
    ASSERT_EQ(reduced->picture.size(), half);
    EXPECT_EQ(reduced->picture.hasAlphaChannel(), shown->picture.hasAlphaChannel());
    const QImage wanted = expected.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage got = reduced->picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int far = 0;
    for (int y = 0; y < half.height(); ++y) {
      for (int x = 0; x < half.width(); ++x) {
        const QRgb a = wanted.pixel(x, y), b = got.pixel(x, y);
        const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        if (most > 24) ++far;
      }
    }
    EXPECT_LE(far, half.width() + half.height()) << "pixels far from the reduced picture";
  }
}

// Opaque where nothing is transparent: no soft mask then.
TEST(GifDecoder, AFrameCoveringTheScreenIsOpaque) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("whole.gif"));
  plakato::testing::writeGif(file, GifFixture{QSize(24, 16), QRect(0, 0, 24, 16)});
  const DecodedPicture picture = decoderFor(plakato::testing::fileContents(file))->decode();
  EXPECT_EQ(picture.width, 24);
  EXPECT_EQ(picture.height, 16);
  EXPECT_EQ(picture.components, 3);
  EXPECT_TRUE(picture.alpha.empty());

  plakato::testing::writeGif(file, GifFixture{QSize(40, 30), QRect(12, 6, 20, 16)});  // the background shows
  EXPECT_TRUE(decoderFor(plakato::testing::fileContents(file))->decode().alpha.empty());

  plakato::testing::writeGif(file, GifFixture{QSize(24, 16), QRect(0, 0, 24, 16), false, 4});
  EXPECT_EQ(decoderFor(plakato::testing::fileContents(file))->decode().alpha.size(), size_t(24 * 16));
}
