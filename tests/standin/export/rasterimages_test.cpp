// The formats ImageMagick decodes: a complaint after which the whole picture
// came back does not refuse the image but is told on standard error (a BMP
// whose header gives the wrong file size), and an indexed PSD, which
// ImageMagick 6 does not read as it is, shows its palette's colours.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include "standin/export/placedpicture.h"
#include "imageread/rasterfacts.h"
#include "support/capturedlog.h"
#include "support/rasterfixtures.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

// Rewrites a classic TIFF's first directory: the orientation tag becomes an
// unknown one (the decoder warns of it) and the first strip is said to lie
// 100 bytes before the end of the file (the strip cannot be read whole).
void unknownTagAndShortStrip(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray tiff = file.readAll();
  const bool little = tiff.startsWith("II");
  const auto read16 = [&](qsizetype at) {
    const auto* p = reinterpret_cast<const uchar*>(tiff.constData() + at);
    return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
  };
  const auto read32 = [&](qsizetype at) {
    const auto* p = reinterpret_cast<const uchar*>(tiff.constData() + at);
    return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
  };
  const auto write16 = [&](qsizetype at, quint16 v) {
    auto* p = reinterpret_cast<uchar*>(tiff.data() + at);
    little ? qToLittleEndian(v, p) : qToBigEndian(v, p);
  };
  const auto write32 = [&](qsizetype at, quint32 v) {
    auto* p = reinterpret_cast<uchar*>(tiff.data() + at);
    little ? qToLittleEndian(v, p) : qToBigEndian(v, p);
  };
  const qsizetype directory = read32(4);
  bool orientation = false, strip = false;
  for (int i = 0; i < read16(directory); ++i) {
    const qsizetype entry = directory + 2 + 12 * i;
    if (read16(entry) == 274) {
      write16(entry, 65000);
      orientation = true;
    } else if (read16(entry) == 273 && read32(entry + 4) == 1) {
      write32(entry + 8, quint32(tiff.size() - 100));
      strip = true;
    }
  }
  ASSERT_TRUE(orientation && strip) << "the fixture TIFF is not as expected";
  file.seek(0);
  file.write(tiff);
}

}  // namespace

TEST(MagickImages, ABmpWithAWrongFileSizeIsPlacedWholeAndTheComplaintTold) {
  const struct {
    const char* name;
    int sizeFieldDifference;
    const char* complaint;  // nullptr: nothing said
  } cases[] = {
      {"the right size", 0, nullptr},
      {"a size field too small", -100, "length and filesize do not match"},
      {"a size field too large", 1000, "the BMP header gives a file size of"},
  };
  const QColor colour(30, 160, 90);
  const int w = 60, h = 40;
  QImage expected(w, h, QImage::Format_ARGB32);
  expected.fill(colour);
  QPainter(&expected).fillRect(0, 0, w / 2, h / 2, Qt::white);
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.path(QStringLiteral("size-field.bmp"));
    plakato::testing::writeBmpWithSizeField(file, w, h, colour, c.sizeFieldDifference);
    plakato::testing::CapturedLog log;
    const PlacedPicture placed = placeFilling(file, expected.size(), dir.path(QStringLiteral("bmp.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    std::string differences;
    EXPECT_EQ(mismatchedPixels(placed, expected, 4, &differences), 0) << differences;
    const QString said = log.lines.join(QLatin1Char('\n'));
    if (c.complaint) {
      EXPECT_TRUE(said.contains(file) &&
                  said.contains(QLatin1String("placed although the decoder complained: ") + QLatin1String(c.complaint)))
          << said.toStdString();
      EXPECT_FALSE(said.contains(QLatin1String("@ error/"))) << said.toStdString();
    } else {
      EXPECT_FALSE(said.contains(QLatin1String("complained"))) << said.toStdString();
    }
    // The preview reads it too.
    const std::optional<RasterFacts> facts = rasterFacts(plakato::testing::fileContents(file));
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->pixels, QSize(w, h));
  }
}

TEST(MagickImages, AnIndexedPsdShowsItsPalettesColours) {
  const int w = 48, h = 32;
  QImage expected(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      expected.setPixelColor(x, y, plakato::testing::fixturePaletteColour(plakato::testing::indexedPsdIndex(x, y, {w, h})));
    }
  }
  FixtureDir dir;
  for (const bool packBits : {false, true}) {
    SCOPED_TRACE(packBits ? "PackBits" : "raw");
    const QString file = dir.path(QStringLiteral("indexed.psd"));
    plakato::testing::writeIndexedPsd(file, w, h, packBits);
    const PlacedPicture placed = placeFilling(file, expected.size(), dir.path(QStringLiteral("psd.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    std::string differences;
    EXPECT_EQ(mismatchedPixels(placed, expected, 4, &differences), 0) << differences;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(placed.pdf).constData());
    std::vector<QPDFObjectHandle> images = pictureImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0].getDict().getKey("/ColorSpace").isNameAndEquals("/DeviceRGB"));

    // The file preview shows the same colours.
    const std::optional<RasterScreenPicture> shown =
        rasterScreenPicture(plakato::testing::fileContents(file), QSize(400, 400));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->facts.pixels, QSize(w, h));
    EXPECT_EQ(shown->picture.convertToFormat(QImage::Format_ARGB32), expected);
  }
}

// A decoder's error with what it read of the picture refuses the image, and
// the error is the reason, not a warning about a tag that came before it.
TEST(MagickImages, TheReasonIsTheErrorNotAWarningBeforeIt) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("short-strip.tif"));
  plakato::testing::writeMagickImage(file, "TIFF", 60, 40, QColor(0, 0, 255));
  unknownTagAndShortStrip(file);
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), file, 1));
  QString error;
  QList<plakato::LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocument(document, dir.path(QStringLiteral("refused.pdf")), kPresetHighQuality, &error, &leftOut))
      << error.toStdString();
  ASSERT_EQ(leftOut.size(), 1);
  const QString reason = leftOut[0].reason;
  EXPECT_TRUE(reason.contains(QStringLiteral("画像のデータが壊れています")) && reason.contains(QLatin1String("Read error")))
      << reason.toStdString();
  EXPECT_FALSE(reason.contains(QLatin1String("65000"))) << reason.toStdString();
  EXPECT_FALSE(reason.contains(QLatin1String("@ error/"))) << reason.toStdString();
}
