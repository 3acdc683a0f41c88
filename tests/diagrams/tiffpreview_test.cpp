// The file preview of the TIFF variants that libtiff decodes: the picture
// and the size label as those of the same picture stored the ordinary way.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>

#include "diagrams/filepreview.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/tifffixtures.h"

using namespace plakato::diagrams;
namespace fixtures = plakato::testing;
using fixtures::TiffColours;
using fixtures::TiffPictureOptions;
using fixtures::TiffSamples;

namespace {

const QSize kCanvas(300, 200);

TiffPictureOptions picture(TiffColours colours, int bits, int compression = COMPRESSION_NONE, bool tiled = false) {
  return plakato::testing::tiffPicture(colours, bits, compression, tiled, 150);
}

}  // namespace

TEST(TiffPreview, AVariantShowsAsItsPlainSibling) {
  fixtures::ensureGuiApplication();
  fixtures::FixtureDir dir;
  TiffPictureOptions ycbcr = picture(TiffColours::YCbCr, 8, COMPRESSION_LZW);
  ycbcr.subsamplingX = ycbcr.subsamplingY = 2;
  TiffPictureOptions uint32Rgb = picture(TiffColours::Rgb, 32, COMPRESSION_ADOBE_DEFLATE);
  uint32Rgb.oneStrip = true;
  TiffPictureOptions floatGrey = picture(TiffColours::BlackIsZero, 32);
  floatGrey.samples = TiffSamples::Float;
  const struct {
    const char* name;
    TiffPictureOptions variant;
    TiffPictureOptions sibling;
  } cases[] = {
      {"white-is-zero 2-bit", picture(TiffColours::WhiteIsZero, 2), picture(TiffColours::BlackIsZero, 2)},
      {"YCbCr 2 x 2", ycbcr, picture(TiffColours::Rgb, 8)},
      {"tiled CMYK, JPEG", picture(TiffColours::Cmyk, 8, COMPRESSION_JPEG, true), picture(TiffColours::Cmyk, 8)},
      {"32-bit RGB, Deflate", uint32Rgb, picture(TiffColours::Rgb, 8)},
      {"32-bit floating-point grey", floatGrey, picture(TiffColours::BlackIsZero, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::writeTiffPicture(dir.path("variant.tif"), 96, 64, c.variant);
    fixtures::writeTiffPicture(dir.path("sibling.tif"), 96, 64, c.sibling);
    const FilePreview shown = previewFile(dir.path("variant.tif"), 1, kCanvas);
    const FilePreview plain = previewFile(dir.path("sibling.tif"), 1, kCanvas);
    // 96 x 64 px at 150 dpi: 46.08 x 30.72 pt, in whole points 46 x 30.
    EXPECT_EQ(shown.sizeLabel.toStdString(), "サイズ : 幅 : 16.2mm 縦 : 10.6mm");
    ASSERT_EQ(shown.picture.size(), kCanvas);
    ASSERT_EQ(plain.picture.size(), kCanvas);
    // Fitted into 300 x 200: the whole canvas. The quarters' middles.
    for (const int x : {75, 225}) {
      for (const int y : {50, 150}) {
        const QColor seen = fixtures::sampleColour(shown.picture, QPoint(x, y), 9);
        const QColor expected = fixtures::sampleColour(plain.picture, QPoint(x, y), 9);
        EXPECT_TRUE(fixtures::coloursClose(seen, expected, 10))
            << x << "," << y << ": " << fixtures::describeColour(seen) << " instead of "
            << fixtures::describeColour(expected);
      }
    }
  }
}

// libtiff's complaints while a TIFF is previewed (an old-style JPEG's
// warning, samples too wide for Qt's reader) end neither the preview nor the
// program, also once ImageMagick has read a TIFF (and so installed its
// handlers for libtiff's complaints); the picture shows as libtiff decodes it.
TEST(TiffPreview, LibtiffsComplaintsEndNothing) {
  fixtures::ensureGuiApplication();
  fixtures::FixtureDir dir;
  fixtures::writeTiffPicture(dir.path("plain.tif"), 96, 64, picture(TiffColours::Rgb, 8));
  EXPECT_FALSE(previewFile(dir.path("plain.tif"), 1, kCanvas).sizeLabel.isEmpty()) << "read by ImageMagick";

  const QString ojpeg =
      QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus/ojpeg_zackthecat_subsamp22_single_strip.tiff");
  const FilePreview shown = previewFile(ojpeg, 1, kCanvas);
  // 234 x 213 px at 75 dpi: 224.64 x 204.48 pt, in whole points 224 x 204.
  EXPECT_EQ(shown.sizeLabel.toStdString(), "サイズ : 幅 : 79mm 縦 : 72mm");
  // The picture as libtiff's RGBA interface decodes it, fitted the same way.
  TIFF* tiff = fixtures::openTiffFile(ojpeg, "r");
  ASSERT_NE(tiff, nullptr);
  QImage decoded(234, 213, QImage::Format_RGBA8888);
  ASSERT_TRUE(TIFFReadRGBAImageOriented(tiff, 234, 213, reinterpret_cast<uint32_t*>(decoded.bits()),
                                        ORIENTATION_TOPLEFT, 1));
  TIFFClose(tiff);
  const QRectF page = fittedPageRect(decoded.size(), kCanvas);
  const QImage expected = decoded.scaled(page.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (const double fx : {0.2, 0.5, 0.8}) {
    for (const double fy : {0.2, 0.5, 0.8}) {
      const QPoint at(int(page.left() + fx * page.width()), int(page.top() + fy * page.height()));
      const QColor seen = fixtures::sampleColour(shown.picture, at, 21);
      const QColor wanted = fixtures::sampleColour(expected, (at - page.topLeft()).toPoint(), 21);
      EXPECT_TRUE(fixtures::coloursClose(seen, wanted, 12))
          << fx << "," << fy << ": " << fixtures::describeColour(seen) << " instead of "
          << fixtures::describeColour(wanted);
    }
  }

  TiffPictureOptions wide = picture(TiffColours::Rgb, 32, COMPRESSION_ADOBE_DEFLATE);
  wide.oneStrip = true;
  fixtures::writeTiffPicture(dir.path("wide.tif"), 96, 64, wide);
  EXPECT_EQ(previewFile(dir.path("wide.tif"), 1, kCanvas).sizeLabel.toStdString(), "サイズ : 幅 : 16.2mm 縦 : 10.6mm");
}
