// Adding documents off the main thread: the documents given are read on the
// adder's worker and listed on the main thread in the order given, each
// refusal's message in its place among the rows; what the reading asks is
// asked on the main thread; layout documents are counted there; a cancel
// drops what is not listed yet; an adder destroyed while it reads waits for
// its worker and lists nothing more.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/listmessages.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"
#include "templates/settingsfiles.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfreading.h"
#include "workspace/documentadder.h"
#include "workspace/filelistmodel.h"

using namespace plakato;
using plakato::testing::notAddedMessage;
using plakato::testing::unsupportedKindMessage;
using plakato::testing::FixtureDir;
using plakato::testing::putFile;
using plakato::testing::ScopedDialogs;
using plakato::testing::ScriptedDialogs;

namespace {


// Turns the event loop until adder is idle; false after the deadline.
bool waitUntilIdle(DocumentAdder& adder) {
  if (!adder.busy()) return true;
  QEventLoop loop;
  QObject::connect(&adder, &DocumentAdder::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(plakato::testing::deadlineMs(), &loop, &QEventLoop::quit);
  loop.exec();
  return !adder.busy();
}

// "name page" of each row.
QStringList rowsOf(const FileListModel& list) {
  QStringList rows;
  for (const FileListRow& row : list.rows()) rows << row.name + u' ' + row.page;
  return rows;
}

// The program's counter, each PDF's count held back for as long as its
// name says ("slow-…" for 300 ms): a document given first may take longer
// than the ones after it. Remembers on which thread each count ran.
class DelayingCounter : public PageCounter {
 public:
  PageCount pdfPages(const QString& path) override {
    {
      const std::lock_guard lock(mutex);
      pdfThreads << QThread::currentThread();
    }
    if (QFileInfo(path).fileName().startsWith(QLatin1String("slow-"))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return standard.pdfPages(path);
  }
  int layoutDocumentPages(const QString&) override {
    layoutThreads << QThread::currentThread();
    return 2;
  }

  StandardPageCounter standard;
  std::mutex mutex;
  QList<QThread*> pdfThreads;
  QList<QThread*> layoutThreads;
};

// Dialogs that also note the thread each message is shown on and how many
// rows the list holds at that moment.
class WatchingDialogs : public ScriptedDialogs {
 public:
  explicit WatchingDialogs(const FileListModel& list) : list_(list) {}
  void message(const QString& text, DialogIcon icon) override {
    ScriptedDialogs::message(text, icon);
    rowsAtMessage << list_.count();
    threads << QThread::currentThread();
  }
  int choose(const ButtonDialog& dialog) override {
    threads << QThread::currentThread();
    rowsAtMessage << list_.count();
    return ScriptedDialogs::choose(dialog);
  }
  QList<int> rowsAtMessage;
  QList<QThread*> threads;

 private:
  const FileListModel& list_;
};

class DocumentAdderTest : public ::testing::Test {
 protected:
  void SetUp() override { plakato::testing::ensureGuiApplication(); }
  FixtureDir dir;
};

}  // namespace

// Documents of different sizes given at once, the first of them the slowest
// to count, come in the order given; each refusal's message shows after the
// rows of the documents before it and before those after it, and on the
// main thread; the counting ran on another thread.
TEST_F(DocumentAdderTest, RowsAndMessagesComeInTheOrderGiven) {
  plakato::testing::writeNumberedPdf(dir.path("slow-big.pdf"), 3000);
  plakato::testing::writeNumberedPdf(dir.path("small.pdf"), 2);
  plakato::testing::writeNumberedPdf(dir.path("middle.pdf"), 40);
  plakato::testing::writeRasterImage(dir.path("photo.png"), "png", 20, 10, 72, Qt::red);
  putFile(dir.path("notes.txt"), "not a page");
  putFile(dir.path("book.indd"), "layout document");

  FileListModel list;
  DelayingCounter counter;
  WatchingDialogs dialogs(list);
  Dialogs* before = setDialogs(&dialogs);
  {
    OpenedSources sources;
    DocumentAdder adder(list, counter, sources);
    QList<int> listed;
    QList<int> progress;
    QObject::connect(&adder, &DocumentAdder::documentListed, [&](int rows) { listed << rows; });
    QObject::connect(&adder, &DocumentAdder::progressChanged, [&](int done, int given) {
      progress << done * 100 + given;
    });
    adder.add({dir.path("slow-big.pdf"), dir.path("notes.txt"), dir.path("small.pdf"), dir.path("missing.pdf"),
               dir.path("photo.png"), dir.path("book.indd"), dir.path("middle.pdf")});
    EXPECT_TRUE(adder.busy());
    EXPECT_EQ(list.count(), 0);  // nothing is listed before the event loop turns
    ASSERT_TRUE(waitUntilIdle(adder));
    EXPECT_EQ(listed, (QList<int>{3000, 0, 2, 0, 1, 2, 40}));
    EXPECT_EQ(progress, (QList<int>{7, 107, 207, 307, 407, 507, 607, 707}));
  }
  setDialogs(before);

  QStringList expected;
  for (int page = 1; page <= 3000; ++page) expected << QStringLiteral("slow-big.pdf %1").arg(page);
  expected << "small.pdf 1" << "small.pdf 2" << "photo.png 1" << "book.indd 1" << "book.indd 2";
  for (int page = 1; page <= 40; ++page) expected << QStringLiteral("middle.pdf %1").arg(page);
  EXPECT_EQ(rowsOf(list), expected);
  EXPECT_EQ(list.row(0).path, QDir::toNativeSeparators(dir.path("slow-big.pdf")));
  EXPECT_EQ(list.row(3044).number, QStringLiteral("3045"));

  // The PDF reader's error for the missing file is asked before its message.
  ASSERT_EQ(dialogs.shown.size(), 3);
  EXPECT_EQ(dialogs.shown[0], unsupportedKindMessage("notes.txt"));
  EXPECT_EQ(dialogs.shown[1], QStringLiteral("dialog: An error occurred while processing your PDF code."));
  EXPECT_EQ(dialogs.shown[2], notAddedMessage("missing.pdf"));
  EXPECT_EQ(dialogs.rowsAtMessage, (QList<int>{3000, 3002, 3002}));
  for (QThread* thread : dialogs.threads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
  ASSERT_EQ(counter.pdfThreads.size(), 4);
  for (QThread* thread : counter.pdfThreads) EXPECT_NE(thread, QCoreApplication::instance()->thread());
  // The layout application is talked to from the main thread only.
  EXPECT_EQ(counter.layoutThreads, QList<QThread*>{QCoreApplication::instance()->thread()});
}

// A PDF the reading rule refuses gives the message it gives when added on
// the main thread, with its reason on the second line.
TEST_F(DocumentAdderTest, ARefusalKeepsItsMessage) {
  plakato::testing::writeDeepPageTree(dir.path("deep.pdf"), 257);
  putFile(dir.path("garbage.pdf"), "%PDF-1.4\nthis is no PDF at all\n");
  FileListModel list;
  StandardPageCounter counter;
  ScopedDialogs dialogs;
  OpenedSources sources;
  DocumentAdder adder(list, counter, sources);
  adder.add({dir.path("deep.pdf"), dir.path("garbage.pdf")});
  ASSERT_TRUE(waitUntilIdle(adder));
  EXPECT_EQ(list.count(), 0);

  FileListModel direct;
  ScopedDialogs directDialogs;
  addDocumentToList(direct, dir.path("deep.pdf"), counter);
  addDocumentToList(direct, dir.path("garbage.pdf"), counter);
  ASSERT_EQ(directDialogs->messages.size(), 2);
  EXPECT_EQ(dialogs->messages, directDialogs->messages);
  EXPECT_EQ(dialogs->messages[0], notAddedMessage("deep.pdf") +
                                      QStringLiteral("\nページツリーの階層が深すぎます（読めるのは 256 階層までです）"));
  EXPECT_TRUE(dialogs->messages[1].startsWith(notAddedMessage("garbage.pdf") + QStringLiteral("\nファイルが壊れているため読めません（")))
      << dialogs->messages[1].toStdString();
}

namespace {

// Runs short of memory counting every PDF.
class ShortOfMemoryCounter : public PageCounter {
 public:
  PageCount pdfPages(const QString&) override { throw std::bad_alloc(); }
  int layoutDocumentPages(const QString&) override { return 0; }
};

}  // namespace

// Memory that runs short while a document is read refuses it with the memory
// reason, as one whose pages could not be read now; the adding goes on.
TEST_F(DocumentAdderTest, MemoryShortWhileReadingRefusesWithTheMemoryReason) {
  plakato::testing::writeRasterImage(dir.path("photo.png"), "png", 30, 20, 150, Qt::red);
  putFile(dir.path("a.pdf"), "%PDF-1.4\n");
  FileListModel list;
  ShortOfMemoryCounter counter;
  ScopedDialogs dialogs;
  OpenedSources sources;
  DocumentAdder adder(list, counter, sources);
  adder.add({dir.path("a.pdf"), dir.path("photo.png")});
  ASSERT_TRUE(waitUntilIdle(adder));
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(dialogs->messages, QStringList{notAddedMessage("a.pdf") + u'\n' + kReadingMemoryReason});
}

namespace {

// Asks a question from the thread it counts on, and counts as many pages as
// the button chosen says (the first button: 3, the second: 0).
class AskingCounter : public PageCounter {
 public:
  PageCount pdfPages(const QString&) override {
    asking = true;
    ButtonDialog dialog;
    dialog.message = QStringLiteral("A warning occurred while processing your PDF code.");
    dialog.buttons = {QStringLiteral("Continue"), QStringLiteral("Cancel")};
    dialog.cancelButton = 1;
    answers << dialogs().choose(dialog);
    return PageCount(answers.last() == 0 ? 3 : 0);
  }
  int layoutDocumentPages(const QString&) override { return 0; }
  QList<int> answers;  // the worker's only
  std::atomic<bool> asking{false};
};

}  // namespace

// What the reading asks is asked on the main thread, in its place among the
// messages, and the answer goes back to the reading.
TEST_F(DocumentAdderTest, TheReadingsQuestionsAreAskedOnTheMainThread) {
  FileListModel list;
  AskingCounter counter;
  WatchingDialogs dialogs(list);
  dialogs.buttonAnswers << 0 << 1;
  Dialogs* before = setDialogs(&dialogs);
  {
    OpenedSources sources;
    DocumentAdder adder(list, counter, sources);
    adder.add({dir.path("first.pdf"), dir.path("notes.txt"), dir.path("second.pdf")});
    ASSERT_TRUE(waitUntilIdle(adder));
  }
  setDialogs(before);
  EXPECT_EQ(counter.answers, (QList<int>{0, 1}));
  EXPECT_EQ(rowsOf(list), (QStringList{"first.pdf 1", "first.pdf 2", "first.pdf 3"}));
  EXPECT_EQ(dialogs.shown, (QStringList{"dialog: A warning occurred while processing your PDF code.",
                                        unsupportedKindMessage("notes.txt"),
                                        "dialog: A warning occurred while processing your PDF code.",
                                        notAddedMessage("second.pdf")}));
  EXPECT_EQ(dialogs.rowsAtMessage, (QList<int>{0, 3, 3, 3}));
  for (QThread* thread : dialogs.threads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

namespace {

// Counts once it is let go (or after the deadline), then 5 pages.
class HeldCounter : public PageCounter {
 public:
  PageCount pdfPages(const QString&) override {
    started = true;
    plakato::testing::waitUntil([this] { return released.load(); });
    ++counted;
    return PageCount(5);
  }
  int layoutDocumentPages(const QString&) override { return 0; }
  std::atomic<bool> started{false};
  std::atomic<bool> released{false};
  std::atomic<int> counted{0};
};

void waitUntil(const std::atomic<bool>& flag) {
  plakato::testing::waitUntil([&flag] { return flag.load(); });
}

}  // namespace

// The list cleared while documents are being added: those not listed yet
// are dropped (the one being read too), with no message; the adder is idle
// at once and takes new documents as before.
TEST_F(DocumentAdderTest, ACancelDropsWhatIsNotListedYet) {
  FileListModel list;
  HeldCounter counter;
  ScopedDialogs dialogs;
  OpenedSources sources;
  DocumentAdder adder(list, counter, sources);
  int finished = 0;
  QObject::connect(&adder, &DocumentAdder::finished, [&] { ++finished; });
  adder.add({dir.path("held.pdf"), dir.path("notes.txt"), dir.path("queued.pdf")});
  waitUntil(counter.started);
  adder.cancel();
  EXPECT_FALSE(adder.busy());
  EXPECT_EQ(finished, 1);
  counter.released = true;
  adder.add({dir.path("later.pdf")});
  ASSERT_TRUE(waitUntilIdle(adder));
  EXPECT_EQ(rowsOf(list), (QStringList{"later.pdf 1", "later.pdf 2", "later.pdf 3", "later.pdf 4", "later.pdf 5"}));
  EXPECT_EQ(counter.counted, 2);  // the one being read, and the later one; the queued one never
  EXPECT_TRUE(dialogs->messages.isEmpty());
  EXPECT_EQ(finished, 2);
}

// An adder destroyed while its worker reads waits for the worker, which
// lists nothing; one stopped takes no document any more.
TEST_F(DocumentAdderTest, DestroyedWhileReadingItWaitsAndListsNothing) {
  FileListModel list;
  HeldCounter counter;
  ScopedDialogs dialogs;
  {
    OpenedSources sources;
    DocumentAdder adder(list, counter, sources);
    adder.add({dir.path("held.pdf"), dir.path("queued.pdf")});
    waitUntil(counter.started);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      counter.released = true;
    });
    adder.stop();
    adder.add({dir.path("after the stop.pdf")});
    EXPECT_FALSE(adder.busy());
    release.join();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.counted, 1);
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A question still waiting for the main thread when the adder goes is
// answered as by its cancel button: the worker does not wait for ever.
TEST_F(DocumentAdderTest, AQuestionWaitingWhenTheAdderGoesIsCancelled) {
  FileListModel list;
  AskingCounter counter;
  ScopedDialogs dialogs;
  {
    OpenedSources sources;
    DocumentAdder adder(list, counter, sources);
    adder.add({dir.path("asks.pdf")});
    // The question is handed over, never asked: the event loop does not turn.
    waitUntil(counter.asking);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.answers, QList<int>{1});
  EXPECT_TRUE(dialogs->shown.isEmpty());
  EXPECT_EQ(list.count(), 0);
}
