// TIFFs written by other programs, placed as TIFF's reference library
// (libtiff) shows them: old-style JPEG with subsampled YCbCr in natural
// colours, 4-bit white-is-zero grey as its black-is-zero sibling, not its
// negative.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <QString>
#include <vector>

#include "standin/export/placedpictures.h"
#include "support/fixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

QString corpusFile(const char* name) {
  return QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus/") + QString::fromLatin1(name);
}

// The file as libtiff's RGBA interface decodes it, the right way up, and
// its resolution (72 dpi where it stores none).
struct Reference {
  QImage picture;
  double dpi = 72;
};

Reference libtiffRgba(const QString& path) {
  Reference reference;
  TIFF* tiff = plakato::testing::openTiffFile(path, "r");
  if (!tiff) return reference;
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  float dpi = 0;
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &dpi) && dpi > 0) reference.dpi = dpi;
  std::vector<uint32_t> raster(size_t(width) * height);
  if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t p = raster[size_t(y) * width + x];
        picture.setPixel(int(x), int(y), qRgb(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p))));
      }
    }
    reference.picture = picture;
  }
  TIFFClose(tiff);
  return reference;
}

}  // namespace

// Each file placed and rendered, compared cell by cell with how it must look:
// as libtiff's RGBA interface decodes it, or as another file of the corpus
// shows when placed.
TEST(TiffCorpus, EachFileIsPlacedAsItsReferenceShowsIt) {
  const struct {
    const char* file;
    // The expected look: libtiff's RGBA decoding of the file itself (nullptr),
    // or the placed and rendered picture of this file.
    const char* looksLike;
  } cases[] = {
      {"ojpeg_zackthecat_subsamp22_single_strip.tiff", nullptr},
      {"hopper4.tif", nullptr},
      {"hopper4I.tif", "hopper4.tif"},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = corpusFile(c.file);
    const Reference reference = libtiffRgba(file);
    ASSERT_FALSE(reference.picture.isNull());
    const PlacedPicture placed = placePicture(file, dir.path(QStringLiteral("placed.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    const QImage seen = renderedPicture(placed.page, reference.picture.size(), reference.dpi);
    QImage expected = reference.picture;
    if (c.looksLike) {
      const PlacedPicture other = placePicture(corpusFile(c.looksLike), dir.path(QStringLiteral("other.pdf")));
      ASSERT_TRUE(other.exported) << other.error.toStdString();
      expected = renderedPicture(other.page, reference.picture.size(), reference.dpi);
    }
    expectSameLook(seen, expected, 8, 10);
    // Nothing beyond the picture's edges.
    const QPoint corner = plakato::testing::mmToPixel(kPictureLeftMm, kPictureTopMm, kPictureRenderDpi);
    const int right = corner.x() + int(reference.picture.width() * kPictureRenderDpi / reference.dpi);
    EXPECT_COLOUR(plakato::testing::sampleColour(placed.page, QPoint(right + 4, corner.y() + 10)),
                  QColor(Qt::white), "right of the picture");
  }
}

// Grey stays grey, colour stays RGB: the channels as stored.
TEST(TiffCorpus, TheChannelsStayAsStored) {
  const struct {
    const char* file;
    const char* colourSpace;
  } cases[] = {
      {"ojpeg_zackthecat_subsamp22_single_strip.tiff", "/DeviceRGB"},
      {"hopper4.tif", "/DeviceGray"},
      {"hopper4I.tif", "/DeviceGray"},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const PlacedPicture placed = placePicture(corpusFile(c.file), dir.path(QStringLiteral("placed.pdf")));
    ASSERT_TRUE(placed.exported) << placed.error.toStdString();
    EXPECT_EQ(placedColourSpace(placed.pdf), c.colourSpace);
  }
}
