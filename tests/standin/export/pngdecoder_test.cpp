// A PNG's samples as stored: grey stays grey in one channel at its own bit
// depth, alpha becomes the soft mask, and gAMA changes nothing, for grey
// and colour alike.
#include <gtest/gtest.h>
#include <png.h>

#include "standin/export/placedpicture.h"
#include "imageread/picturedecoder.h"
#include "imageread/rasterfacts.h"
#include "support/rasterfixtures.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::PngFixture;

namespace {

// Samples that differ from pixel to pixel and channel to channel, over the
// whole range: a gamma applied to them, or a channel lost, shows.
int rampSample(int x, int y, int channel, int bits) {
  const int top = (1 << bits) - 1;
  const int value = (x * 8 + y * 3 + channel * 50) % 256;
  return bits == 16 ? value * 256 + (x * 37 + y) % 256 : value * top / 255;
}

// The samples as a PDF stores them: bytes, or 16-bit words high byte first.
QByteArray pdfSamples(const PngFixture& png, int firstChannel, int channelCount) {
  QByteArray bytes;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      for (int c = firstChannel; c < firstChannel + channelCount; ++c) {
        const int value = png.sample(x, y, c);
        if (png.bits == 16) bytes.append(char(value >> 8));
        bytes.append(char(value & 0xFF));
      }
    }
  }
  return bytes;
}

// The picture as it must show: the samples' high bytes, grey or RGB, with
// its alpha.
QImage expectedPicture(const PngFixture& png, int colourChannels, bool alpha) {
  QImage image(png.width, png.height, QImage::Format_ARGB32);
  const int shift = png.bits - 8;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const auto at = [&](int c) { return png.sample(x, y, c) >> shift; };
      const int r = at(0), g = colourChannels == 3 ? at(1) : r, b = colourChannels == 3 ? at(2) : r;
      image.setPixel(x, y, qRgba(r, g, b, alpha ? at(colourChannels) : 255));
    }
  }
  return image;
}

QByteArray bytesOf(const std::shared_ptr<Buffer>& buffer) {
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace

TEST(PngDecoder, TheSamplesAreKeptAsStored) {
  const struct {
    const char* name;
    int colourType;
    int bits;
    double gamma;
    const char* space;
    int colourChannels;
    bool alpha;
  } cases[] = {
      {"8-bit grey, gAMA 1.0", PNG_COLOR_TYPE_GRAY, 8, 1.0, "/DeviceGray", 1, false},
      {"16-bit grey, gAMA 1.0", PNG_COLOR_TYPE_GRAY, 16, 1.0, "/DeviceGray", 1, false},
      {"8-bit grey and alpha, gAMA 1.0", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1.0, "/DeviceGray", 1, true},
      {"16-bit grey and alpha, gAMA 1.0", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 1.0, "/DeviceGray", 1, true},
      {"8-bit grey without gAMA", PNG_COLOR_TYPE_GRAY, 8, 0, "/DeviceGray", 1, false},
      {"RGB, gAMA 1.0", PNG_COLOR_TYPE_RGB, 8, 1.0, "/DeviceRGB", 3, false},
      {"16-bit RGB and alpha, gAMA 1.0", PNG_COLOR_TYPE_RGB_ALPHA, 16, 1.0, "/DeviceRGB", 3, true},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PngFixture png;
    png.width = 40;
    png.height = 24;
    png.colourType = c.colourType;
    png.bits = c.bits;
    png.gamma = c.gamma;
    png.sample = [bits = c.bits](int x, int y, int channel) { return rampSample(x, y, channel, bits); };
    const QString file = dir.path(QStringLiteral("samples.png"));
    plakato::testing::writePng(file, png);

    const PlacedPicture placed = placeFilling(file, QSize(png.width, png.height), dir.path(QStringLiteral("png.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    QPDF pdf;
    pdf.processFile(QFile::encodeName(placed.pdf).constData());
    std::vector<QPDFObjectHandle> images = pictureImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    QPDFObjectHandle dict = images[0].getDict();
    EXPECT_TRUE(dict.getKey("/ColorSpace").isNameAndEquals(c.space)) << dict.getKey("/ColorSpace").unparse();
    EXPECT_EQ(dict.getKey("/BitsPerComponent").getIntValueAsInt(), c.bits);
    EXPECT_TRUE(bytesOf(images[0].getStreamData()) == pdfSamples(png, 0, c.colourChannels)) << "the colour samples";
    QPDFObjectHandle mask = dict.getKey("/SMask");
    ASSERT_EQ(mask.isStream(), c.alpha);
    if (c.alpha) {
      EXPECT_EQ(mask.getDict().getKey("/BitsPerComponent").getIntValueAsInt(), c.bits);
      EXPECT_TRUE(bytesOf(mask.getStreamData()) == pdfSamples(png, c.colourChannels, 1)) << "the alpha samples";
    }
    std::string differences;
    EXPECT_EQ(mismatchedPixels(placed, expectedPicture(png, c.colourChannels, c.alpha), 3, &differences), 0)
        << differences;
  }
}

// The resolution of pHYs in pixels per metre; none without a unit.
TEST(PngDecoder, TheHeaderGivesTheSizeAndResolution) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("dense.png"));
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.setDotsPerMeterX(11811);  // 299.9994 dpi
  image.setDotsPerMeterY(5906);
  ASSERT_TRUE(image.save(file, "PNG"));
  const PictureHeader header = decoderFor(plakato::testing::fileContents(file))->header();
  EXPECT_EQ(header.pixels, QSize(30, 20));
  EXPECT_NEAR(header.dpiX, 299.9994, 1e-3);
  EXPECT_NEAR(header.dpiY, 150.0124, 1e-3);
  const std::optional<RasterFacts> facts = rasterFacts(plakato::testing::fileContents(file));
  ASSERT_TRUE(facts.has_value());
  EXPECT_NEAR(facts->dpiX, 299.9994, 1e-3);
}
