// The shared image corpus (tests/fixtures/image-corpus, its README says
// what each file holds): real files written by other programs, each placed
// through the stand-in's export and compared pixel by pixel on the rendered
// page with how it must look: the picture a reference decoder makes of it,
// or of a sibling file that must look the same. The file preview's facts
// give the same size.
#include <gtest/gtest.h>

#include <QImageReader>
#include <functional>

#include "standin/export/placedpicture.h"
#include "standin/export/rasterfacts.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

QString corpusFile(const QString& name) {
  return QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus/") + name;
}

// How a file must look, as a picture of its pixels (ARGB, not premultiplied).
using ExpectedLook = std::function<QImage()>;

// As Qt's reader decodes a file of the corpus: libpng for PNG, Qt's own
// decoders for GIF (the logical screen, the first frame on it) and BMP.
// Qt's reader leaves a PNG's samples as stored whatever its gAMA.
ExpectedLook readByQt(const QString& name) {
  return [name] {
    QImageReader reader(corpusFile(name));
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
  };
}

struct CorpusRow {
  const char* file;
  ExpectedLook look;
  // The image XObject's colour space and bits a component, where the file
  // stores what must be kept; nullptr: not looked at.
  const char* colourSpace = nullptr;
  int bits = 0;
};

}  // namespace

TEST(ImageCorpus, EachFileIsPlacedAsItMustLook) {
  const CorpusRow rows[] = {
      // The first frame (27 x 32) on the logical screen (38 x 32) at its
      // offset, the rest of the screen transparent.
      {"dispose_bgnd_transparency.gif", readByQt("dispose_bgnd_transparency.gif")},
      // Its header's file-size field is wrong; every pixel is there.
      {"pal8os2-sz.bmp", readByQt("pal8os2-sz.bmp")},
      // 16-bit grey with gAMA 1.0: grey, one channel, samples as stored.
      {"basn0g16.png", readByQt("basn0g16.png"), "/DeviceGray", 16},
      // 8-bit grey and alpha with gAMA 1.0.
      {"basn4a08.png", readByQt("basn4a08.png"), "/DeviceGray", 8},
  };
  FixtureDir dir;
  for (const CorpusRow& row : rows) {
    SCOPED_TRACE(row.file);
    const QString file = corpusFile(QString::fromLatin1(row.file));
    const QImage expected = row.look();
    ASSERT_FALSE(expected.isNull()) << "no expected look";

    // The size the preview reads is the picture's.
    const std::optional<RasterFacts> facts =
        rasterFacts(plakato::testing::fileContents(file), sniffContentKind(plakato::testing::fileContents(file)));
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->pixels, expected.size());

    const PlacedPicture placed = placeFilling(file, expected.size(), dir.path(QStringLiteral("corpus.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    std::string differences;
    EXPECT_EQ(mismatchedPixels(placed, expected, 6, &differences), 0) << differences;

    if (row.colourSpace) {
      QPDF pdf;
      pdf.processFile(QFile::encodeName(placed.pdf).constData());
      std::vector<QPDFObjectHandle> images = pictureImages(pdf);
      ASSERT_EQ(images.size(), 1u);
      EXPECT_TRUE(images[0].getDict().getKey("/ColorSpace").isNameAndEquals(row.colourSpace))
          << images[0].getDict().getKey("/ColorSpace").unparse();
      EXPECT_EQ(images[0].getDict().getKey("/BitsPerComponent").getIntValueAsInt(), row.bits);
    }
  }
}
