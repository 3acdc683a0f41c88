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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>

#include "imageread/imagerefusal.h"
#include "standin/export/exportdocuments.h"
#include "support/memorylimit.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

constexpr int kSide = 3000;  // 27 MB of RGB, past the room the child has
constexpr qint64 kRoom = qint64(16) << 20;

// The reason the export gives for the picture at path, on a machine short
// of memory: written on standard error, the status 0 when it left the
// picture out.
[[noreturn]] void exportShortOfMemory(const QString& path, const QString& output) {
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), path, 1));
  const int result = plakato::testing::runWithMemoryHeadroom(kRoom, [&] {
    // ImageMagick's threads are made anew in the child, where their stacks
    // find no room: it reads on the calling thread alone.
    qputenv("MAGICK_THREAD_LIMIT", "1");  // where ImageMagick starts in the child
    Magick::ResourceLimits::thread(1);     // where it started before
    QString error;
    QList<plakato::LeftOutPage> leftOut;
    const bool exported = exportDocument(document, output, kPresetHighQuality, &error, &leftOut);
    std::fprintf(stderr, "%s\n", qPrintable(exported ? QStringLiteral("left out: ") + leftOut.value(0).reason
                                                      : QStringLiteral("failed: ") + error));
    return exported && !leftOut.isEmpty() ? 0 : 1;
  });
  std::exit(result);
}

}  // namespace

// Each in a process of its own, started afresh (the threadsafe style of
// death tests runs the test again in a new process), so that what earlier
// tests left mapped gives the child no room.
TEST(PictureMemory, APictureThatRunsOutOfMemoryIsLeftOutForMemory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FixtureDir dir;
  const auto path = [&](const char* name) { return dir.path(QString::fromLatin1(name)); };
  QImage picture(kSide, kSide, QImage::Format_RGB888);
  picture.fill(QColor(200, 30, 30));
  const std::pair<const char*, std::function<void(const QString&)>> pictures[] = {
      {"photo.png", [&](const QString& p) { picture.save(p, "PNG"); }},
      {"photo.bmp", [&](const QString& p) { picture.save(p, "BMP"); }},
      {"photo.gif",
       [](const QString& p) {
         plakato::testing::GifFixture gif;
         gif.screen = QSize(kSide, kSide);
         gif.frame = QRect(0, 0, kSide, kSide);
         plakato::testing::writeGif(p, gif);
       }},
      {"photo.psd", [](const QString& p) { plakato::testing::writeIndexedPsd(p, kSide, kSide, true); }},
      // Read by libtiff (32-bit samples) and by ImageMagick (8-bit).
      {"float.tif",
       [](const QString& p) {
         plakato::testing::writeTiffPicture(p, kSide, kSide,
                                            plakato::testing::tiffPicture(plakato::testing::TiffColours::Rgb, 32,
                                                                          COMPRESSION_ADOBE_DEFLATE, false, 72));
       }},
      {"plain.tif",
       [](const QString& p) {
         plakato::testing::writeTiffPicture(p, kSide, kSide,
                                            plakato::testing::tiffPicture(plakato::testing::TiffColours::Rgb, 8,
                                                                          COMPRESSION_ADOBE_DEFLATE, false, 72));
       }},
  };
  for (const auto& [name, write] : pictures) {
    SCOPED_TRACE(name);
    write(path(name));
    EXPECT_EXIT(exportShortOfMemory(path(name), path("out.pdf")), ::testing::ExitedWithCode(0),
                "left out: メモリが足りないため、画像を読み込めません");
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
