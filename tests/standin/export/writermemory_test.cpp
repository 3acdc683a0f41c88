// qpdf's writer holds each stream it writes whole, and memory that runs
// short inside it ends the program (it cannot pass the failure on): an
// export whose largest stream cannot fit in what is left fails for memory
// before the writer starts, no part of the file left, on a machine short of
// memory (a child process whose address space may grow only a little).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "standin/export/exportdocuments.h"
#include "support/memorylimit.h"
#include "support/oddpdfs.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

// An uncompressed image of 4096 x 4096 pixels of noise: 48 MB, which the
// writer compresses and holds some two and a half times over.
constexpr int kSide = 4096;
constexpr qint64 kRoom = qint64(40) << 20;

Document placing(const QString& path) {
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), path, 1));
  return document;
}

// The export of the page of path on a machine short of memory: its outcome
// written on standard error, the status 0 when it failed.
[[noreturn]] void exportShortOfMemory(const QString& path, const QString& output) {
  const Document document = placing(path);
  const int result = plakato::testing::runWithMemoryHeadroom(kRoom, [&] {
    QString error;
    const bool exported = exportDocument(document, output, kPresetHighQuality, &error);
    std::fprintf(stderr, "%s\n", qPrintable(exported ? QStringLiteral("exported") : QStringLiteral("failed: ") + error));
    return exported ? 1 : 0;
  });
  std::exit(result);
}

}  // namespace

// In a process of its own, started afresh (the threadsafe style of death
// tests), so that what earlier tests left mapped gives the child no room.
TEST(WriterMemory, AWriteWhoseLargestStreamCannotFitFailsForMemoryBeforeItStarts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FixtureDir dir;
  const QString source = dir.path(QStringLiteral("scan.pdf"));
  plakato::testing::writeRawImages(source, 1, kSide, kSide);
  const QString output = dir.path(QStringLiteral("out/job.pdf"));
  ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("out"))));
  EXPECT_EXIT(exportShortOfMemory(source, output), ::testing::ExitedWithCode(0),
              "failed: メモリが足りないため、書き出しを続けられません\n");
  EXPECT_TRUE(QDir(dir.path(QStringLiteral("out"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  // With the memory it needs, it is written.
  QString error;
  EXPECT_TRUE(exportDocument(placing(source), output, kPresetHighQuality, &error)) << error.toStdString();
}
