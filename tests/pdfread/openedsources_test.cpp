// The one owner of the opened PDF sources: a file read once while it is
// unchanged, from the file list to the export; what it keeps bounded; what
// it lets go freed aside and gone with it; its waits and its reading give up
// when the program is ending.

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include "common/termination.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfpagereader.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/memorylimit.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::ScopedDialogs;

// Gives the file at path a new version: its modification time moved on.
void touch(const QString& path, int seconds) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

// Until what was let go is taken apart on the freeing thread: the file it
// read is then closed.
bool closedSoon(const QString& path, int stillOpen = 0) {
  return testing::waitUntil([&] { return testing::timesOpen(path) == stillOpen; });
}

// A file is read once while it is unchanged: added again, it lists as before
// without being read; the stand-in placing it and the export take over what
// the adding read, its page tree put right. A new version is read anew, and
// what the export took is not there to take twice.
TEST(OpenedSources, AnUnchangedFileIsReadOnceFromTheListToTheExport) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 7);
  ScopedDialogs dialogs;
  OpenedSources sources;
  EXPECT_EQ(PdfPageReader(&sources).pageCount(path), 7);
  EXPECT_EQ(sources.filesRead(), 1);
  EXPECT_EQ(PdfPageReader(&sources).pageCount(path), 7);
  EXPECT_EQ(sources.readToPlace(path, *regularFileVersion(path)).pages, 7);
  EXPECT_EQ(sources.filesRead(), 1);

  OpenedSources::Taken taken = sources.takeToExport(path);
  EXPECT_EQ(sources.filesRead(), 1);
  ASSERT_TRUE(taken.opened.has_value());
  EXPECT_EQ(taken.reading.pages, 7);
  // The pages as the export lists them, each page its own object.
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*taken.opened->pdf).getAllPages();
  ASSERT_EQ(pages.size(), 7u);
  EXPECT_TRUE(pages[6].getObjectHandle().getKey("/Contents").isStream());
  EXPECT_FALSE(sources.holds(path));

  // Taken over once: exported again, the file is read again, and not kept.
  EXPECT_TRUE(sources.takeToExport(path).opened.has_value());
  EXPECT_EQ(sources.filesRead(), 2);
  EXPECT_FALSE(sources.holds(path));

  // A new version is read anew, for the list and for the placing alike.
  EXPECT_EQ(PdfPageReader(&sources).pageCount(path), 7);
  EXPECT_EQ(sources.filesRead(), 3);
  touch(path, 10);
  EXPECT_EQ(PdfPageReader(&sources).pageCount(path), 7);
  EXPECT_EQ(sources.filesRead(), 4);
  touch(path, 20);
  EXPECT_EQ(sources.readToPlace(path, *regularFileVersion(path)).pages, 7);
  EXPECT_EQ(sources.filesRead(), 5);
  EXPECT_TRUE(sources.holds(path));
}

// A file written over between its adding and its export is read as it is
// now; one that no longer reads is refused with its own reason.
TEST(OpenedSources, TheExportReadsAFileChangedSinceItsAddingAsItIsNow) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 7);
  OpenedSources sources;
  ASSERT_EQ(sources.readForList(path).pages, 7);
  testing::writeNumberedPdf(path, 4);
  OpenedSources::Taken taken = sources.takeToExport(path);
  ASSERT_TRUE(taken.opened.has_value());
  EXPECT_EQ(taken.reading.pages, 4);
  EXPECT_EQ(QPDFPageDocumentHelper(*taken.opened->pdf).getAllPages().size(), 4u);

  ASSERT_EQ(sources.readForList(path).pages, 4);
  testing::writeBytes(path, "%PDF-1.4\nno longer a PDF\n");
  taken = sources.takeToExport(path);
  EXPECT_FALSE(taken.opened.has_value());
  EXPECT_TRUE(taken.reading.refusal.startsWith(QStringLiteral("ファイルが壊れているため読めません")))
      << taken.reading.refusal.toStdString();
}

// What is refused is refused each time with its reason: nothing of a refused
// file is kept.
TEST(OpenedSources, ARefusedFileIsNeverKept) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("forms 30000.pdf"));
  testing::writeNestedForms(path, 30000);
  ScopedDialogs dialogs;
  OpenedSources sources;
  for (int time = 0; time < 2; ++time) {
    QString refusal;
    EXPECT_EQ(PdfPageReader(&sources).pageCount(path, &refusal), 0);
    EXPECT_TRUE(refusal.contains(QStringLiteral("1 ページ目：オブジェクトの入れ子が深すぎます"))) << refusal.toStdString();
    const PdfReading placing = sources.readToPlace(path, *regularFileVersion(path));
    EXPECT_EQ(placing.refusal, refusal);
    EXPECT_FALSE(sources.holds(path));
  }
  EXPECT_EQ(sources.filesRead(), 4);
}

// What is kept stays within its bounds, the file used last kept longest: at
// most so many files, at most so many objects between them, and a file that
// would hold more objects alone is never kept. What goes is freed aside, and
// all of it by the time the sources go.
TEST(OpenedSources, WhatIsKeptStaysWithinItsBounds) {
  FixtureDir dir;
  const QString a = dir.path(QStringLiteral("a.pdf"));
  const QString b = dir.path(QStringLiteral("b.pdf"));
  const QString c = dir.path(QStringLiteral("c.pdf"));
  const QString big = dir.path(QStringLiteral("big.pdf"));
  for (const QString& path : {a, b, c}) testing::writeNumberedPdf(path, 3);
  testing::writeNumberedPdf(big, 400);
  qint64 smallObjects = 0, bigObjects = 0;
  {
    OpenedSources measure;
    smallObjects = measure.readForList(a).objects;
    bigObjects = measure.readForList(big).objects;
  }
  ASSERT_GT(smallObjects, 0);
  ASSERT_GT(bigObjects, 3 * smallObjects);
  {
    OpenedSources sources(OpenedSources::Limits{2, bigObjects - 1});
    sources.readForList(a);
    sources.readForList(b);
    sources.readToPlace(a, *regularFileVersion(a));  // used last: kept longest
    sources.readForList(c);
    EXPECT_TRUE(sources.holds(a));
    EXPECT_FALSE(sources.holds(b));
    EXPECT_TRUE(sources.holds(c));
    EXPECT_TRUE(closedSoon(b));
    // Too many objects alone: read, listed, never kept.
    EXPECT_EQ(sources.readForList(big).pages, 400);
    EXPECT_FALSE(sources.holds(big));
    EXPECT_TRUE(sources.holds(a));
    EXPECT_TRUE(closedSoon(big));
    EXPECT_EQ(testing::timesOpen(a), 1);
  }
  EXPECT_EQ(testing::timesOpen(a), 0);
  EXPECT_EQ(testing::timesOpen(c), 0);
  {
    OpenedSources sources(OpenedSources::Limits{8, bigObjects + smallObjects});
    sources.readForList(a);
    sources.readForList(big);  // both fit
    EXPECT_TRUE(sources.holds(a));
    sources.readForList(b);  // the oldest goes to make room
    EXPECT_FALSE(sources.holds(a));
    EXPECT_TRUE(sources.holds(big));
    EXPECT_TRUE(sources.holds(b));
    sources.releaseForMemory();
    EXPECT_FALSE(sources.holds(big));
    EXPECT_EQ(testing::timesOpen(big), 0);
  }
}

// What the reading thread's work lets go is taken apart on that thread once
// the work is done and before the next starts; what another thread lets go,
// on the freeing thread.
TEST(OpenedSources, WhatAReadingLetsGoIsTakenApartWhereItWasRead) {
  OpenedSources sources;
  std::mutex mutex;
  std::vector<std::string> order;
  const auto note = [&](std::string what) {
    const std::lock_guard lock(mutex);
    order.push_back(std::move(what));
  };
  std::atomic<QThread*> reading{nullptr}, freedOn{nullptr}, otherFreedOn{nullptr};
  const auto tracked = [&](std::atomic<QThread*>* on) {
    return std::shared_ptr<void>(new int(0), [&, on](void* p) {
      *on = QThread::currentThread();
      note("freed");
      delete static_cast<int*>(p);
    });
  };
  std::promise<void> done;
  const int owner = 0;
  sources.startReading(&owner, [&] {
    reading = QThread::currentThread();
    sources.free(tracked(&freedOn));
    note("work done");
  });
  sources.startReading(&owner, [&] {
    note("next work");
    done.set_value();
  });
  done.get_future().wait();
  sources.dropReadings(&owner, true);
  EXPECT_EQ(freedOn.load(), reading.load());
  EXPECT_EQ(order, (std::vector<std::string>{"work done", "freed", "next work"}));

  sources.free(tracked(&otherFreedOn));
  ASSERT_TRUE(testing::waitUntil([&] { return otherFreedOn.load() != nullptr; }));
  EXPECT_NE(otherFreedOn.load(), QThread::currentThread());
  EXPECT_NE(otherFreedOn.load(), reading.load());
}

// A wait while the freeing thread takes something apart ends once it has
// taken apart all it was given; at once when the waiter gives up or the
// deadline has passed.
TEST(OpenedSources, AWaitForTheFreeingEndsWithItUnlessGivenUp) {
  OpenedSources sources;
  std::promise<void> letGo;
  const std::shared_future<void> letGoSeen = letGo.get_future().share();
  struct LetGo {
    std::promise<void>& promise;
    bool done = false;
    void operator()() {
      if (!done) promise.set_value();
      done = true;
    }
    ~LetGo() { (*this)(); }  // also when a check fails: the freeing thread ends
  } release{letGo};
  sources.free(std::shared_ptr<void>(new int(0), [letGoSeen](void* p) {
    letGoSeen.wait();
    delete static_cast<int*>(p);
  }));
  ASSERT_TRUE(sources.freeing());
  const auto far = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  EXPECT_FALSE(sources.waitWhileFreeing(far, [] { return true; }));
  EXPECT_FALSE(sources.waitWhileFreeing(std::chrono::steady_clock::now()));
  EXPECT_TRUE(sources.freeing());

  std::thread releasing([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release();
  });
  EXPECT_TRUE(sources.waitWhileFreeing(far, [] { return false; }));
  EXPECT_FALSE(sources.freeing());
  releasing.join();
}

// The preview finds the page it draws among the pages of a kept reading of
// the same version of the file.
TEST(OpenedSources, ThePreviewFindsAPageOfAKeptReading) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 3);
  OpenedSources sources;
  const FileVersion version = *regularFileVersion(path);
  EXPECT_FALSE(sources.pageObject(path, version, 1));
  ASSERT_EQ(sources.readForList(path).pages, 3);
  const std::optional<QPDFObjGen> first = sources.pageObject(path, version, 1);
  const std::optional<QPDFObjGen> third = sources.pageObject(path, version, 3);
  ASSERT_TRUE(first && third);
  EXPECT_NE(*first, *third);
  EXPECT_FALSE(sources.pageObject(path, version, 4));
  touch(path, 10);
  EXPECT_FALSE(sources.pageObject(path, *regularFileVersion(path), 1));
  EXPECT_TRUE(pageNestingProblem(path, 3, &sources).isEmpty());
}

// A file read on two threads at once (the file list's adding and a placing)
// is read once: the second waits for the first.
TEST(OpenedSources, AFileIsNeverReadTwiceAtOnce) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 3000);
  for (int round = 0; round < 3; ++round) {
    OpenedSources sources;
    std::atomic<int> listed{0};
    const int owner = 0;
    sources.startReading(&owner, [&] { listed = sources.readForList(path).pages; });
    EXPECT_EQ(sources.readToPlace(path, *regularFileVersion(path)).pages, 3000);
    sources.dropReadings(&owner, true);
    EXPECT_EQ(listed, 3000);
    EXPECT_EQ(sources.filesRead(), 1);
  }
}

// Once the program is to end, a reading under way gives up at its next look
// (it never holds the quit), so does a wait for one, and what is let go is
// left to the exit.
TEST(OpenedSources, AReadingGivesUpWhenTheProgramIsEnding) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 8000);
  struct Cleared {
    ~Cleared() { clearTerminationRequest(); }
  } cleared;
  {
    OpenedSources sources;
    std::atomic<bool> started{false}, stopped{false};
    const int owner = 0;
    sources.startReading(&owner, [&] {
      started = true;
      // Asked for as the reading begins: it gives up at its first look,
      // however fast it would read the file.
      noteTerminationRequest();
      try {
        sources.readForList(path);
      } catch (const TerminationStop&) {
        stopped = true;
      }
    });
    ASSERT_TRUE(testing::waitUntil([&] { return started.load(); }));
    sources.dropReadings(&owner, true);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(sources.holds(path));
    EXPECT_THROW(sources.readToPlace(path, *regularFileVersion(path)), TerminationStop);
  }
  clearTerminationRequest();
  OpenedSources sources;
  EXPECT_EQ(sources.readForList(path).pages, 8000);
}

// A thread the system will not start (no memory left for its stack) is a
// failure where it was asked for: reading work is refused, what is let go is
// freed on the caller's thread.
TEST(OpenedSources, AThreadThatCannotStartIsAFailureWhereItIsAskedFor) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 3);
  const int outcome = testing::runWithMemoryHeadroom(2 << 20, [&] {
    OpenedSources sources;
    bool refused = false, ran = false;
    const int owner = 0;
    sources.startReading(&owner, [&] { ran = true; }, [&] { refused = true; });
    sources.dropReadings(&owner, true);
    if (!refused || ran) return 1;
    std::optional<OpenedPdf> opened;
    if (!readPdf(path, &opened).readable()) return 2;
    sources.free(std::move(*opened));  // freed here, at once
    return testing::timesOpen(path) == 0 ? 0 : 3;
  });
  EXPECT_EQ(outcome, 0);
}

}  // namespace
}  // namespace plakato
