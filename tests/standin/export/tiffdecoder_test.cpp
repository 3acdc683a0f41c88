// The TIFF variants that ImageMagick 6 shows wrongly or cannot read, decoded
// with libtiff: each placed and previewed as its plain sibling (the same
// picture stored the ordinary way) shows; libtiff's warnings told as
// complaints; what ImageMagick reads right left to it. The refusals of
// libtiff's TIFFs are in the table of every decoder's (imagerefusal_test).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <QString>

#include "standin/export/placedpicture.h"
#include "imageread/rasterfacts.h"
#include "imageread/tiffdecoder.h"
#include "support/capturedstderr.h"
#include "support/fixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::TiffColours;
using plakato::testing::TiffPictureOptions;
using plakato::testing::TiffSamples;

namespace {

constexpr int kWidth = 64, kHeight = 48, kDpi = 100;

TiffPictureOptions picture(TiffColours colours, int bits, int compression = COMPRESSION_NONE, bool tiled = false) {
  return plakato::testing::tiffPicture(colours, bits, compression, tiled, kDpi);
}

TiffPictureOptions samples32(TiffColours colours, TiffSamples samples, int compression = COMPRESSION_NONE) {
  TiffPictureOptions options = picture(colours, 32, compression);
  options.samples = samples;
  return options;
}

TiffPictureOptions signedSamples(TiffColours colours, int bits, bool tiled = false) {
  TiffPictureOptions options = picture(colours, bits, COMPRESSION_NONE, tiled);
  options.samples = TiffSamples::Signed;
  return options;
}

TiffPictureOptions subsampled(int x, int y, int compression, bool tiled = false) {
  TiffPictureOptions options = picture(TiffColours::YCbCr, 8, compression, tiled);
  options.subsamplingX = x;
  options.subsamplingY = y;
  return options;
}

TiffPictureOptions oneStrip(TiffPictureOptions options) {
  options.oneStrip = true;
  return options;
}

TiffPictureOptions withAlpha(TiffPictureOptions options) {
  options.alpha = true;
  return options;
}

TiffPictureOptions inRange(TiffPictureOptions options, double low, double high) {
  options.sampleRange = std::make_pair(low, high);
  return options;
}

// The screen picture of a file, at its own size.
QImage screenPicture(const QString& path) {
  const std::optional<RasterScreenPicture> shown =
      rasterScreenPicture(plakato::testing::fileContents(path), QSize());
  return shown ? shown->picture.convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace

// Each variant placed, rendered and compared quarter by quarter with its
// plain sibling (ImageMagick reads those right); in the colour space it is
// stored in; at its stored resolution; in the preview as in the export.
TEST(TiffVariants, EachIsPlacedAsItsPlainSiblingShows) {
  const TiffPictureOptions grey8 = picture(TiffColours::BlackIsZero, 8);
  const TiffPictureOptions rgb8 = picture(TiffColours::Rgb, 8);
  const TiffPictureOptions cmyk8 = picture(TiffColours::Cmyk, 8);
  const struct {
    const char* name;
    TiffPictureOptions variant;
    TiffPictureOptions sibling;
    const char* colourSpace;
    int tolerance = 6;
  } cases[] = {
      {"white-is-zero 2-bit", picture(TiffColours::WhiteIsZero, 2), picture(TiffColours::BlackIsZero, 2), "/DeviceGray"},
      {"white-is-zero 4-bit", picture(TiffColours::WhiteIsZero, 4), picture(TiffColours::BlackIsZero, 4), "/DeviceGray"},
      {"white-is-zero 2-bit, tiled, LZW", picture(TiffColours::WhiteIsZero, 2, COMPRESSION_LZW, true),
       picture(TiffColours::BlackIsZero, 2), "/DeviceGray"},
      {"tiled CMYK, JPEG", picture(TiffColours::Cmyk, 8, COMPRESSION_JPEG, true), cmyk8, "/DeviceCMYK", 8},
      {"32-bit unsigned grey", samples32(TiffColours::BlackIsZero, TiffSamples::Unsigned), grey8, "/DeviceGray"},
      {"32-bit signed grey", samples32(TiffColours::BlackIsZero, TiffSamples::Signed), grey8, "/DeviceGray"},
      {"32-bit floating-point grey", samples32(TiffColours::BlackIsZero, TiffSamples::Float), grey8, "/DeviceGray"},
      {"32-bit floating-point grey, stored 0 to 255",
       inRange(samples32(TiffColours::BlackIsZero, TiffSamples::Float), 0, 255), grey8, "/DeviceGray"},
      {"32-bit white-is-zero grey", samples32(TiffColours::WhiteIsZero, TiffSamples::Unsigned), grey8, "/DeviceGray"},
      {"32-bit unsigned RGB, Deflate", samples32(TiffColours::Rgb, TiffSamples::Unsigned, COMPRESSION_ADOBE_DEFLATE),
       rgb8, "/DeviceRGB"},
      {"32-bit unsigned RGB, Deflate, one strip without RowsPerStrip",
       oneStrip(samples32(TiffColours::Rgb, TiffSamples::Unsigned, COMPRESSION_ADOBE_DEFLATE)), rgb8, "/DeviceRGB"},
      {"32-bit floating-point grey, LZW, one strip without RowsPerStrip",
       oneStrip(samples32(TiffColours::BlackIsZero, TiffSamples::Float, COMPRESSION_LZW)), grey8, "/DeviceGray"},
      {"32-bit floating-point RGB", samples32(TiffColours::Rgb, TiffSamples::Float), rgb8, "/DeviceRGB"},
      {"32-bit floating-point RGB with alpha", withAlpha(samples32(TiffColours::Rgb, TiffSamples::Float)),
       withAlpha(rgb8), "/DeviceRGB"},
      {"32-bit unsigned CMYK, LZW", samples32(TiffColours::Cmyk, TiffSamples::Unsigned, COMPRESSION_LZW), cmyk8,
       "/DeviceCMYK"},
      // As the public int8.tif, int8_rgb.tif, tiled-cmyk-i8.tif and
      // int16_rgb.tif store their samples.
      {"8-bit signed grey", signedSamples(TiffColours::BlackIsZero, 8), grey8, "/DeviceGray"},
      {"8-bit signed RGB", signedSamples(TiffColours::Rgb, 8), rgb8, "/DeviceRGB"},
      {"8-bit signed CMYK, tiled", signedSamples(TiffColours::Cmyk, 8, true), cmyk8, "/DeviceCMYK"},
      {"16-bit signed RGB", signedSamples(TiffColours::Rgb, 16), rgb8, "/DeviceRGB"},
      {"16-bit signed grey, stored -1000 to 1000", inRange(signedSamples(TiffColours::BlackIsZero, 16), -1000, 1000),
       grey8, "/DeviceGray"},
      {"YCbCr 2 x 2, LZW", subsampled(2, 2, COMPRESSION_LZW), rgb8, "/DeviceRGB"},
      {"YCbCr 2 x 1, LZW", subsampled(2, 1, COMPRESSION_LZW), rgb8, "/DeviceRGB"},
      {"YCbCr 4 x 2, LZW", subsampled(4, 2, COMPRESSION_LZW), rgb8, "/DeviceRGB"},
      {"YCbCr 1 x 1, uncompressed", subsampled(1, 1, COMPRESSION_NONE), rgb8, "/DeviceRGB"},
      {"YCbCr 2 x 2, JPEG", subsampled(2, 2, COMPRESSION_JPEG), rgb8, "/DeviceRGB", 10},
      {"YCbCr 2 x 2, JPEG, tiled", subsampled(2, 2, COMPRESSION_JPEG, true), rgb8, "/DeviceRGB", 10},
  };
  FixtureDir dir;
  const QSize pixels(kWidth, kHeight);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString variant = dir.path(QStringLiteral("variant.tif")), sibling = dir.path(QStringLiteral("sibling.tif"));
    plakato::testing::writeTiffPicture(variant, kWidth, kHeight, c.variant);
    plakato::testing::writeTiffPicture(sibling, kWidth, kHeight, c.sibling);
    ASSERT_TRUE(libtiffVariant(plakato::testing::fileContents(variant)).has_value()) << "decoded with libtiff";
    ASSERT_FALSE(libtiffVariant(plakato::testing::fileContents(sibling)).has_value()) << "decoded with ImageMagick";

    const PlacedPicture placed = placeAtNaturalSize(variant, dir.path(QStringLiteral("variant.pdf")));
    const PlacedPicture plain = placeAtNaturalSize(sibling, dir.path(QStringLiteral("sibling.pdf")));
    if (!placed.exported || !plain.exported) {
      ADD_FAILURE() << "not placed: " << placed.error.toStdString() << plain.error.toStdString();
      continue;
    }
    // The quarters (4 x 4 cells, two a side to each quarter), and the size:
    // at 100 dpi, nothing beyond its bottom-right corner.
    expectSameLook(renderedPicture(placed.overWhite, pixels, kDpi), renderedPicture(plain.overWhite, pixels, kDpi), 4,
                   c.tolerance);
    const double rightMm = kPictureMargin + kWidth * 25.4 / kDpi, bottomMm = kPictureMargin + kHeight * 25.4 / kDpi;
    EXPECT_COLOUR(colourAtMm(placed.overWhite, rightMm + 0.7, bottomMm - 2, kPictureDpi), QColor(Qt::white),
                  "right of the picture");
    EXPECT_COLOUR(colourAtMm(placed.overWhite, rightMm - 2, bottomMm + 0.7, kPictureDpi), QColor(Qt::white),
                  "below the picture");
    EXPECT_EQ(placedColourSpace(placed.pdf), c.colourSpace);

    // The file preview shows it as the sibling's, at the same size.
    const QByteArray bytes = plakato::testing::fileContents(variant);
    const std::optional<RasterFacts> facts = rasterFacts(bytes);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->pixels, pixels);
    EXPECT_DOUBLE_EQ(facts->dpiX, kDpi);
    EXPECT_DOUBLE_EQ(facts->dpiY, kDpi);
    const QImage shown = screenPicture(variant), plainShown = screenPicture(sibling);
    ASSERT_FALSE(shown.isNull());
    expectSameLook(shown, plainShown, 4, c.tolerance);
  }
}

// The RGB and grey siblings themselves show the picture's colours, so that
// matching them means showing the picture.
TEST(TiffVariants, ThePlainSiblingsShowThePicture) {
  FixtureDir dir;
  for (const TiffColours colours : {TiffColours::BlackIsZero, TiffColours::Rgb}) {
    const QString file = dir.path(QStringLiteral("plain.tif"));
    plakato::testing::writeTiffPicture(file, kWidth, kHeight, picture(colours, 8));
    const PlacedPicture placed = placeAtNaturalSize(file, dir.path(QStringLiteral("plain.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    for (const bool right : {false, true}) {
      for (const bool bottom : {false, true}) {
        const double x = kPictureMargin + (right ? 0.75 : 0.25) * kWidth * 25.4 / kDpi;
        const double y = kPictureMargin + (bottom ? 0.75 : 0.25) * kHeight * 25.4 / kDpi;
        const int grey = int(std::lround(plakato::testing::tiffQuarterGrey(right, bottom) * 255));
        const QColor expected =
            colours == TiffColours::Rgb ? plakato::testing::quarterColour(right, bottom) : QColor(grey, grey, grey);
        EXPECT_COLOUR(colourAtMm(placed.overWhite, x, y, kPictureDpi), expected, "a quarter");
      }
    }
  }
}

// What libtiff warns about while it still reads the whole picture (a tag it
// does not know) is no refusal: the TIFF is placed and the warning told on
// standard error, as the export tells every decoder's complaints.
TEST(TiffVariants, LibtiffsWarningIsToldAndThePictureIsPlaced) {
  FixtureDir dir;
  const QByteArray bytes =
      plakato::testing::rawGreyTwoBitsTiff(COMPRESSION_NONE, SAMPLEFORMAT_UINT, 1024, QByteArray(1024, char(0x1B)));
  ASSERT_EQ(libtiffVariant(bytes), LibtiffVariant::WhiteIsZeroBelow8Bits);
  const QString file = dir.path(QStringLiteral("unknowntag.tif"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  plakato::testing::CapturedStderr stderrText;
  const PlacedPicture placed = placeAtNaturalSize(file, dir.path(QStringLiteral("unknowntag.pdf")));
  ASSERT_TRUE(placed.exported) << placed.error.toStdString();
  EXPECT_TRUE(stderrText.text().contains(
      QStringLiteral("unknowntag.tif: placed although the decoder complained: libtiff: TIFFReadDirectory: "
                     "Unknown field with tag 65000")))
      << stderrText.text().toStdString();
  // Every sample 0, 1, 2, 3 again and again (0x1B), white is zero: white,
  // light grey, dark grey, black, a mean of half the way. 64 px at 72 dpi:
  // 22.6 mm.
  const QRect inside(plakato::testing::mmToPixel(kPictureMargin + 2, kPictureMargin + 2, kPictureDpi),
                     plakato::testing::mmToPixel(kPictureMargin + 20, kPictureMargin + 20, kPictureDpi));
  EXPECT_COLOUR(meanColour(placed.overWhite, inside), QColor(128, 128, 128), "the picture");
}

// What ImageMagick reads right stays with it, the neighbours of the variants
// among them; and such a TIFF is placed as before.
TEST(TiffVariants, WhatImageMagickReadsRightStaysWithIt) {
  using plakato::testing::RawTiffEntry;
  FixtureDir dir;
  const auto written = [&](const TiffPictureOptions& options) {
    const QString file = dir.path(QStringLiteral("neighbour.tif"));
    plakato::testing::writeTiffPicture(file, kWidth, kHeight, options);
    return plakato::testing::fileContents(file);
  };
  // 16-bit YCbCr, not subsampled, 4 x 4, every pixel the red of the
  // quarters (Y 0.299, Cb -0.169, Cr 0.5 around the middle of 16 bits).
  QByteArray red;
  for (int i = 0; i < 16; ++i) {
    for (const quint16 v : {quint16(19595), quint16(21844), quint16(65535)}) red.append(char(v & 0xFF)).append(char(v >> 8));
  }
  const QByteArray ycbcr16 = plakato::testing::rawTiff(
      {{256, 4, {4}}, {257, 4, {4}}, {258, 3, {16}}, {259, 3, {1}}, {262, 3, {6}}, {273, 4, {0}}, {277, 3, {3}},
       {278, 4, {4}}, {279, 4, {quint32(red.size())}}, {530, 3, {1, 1}}},
      red);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"8-bit RGB", written(picture(TiffColours::Rgb, 8))},
      {"1-bit white-is-zero", written(picture(TiffColours::WhiteIsZero, 1))},
      {"8-bit white-is-zero", written(picture(TiffColours::WhiteIsZero, 8))},
      {"16-bit white-is-zero", written(picture(TiffColours::WhiteIsZero, 16))},
      {"CMYK, JPEG, in strips", written(picture(TiffColours::Cmyk, 8, COMPRESSION_JPEG))},
      {"CMYK, LZW, tiled", written(picture(TiffColours::Cmyk, 8, COMPRESSION_LZW, true))},
      {"16-bit grey", written(picture(TiffColours::BlackIsZero, 16))},
      {"16-bit YCbCr, not subsampled", ycbcr16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(libtiffVariant(c.bytes).has_value());
  }
  const QString file = dir.path(QStringLiteral("ycbcr16.tif"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ycbcr16);
  }
  const PlacedPicture placed = placeAtNaturalSize(file, dir.path(QStringLiteral("ycbcr16.pdf")));
  ASSERT_TRUE(placed.exported) << placed.error.toStdString();
  // 4 px at 72 dpi: 1.41 mm.
  EXPECT_COLOUR(colourAtMm(placed.overWhite, kPictureMargin + 0.7, kPictureMargin + 0.7, kPictureDpi), QColor(255, 0, 0),
                "the picture");
}
