// What a picture's decode will hold, from its header alone: the file list
// refuses a picture whose decode would be refused as too large when it is
// placed, with the decode's own reason, and refuses no picture a placing
// takes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <optional>

#include "common/numbers.h"
#include "imageread/imagerefusal.h"
#include "imageread/picturecost.h"
#include "imageread/picturedecoder.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"
#include "support/qtprinters.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::imageread;
using plakato::testing::FixtureDir;
using plakato::testing::writeBytes;

namespace {

QByteArray be32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}
QByteArray le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// The headers of pictures too large to make, and nothing after them.
QByteArray pngHeader(quint32 width, quint32 height, int depth, int colourType) {
  return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(width) + be32(height) + char(depth) +
         char(colourType) + QByteArray("\0\0\0\0\0\0\0", 7);
}
QByteArray gifHeader(quint16 width, quint16 height) {
  return QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\0\0\0", 3);
}
QByteArray bmpHeader(qint32 width, qint32 height) {
  return QByteArray("BM") + le32(0) + le32(0) + le32(54) + le32(40) + le32(quint32(width)) + le32(quint32(height)) +
         le16(1) + le16(24) + QByteArray(24, '\0');
}
QByteArray psdHeader(quint32 width, quint32 height) {
  return QByteArray("8BPS\0\1\0\0\0\0\0\0\0\3", 14) + be32(height) + be32(width) + QByteArray("\0\x08\0\3", 4);
}
QByteArray jpegHeader(quint16 width, quint16 height) {
  QByteArray sof("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
  sof += char(height >> 8);
  sof += char(height & 0xFF);
  sof += char(width >> 8);
  sof += char(width & 0xFF);
  sof += QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
  return sof;
}

QString tooLarge(int width, int height) {
  return QStringLiteral("画像が大きすぎて読み込めません（%1 × %2 ピクセル、上限は展開後のデータで 2 GB）").arg(plakato::groupedNumber(width), plakato::groupedNumber(height));
}

}  // namespace

TEST(PictureCost, TheHeaderTellsWhatTheDecodeHoldsAtLeast) {
  FixtureDir dir;
  const auto put = [&](const char* name, const QByteArray& bytes) {
    writeBytes(dir.path(QString::fromLatin1(name)), bytes);
    return dir.path(QString::fromLatin1(name));
  };
  const QString hugePng = dir.path(QStringLiteral("huge.png"));
  plakato::testing::writePngBeginning(hugePng, 65536, 65536);
  using plakato::testing::TiffHeaderOptions;
  const auto tiff = [&](const char* name, int side, const TiffHeaderOptions& options) {
    const QString path = dir.path(QString::fromLatin1(name));
    plakato::testing::writeTiffHeaderOnly(path, side, side, options);
    return path;
  };
  const double gib = double(qint64(1) << 30);
  const struct {
    const char* name;
    QString file;
    qint64 width, height;
    double held;       // the least a decode holds
    bool libraryOwn;   // decoded by libpng or libtiff, which refuse it for the same reason
  } cases[] = {
      {"a PNG of 65,536 x 65,536 RGB", hugePng, 65536, 65536, 65536.0 * 65536 * 3, true},
      {"a PNG of 30,000 x 30,000 RGBA of 16 bits, its alpha held apart", put("rgba16.png", pngHeader(30000, 30000, 16, 6)),
       30000, 30000, 30000.0 * 30000 * (8 + 2), false},
      {"a PNG of 20,000 x 20,000 palette: RGB", put("palette.png", pngHeader(20000, 20000, 4, 3)), 20000, 20000,
       20000.0 * 20000 * 3, false},
      {"a GIF's screen of 65,535 x 65,535", put("huge.gif", gifHeader(65535, 65535)), 65535, 65535, 65535.0 * 65535 * 3,
       false},
      // ImageMagick's pixel cache: 10 bytes a pixel.
      {"a BMP of 20,000 x 15,000 stored top down", put("huge.bmp", bmpHeader(20000, -15000)), 20000, 15000,
       20000.0 * 15000 * 10, false},
      {"a PSD of 30,000 x 30,000", put("huge.psd", psdHeader(30000, 30000)), 30000, 30000, 30000.0 * 30000 * 10, false},
      {"a JPEG of 20,000 x 20,000", put("huge.jpg", jpegHeader(20000, 20000)), 20000, 20000, 20000.0 * 20000 * 10, false},
      // 32-bit floating-point samples become 16 bits: 6 bytes a pixel, and
      // one strip of 12 bytes a pixel besides where libtiff reads it; 10
      // bytes a pixel where ImageMagick would: the least of them.
      {"a TIFF of 23,000 x 23,000 floating-point RGB in one strip", tiff("float.tif", 23000, {}), 23000, 23000,
       23000.0 * 23000 * 10, true},
      {"a TIFF of 23,000 x 23,000 floating-point grey in strips of 16 rows",
       tiff("grey.tif", 23000, TiffHeaderOptions{1, 32, 3, 1, 16, false}), 23000, 23000,
       23000.0 * 23000 * 2 + 16.0 * 23000 * 4, false},
      {"the same in one strip", tiff("grey one strip.tif", 23000, TiffHeaderOptions{1, 32, 3, 1, 0, false}), 23000,
       23000, 23000.0 * 23000 * 2 + 23000.0 * 23000 * 4, false},
      {"a BigTIFF of 23,000 x 23,000 8-bit RGBA in strips of 8 rows",
       tiff("big.tif", 23000, TiffHeaderOptions{4, 8, 1, 2, 8, true}), 23000, 23000,
       23000.0 * 23000 * 4 + 8.0 * 23000 * 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile file(c.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<PictureCost> cost = leastDecodeCost(file);
    ASSERT_TRUE(cost.has_value());
    EXPECT_EQ(cost->width, c.width);
    EXPECT_EQ(cost->height, c.height);
    EXPECT_DOUBLE_EQ(cost->heldBytes, c.held);
    // Past the limit: refused with the decode's own reason.
    const QString refusal = pictureHeaderRefusal(c.file);
    EXPECT_EQ(refusal, c.held > 2 * gib ? tooLarge(int(c.width), int(c.height)) : QString());
    if (!c.libraryOwn) continue;
    try {
      decoderFor(plakato::testing::fileContents(c.file))->decode();
      ADD_FAILURE() << "decoded";
    } catch (const ImageRefusal& decodeRefusal) {
      EXPECT_EQ(decodeRefusal.fault(), ImageFault::TooLarge);
      EXPECT_EQ(QString::fromUtf8(decodeRefusal.what()), refusal);
    }
  }
}

// Every picture the corpus and the variants place is placed: its header
// shows its size, and no decode of it is refused for it.
TEST(PictureCost, NoPictureThatIsPlacedIsRefusedByItsHeader) {
  FixtureDir dir;
  QStringList files;
  const QDir corpus(QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus"));
  for (const QString& name : corpus.entryList(QDir::Files)) {
    if (!name.endsWith(QLatin1String(".txt")) && !name.endsWith(QLatin1String(".md")) &&
        !name.endsWith(QLatin1String(".eps"))) {
      files << corpus.filePath(name);
    }
  }
  const QString yCbCr = dir.path(QStringLiteral("ycbcr.tif"));
  // 804 KB that decode to 1.6 GB: within the limit, so placed.
  plakato::testing::writeFlatYCbCrTiff(yCbCr, 23170);
  files << yCbCr;
  for (const char* format : {"png", "jpg", "bmp", "tif"}) {
    const QString path = dir.path(QStringLiteral("photo.") + QString::fromLatin1(format));
    plakato::testing::writeRasterImage(path, format, 300, 200, 150, Qt::red);
    files << path;
  }
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(pictureHeaderRefusal(path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<PictureCost> cost = leastDecodeCost(file);
    ASSERT_TRUE(cost.has_value());
    const PictureHeader header = decoderFor(plakato::testing::fileContents(path))->header();
    EXPECT_EQ(cost->width, header.pixels.width());
    EXPECT_EQ(cost->height, header.pixels.height());
  }
}

// What is no picture, or cannot be read, is not refused by its header: the
// placing says why.
TEST(PictureCost, WhatTellsNoSizeIsLeftToThePlacing) {
  FixtureDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"text.png", "not a picture"},
      {"cut.png", pngHeader(65536, 65536, 8, 2).left(20)},
      {"cut.tif", QByteArray("II\x2A\x00\xFF\xFF\x00\x00", 8)},
      {"no size.gif", gifHeader(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name));
    writeBytes(path, c.bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(leastDecodeCost(file).has_value());
    EXPECT_EQ(pictureHeaderRefusal(path), QString());
  }
  EXPECT_EQ(pictureHeaderRefusal(dir.path(QStringLiteral("missing.png"))), QString());
}
