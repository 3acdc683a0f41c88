// The TIFF variants that ImageMagick 6 shows wrongly or cannot read, decoded
// with libtiff: each placed and previewed as its plain sibling (the same
// picture stored the ordinary way) shows; and the four kinds of refusal,
// told in Japanese without a decoder's own text.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <QString>

#include "standin/export/placedpictures.h"
#include "standin/export/rasterfacts.h"
#include "standin/export/tiffdecoder.h"
#include "support/capturedstderr.h"
#include "support/fixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::TiffColours;
using plakato::testing::TiffPictureOptions;
using plakato::testing::TiffSamples;

namespace {

constexpr int kWidth = 64, kHeight = 48, kDpi = 100;

TiffPictureOptions picture(TiffColours colours, int bits, int compression = COMPRESSION_NONE, bool tiled = false) {
  TiffPictureOptions options;
  options.colours = colours;
  options.bits = bits;
  options.compression = compression;
  options.tiled = tiled;
  options.dpi = kDpi;
  return options;
}

TiffPictureOptions samples32(TiffColours colours, TiffSamples samples, int compression = COMPRESSION_NONE) {
  TiffPictureOptions options = picture(colours, 32, compression);
  options.samples = samples;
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
      rasterScreenPicture(plakato::testing::fileContents(path), ContentKind::Tiff, QSize());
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

    const PlacedPicture placed = placePicture(variant, dir.path(QStringLiteral("variant.pdf")));
    const PlacedPicture plain = placePicture(sibling, dir.path(QStringLiteral("sibling.pdf")));
    if (!placed.exported || !plain.exported) {
      ADD_FAILURE() << "not placed: " << placed.error.toStdString() << plain.error.toStdString();
      continue;
    }
    // The quarters (4 x 4 cells, two a side to each quarter), and the size:
    // at 100 dpi, nothing beyond its bottom-right corner.
    expectSameLook(renderedPicture(placed.page, pixels, kDpi), renderedPicture(plain.page, pixels, kDpi), 4,
                   c.tolerance);
    const double rightMm = kPictureLeftMm + kWidth * 25.4 / kDpi, bottomMm = kPictureTopMm + kHeight * 25.4 / kDpi;
    EXPECT_COLOUR(colourAtMm(placed.page, rightMm + 0.7, bottomMm - 2, kPictureRenderDpi), QColor(Qt::white),
                  "right of the picture");
    EXPECT_COLOUR(colourAtMm(placed.page, rightMm - 2, bottomMm + 0.7, kPictureRenderDpi), QColor(Qt::white),
                  "below the picture");
    EXPECT_EQ(placedColourSpace(placed.pdf), c.colourSpace);

    // The file preview shows it as the sibling's, at the same size.
    const QByteArray bytes = plakato::testing::fileContents(variant);
    const std::optional<RasterFacts> facts = rasterFacts(bytes, ContentKind::Tiff);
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
    const PlacedPicture placed = placePicture(file, dir.path(QStringLiteral("plain.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    for (const bool right : {false, true}) {
      for (const bool bottom : {false, true}) {
        const double x = kPictureLeftMm + (right ? 0.75 : 0.25) * kWidth * 25.4 / kDpi;
        const double y = kPictureTopMm + (bottom ? 0.75 : 0.25) * kHeight * 25.4 / kDpi;
        const int grey = int(std::lround(plakato::testing::tiffQuarterGrey(right, bottom) * 255));
        const QColor expected =
            colours == TiffColours::Rgb ? plakato::testing::quarterColour(right, bottom) : QColor(grey, grey, grey);
        EXPECT_COLOUR(colourAtMm(placed.page, x, y, kPictureRenderDpi), expected, "a quarter");
      }
    }
  }
}

// A refused TIFF gets a Japanese reason of one of four kinds, with the limit
// where it is too large; never a decoder's source location or its English
// text. libtiff's warnings (an unknown tag here) go to standard error.
TEST(TiffVariants, ARefusalSaysWhyInJapanese) {
  using plakato::testing::RawTiffEntry;
  // An image of 2-bit white-is-zero grey, 64 x 64, one strip, its tags as given.
  const auto greyTwoBits = [](int compression, int sampleFormat, quint32 stripBytes, const QByteArray& data) {
    QList<RawTiffEntry> entries = {
        {256, 4, {64}}, {257, 4, {64}}, {258, 3, {2}},           {259, 3, {quint32(compression)}},
        {262, 3, {0}},  {273, 4, {0}},  {277, 3, {1}},           {278, 4, {64}},
        {279, 4, {stripBytes}},         {339, 3, {quint32(sampleFormat)}}, {65000, 3, {7}},
    };
    return plakato::testing::rawTiff(entries, data);
  };
  const QByteArray wholeStrip(64 * 64 / 4, char(0x1B));
  const QByteArray tooLarge = plakato::testing::rawTiff(
      {{256, 4, {20000}}, {257, 4, {20000}}, {258, 3, {32}}, {259, 3, {1}}, {262, 3, {1}}, {273, 4, {0}},
       {277, 3, {1}}, {278, 4, {20000}}, {279, 4, {1600000000}}, {339, 3, {3}}},
      QByteArray(64, '\0'));
  // 8 x 8, 2 x 2 blocks of four luma and two chroma samples.
  const QByteArray ycbcr16 = plakato::testing::rawTiff(
      {{256, 4, {8}}, {257, 4, {8}}, {258, 3, {16}}, {259, 3, {1}}, {262, 3, {6}}, {273, 4, {0}}, {277, 3, {3}},
       {278, 4, {8}}, {279, 4, {16 * 6 * 2}}, {530, 3, {2, 2}}},
      QByteArray(16 * 6 * 2, char(0x80)));
  const struct {
    const char* name;
    QByteArray bytes;
    QString reason;  // the whole reason after the file's name
  } cases[] = {
      {"too large", tooLarge,
       QStringLiteral("画像が大きすぎます（20,000 × 20,000 ピクセル）。TIFF を読み込めるのは 250,000,000 ピクセルまでです")},
      {"cut short", greyTwoBits(COMPRESSION_NONE, SAMPLEFORMAT_UINT, 1024, wholeStrip.left(300)),
       QStringLiteral("ファイルが途中で切れています（画像データの一部がファイルの終わりより先にあります）")},
      {"damaged", greyTwoBits(COMPRESSION_ADOBE_DEFLATE, SAMPLEFORMAT_UINT, 1024, wholeStrip),
       QStringLiteral("画像データが壊れていて読めません")},
      {"signed 2-bit samples", greyTwoBits(COMPRESSION_NONE, SAMPLEFORMAT_INT, 1024, wholeStrip),
       QStringLiteral("この種類の TIFF には対応していません（グレー（0 が白）、2 ビット符号付き整数、非圧縮）")},
      {"16-bit subsampled YCbCr", ycbcr16,
       QStringLiteral("この種類の TIFF には対応していません（YCbCr、16 ビット、非圧縮）")},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.path(QStringLiteral("refused.tif"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    ASSERT_TRUE(libtiffVariant(c.bytes).has_value()) << "one of the variants libtiff decodes";
    plakato::testing::CapturedStderr stderrText;
    const PlacedPicture placed = placePicture(file, dir.path(QStringLiteral("refused.pdf")));
    EXPECT_FALSE(placed.exported);
    EXPECT_EQ(placed.error, QStringLiteral("refused.tif を配置できません：") + c.reason);
    if (QByteArray(c.name) != "too large" && QByteArray(c.name) != "16-bit subsampled YCbCr") {
      EXPECT_TRUE(stderrText.text().contains(QStringLiteral("65000"))) << "the unknown tag's warning on standard error";
    }
  }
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
  const PlacedPicture placed = placePicture(file, dir.path(QStringLiteral("ycbcr16.pdf")));
  ASSERT_TRUE(placed.exported) << placed.error.toStdString();
  // 4 px at 72 dpi: 1.41 mm.
  EXPECT_COLOUR(colourAtMm(placed.page, kPictureLeftMm + 0.7, kPictureTopMm + 0.7, kPictureRenderDpi), QColor(255, 0, 0),
                "the picture");
}
