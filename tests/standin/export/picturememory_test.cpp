// Memory that runs short while a picture is read: the picture is left out
// with the memory reason ("メモリが足りないため…"), never as damaged or cut
// short, and the export goes on; each format, each decoder, on a machine
// short of memory (a child process whose address space may grow only a
// little).

#include <gtest/gtest.h>

#include <Magick++.h>
#include <tiffio.h>

#include <QFile>
#include <QImage>
#include <new>

#include "imageread/imagerefusal.h"
#include "standin/export/exportdocuments.h"
#include "support/memorylimit.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

constexpr int kSide = 4000;  // 48 MB of RGB, far past the room the child has
constexpr qint64 kRoom = qint64(16) << 20;

}  // namespace

TEST(PictureMemory, APictureThatRunsOutOfMemoryIsLeftOutForMemory) {
  FixtureDir dir;
  QImage picture(kSide, kSide, QImage::Format_RGB888);
  picture.fill(QColor(200, 30, 30));
  const auto path = [&](const char* name) { return dir.path(QString::fromLatin1(name)); };
  ASSERT_TRUE(picture.save(path("photo.png"), "PNG"));
  ASSERT_TRUE(picture.save(path("photo.bmp"), "BMP"));
  plakato::testing::GifFixture gif;
  gif.screen = QSize(kSide, kSide);
  gif.frame = QRect(0, 0, kSide, kSide);
  plakato::testing::writeGif(path("photo.gif"), gif);
  plakato::testing::writeIndexedPsd(path("photo.psd"), kSide, kSide, true);
  // Read by libtiff (32-bit samples) and by ImageMagick (8-bit).
  plakato::testing::writeTiffPicture(path("float.tif"), kSide, kSide,
                                     plakato::testing::tiffPicture(plakato::testing::TiffColours::Rgb, 32,
                                                                   COMPRESSION_ADOBE_DEFLATE, false, 72));
  plakato::testing::writeTiffPicture(path("plain.tif"), kSide, kSide,
                                     plakato::testing::tiffPicture(plakato::testing::TiffColours::Rgb, 8,
                                                                   COMPRESSION_ADOBE_DEFLATE, false, 72));
  for (const char* name : {"photo.png", "photo.bmp", "photo.gif", "photo.psd", "float.tif", "plain.tif"}) {
    SCOPED_TRACE(name);
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), path(name), 1));
    const QString said = path("said.txt");
    QFile::remove(said);
    const int result = plakato::testing::runWithMemoryHeadroom(kRoom, [&] {
      // ImageMagick's threads are made anew in the child, where their
      // stacks find no room: it reads on the calling thread alone.
      qputenv("MAGICK_THREAD_LIMIT", "1");  // where ImageMagick starts in the child
      Magick::ResourceLimits::thread(1);     // where it started before
      QString error;
      QList<plakato::LeftOutPage> leftOut;
      const bool exported = exportDocument(document, dir.path(QStringLiteral("out.pdf")), kPresetHighQuality, &error,
                                           &leftOut);
      QFile out(said);
      if (!out.open(QIODevice::WriteOnly)) return 2;
      out.write((exported ? leftOut.value(0).reason : QStringLiteral("failed: ") + error).toUtf8());
      return 0;
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(QString::fromUtf8(plakato::testing::fileContents(said)),
              QStringLiteral("メモリが足りないため、画像を読み込めません"));
  }
}

// What a picture library says when its own memory ran out is no damage and
// no file cut short: the decode fails for memory.
TEST(PictureMemory, ALibrarysWordsForMemoryThatRanOutFailForMemory) {
  using namespace plakato::imageread;
  for (const char* words : {"Out of memory", "Failed to allocate required memory",
                            "TIFFReadDirectory: Failed to allocate memory for to read TIFF directory (0 elements of 12 bytes each)",
                            "TIFFFillStrip: No space for data buffer at scanline 0"}) {
    SCOPED_TRACE(words);
    EXPECT_THROW(damagedImage(QString::fromUtf8(words)), std::bad_alloc);
    EXPECT_THROW(truncatedImage(QString::fromUtf8(words)), std::bad_alloc);
  }
  EXPECT_EQ(damagedImage(QStringLiteral("IDAT: CRC error")).fault(), ImageFault::Damaged);
}
