// The main window while documents are added: their pages are counted off the
// main thread, so the window's event loop keeps turning while a 50,000-page
// PDF is added, and the rows arrive complete and in order; a long adding
// shows its progress bar; clearing the list drops what is not listed yet;
// closing the window during an adding writes the lists and lists nothing
// more. A long adding is one whose count the test holds until it has seen
// what it looks for (support/heldpagecounter.h); how long the event loop is
// held while the rows go in: bench/addfile.sh.

#include <QtTest>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <memory>

#include "app/startup.h"
#include "common/filetypes.h"
#include "mainwindow/mainwindow.h"
#include "support/deadlines.h"
#include "support/eventloopbeat.h"
#include "support/fixtures.h"
#include "support/heldpagecounter.h"
#include "support/listmessages.h"
#include "support/mainwindowcontrols.h"
#include "support/scripteddialogs.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::notAddedMessage;
using plakato::testing::unsupportedKindMessage;
using plakato::testing::FixtureDir;
using plakato::testing::Beat;
using plakato::testing::deadlineMs;
using plakato::testing::HeldPageCounter;
using plakato::testing::IsolatedSettings;
using plakato::testing::ScopedDialogs;
using plakato::testing::waitForDocumentsAdded;
using plakato::testing::WorkspaceWindow;

namespace {

constexpr int kBigPages = 50000;
constexpr int kBeatMs = 50;

}  // namespace

class AddingWindowTest : public QObject {
  Q_OBJECT

  FixtureDir dir;
  HeldPageCounter counter;  // outlives the windows that count with it
  std::unique_ptr<WorkspaceWindow> made;
  MainWindow* window = nullptr;
  Workspace* workspace = nullptr;
  QString bigPdf;
  int versions = 0;  // of the big file, one for each test

  QProgressBar* progressBar() { return window->findChild<QProgressBar*>(QStringLiteral("addingProgressBar")); }

 private slots:
  void initTestCase() {
    applyApplicationLook();
    FileTypes::initialize();
    bigPdf = dir.path("fifty thousand.pdf");
    // Its first page without /Type: the list reads the whole file with qpdf,
    // not its plain page tree alone (pdfread/pagetree.h), so that its adding
    // lasts more than a second, long enough to show its progress and to be
    // interrupted.
    const QString drafted = dir.path("drafted.pdf");
    testing::writeNumberedPdf(drafted, kBigPages);
    {
      QPDF pdf;
      pdf.processFile(QFile::encodeName(drafted).constData());
      QPDFObjectHandle first = pdf.getAllPages().front();
      first.removeKey("/Type");
      const QByteArray fileName = QFile::encodeName(bigPdf);
      QPDFWriter writer(pdf, fileName.constData());
      writer.setObjectStreamMode(qpdf_o_generate);
      writer.write();
    }
    testing::writeNumberedPdf(dir.path("two.pdf"), 2);
    testing::writeRasterImage(dir.path("photo.png"), "png", 40, 30, 72, Qt::red);
    testing::putFile(dir.path("notes.txt"), "not a page\n");
  }
  void init() {
    // A file is read once while it is unchanged (pdfread/pdfreading.h): each
    // test adds a new version of the big file, which takes its time to read.
    QFile big(bigPdf);
    QVERIFY(big.open(QIODevice::ReadWrite));
    QVERIFY(big.setFileTime(QDateTime::currentDateTime().addSecs(++versions), QFileDevice::FileModificationTime));
    big.close();
    made = std::make_unique<WorkspaceWindow>(&counter);
    window = &made->window;
    workspace = &made->workspace;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, deadlineMs()));
  }
  void cleanup() {
    counter.release();
    made.reset();
  }

  // The pages of a 50,000-page PDF are counted while the window's event loop
  // turns: a timer fires meanwhile (the count held until it has fired a few
  // times); the rows come complete and in order, after the rows of the
  // document given before it and before those of the one after it.
  void theEventLoopKeepsTurningWhileFiftyThousandPagesAreAdded() {
    ScopedDialogs dialogs;
    QVERIFY(testing::addDocumentAndWait(window, dir.path("photo.png")));
    counter.hold(QFileInfo(bigPdf).fileName());
    int firingsWhileCounted = 0;
    Beat beat(kBeatMs);
    beat.start([&] { firingsWhileCounted += counter.reached() && workspace->files().count() == 1; });
    // Given from the event loop, as a drop, a click or a later launch gives
    // them: whatever adding does then, it does while the loop is held.
    QTimer::singleShot(0, window, [this] { window->addDocuments({bigPdf, dir.path("two.pdf")}); });
    QTRY_VERIFY_WITH_TIMEOUT(workspace->addingDocuments(), deadlineMs());
    QTRY_VERIFY_WITH_TIMEOUT(firingsWhileCounted >= 3, deadlineMs());
    counter.release();
    QVERIFY(waitForDocumentsAdded(*workspace));
    QTest::qWait(4 * kBeatMs);  // the rows painted
    beat.stop();
    qInfo("%d firings; the latest %.1f ms late; the loop held at most %.1f ms between two", beat.firings(),
          beat.longestDelayMs(), beat.longestHoldMs());

    const QList<FileListRow>& rows = workspace->files().rows();
    QCOMPARE(rows.size(), 1 + kBigPages + 2);
    QCOMPARE(rows.first().name, QStringLiteral("photo.png"));
    for (int page = 1; page <= kBigPages; ++page) {
      const FileListRow& row = rows[page];
      if (row.name != QLatin1String("fifty thousand.pdf") || row.page != QString::number(page) ||
          row.number != QStringLiteral("%1").arg(page + 1, 5, 10, QLatin1Char('0'))) {
        QFAIL(qPrintable(QStringLiteral("row %1: %2 %3 %4").arg(page + 1).arg(row.number, row.name, row.page)));
      }
    }
    QCOMPARE(rows[kBigPages + 1].name, QStringLiteral("two.pdf"));
    QCOMPARE(rows.last().page, QStringLiteral("2"));
    QCOMPARE(testing::MainWindowControls(window).pageTotalLabel->text(),
             QStringLiteral("Pages Total : %1").arg(kBigPages + 3));
    QVERIFY(dialogs->shown.isEmpty());
  }

  // A long adding shows a quiet bar beside the page total, once it has
  // lasted the bar's delay, until it ends; a short one, over before the
  // delay, shows nothing.
  void aLongAddingShowsItsProgress() {
    ScopedDialogs dialogs;
    QProgressBar* bar = progressBar();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    auto* delay = window->findChild<QTimer*>(QStringLiteral("addingIndicatorDelay"));
    QVERIFY(delay);
    QCOMPARE(delay->interval(), MainWindow::kAddingIndicatorDelayMs);
    bool shown = false;
    // After the window's own handler, which was connected first.
    connect(workspace, &Workspace::addingProgress, bar, [&] { shown = shown || bar->isVisible(); });
    // A short adding: the delay, here, lasts longer than the test.
    delay->setInterval(deadlineMs());
    QVERIFY(testing::addDocumentAndWait(window, dir.path("two.pdf")));
    QVERIFY(!shown);
    QVERIFY(!bar->isVisible());
    // A long one: its count held until the bar shows.
    delay->setInterval(MainWindow::kAddingIndicatorDelayMs);
    counter.hold(QFileInfo(bigPdf).fileName());
    window->addDocument(bigPdf);
    QVERIFY(!bar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), deadlineMs());
    counter.release();
    QVERIFY(waitForDocumentsAdded(*workspace));
    QVERIFY(!bar->isVisible());
    QCOMPARE(workspace->files().count(), 2 + kBigPages);
  }

  // Three documents, the first long to read: from the first document on,
  // the bar shows the one in hand half read and its tool tip names it, a
  // tool tip on show too; each document listed moves both on.
  void theBarMovesFromTheFirstDocumentOn() {
    ScopedDialogs dialogs;
    QProgressBar* bar = progressBar();
    struct Step {
      int value;
      int maximum;
      QString tip;
      QString tipOnShow;
    };
    QList<Step> steps;
    // After the window's own handler, which was connected first.
    connect(workspace, &Workspace::addingProgress, bar, [&] {
      steps.append({bar->value(), bar->maximum(), bar->toolTip(), QToolTip::isVisible() ? QToolTip::text() : QString()});
    });
    const auto tip = [](int n) { return QStringLiteral("ページを読み取っています（%1 / 3 ファイル）").arg(n); };
    counter.hold(QFileInfo(bigPdf).fileName());
    window->addDocuments({bigPdf, dir.path("two.pdf"), dir.path("photo.png")});
    QVERIFY(workspace->addingDocuments());
    QCOMPARE(bar->maximum(), 6);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->toolTip(), tip(1));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), deadlineMs());
    QVERIFY(workspace->files().count() == 0);  // the first still being read
    // The operator rests the pointer on the bar: its tool tip shows, for
    // as long as the adding may last.
    QToolTip::showText(bar->mapToGlobal(bar->rect().center()), bar->toolTip(), bar, QRect(), 600000);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), deadlineMs());
    counter.release();
    QVERIFY(waitForDocumentsAdded(*workspace));
    QToolTip::hideText();
    QCOMPARE(steps.size(), 4);
    const QList<std::pair<int, QString>> expected = {{1, tip(1)}, {3, tip(2)}, {5, tip(3)}, {6, tip(3)}};
    for (qsizetype i = 0; i < steps.size(); ++i) {
      QCOMPARE(steps[i].maximum, 6);
      QCOMPARE(steps[i].value, expected[i].first);
      QCOMPARE(steps[i].tip, expected[i].second);
      // The tool tip on show says what the bar's says (it was shown after
      // the first step).
      if (i > 0) QCOMPARE(steps[i].tipOnShow, expected[i].second);
    }
    QVERIFY(!bar->isVisible());
    QCOMPARE(workspace->files().count(), kBigPages + 2 + 1);
  }

  // 全リスト削除 while documents are being added: the documents not listed yet
  // are dropped, their messages too; the list stays empty.
  void clearingTheListDropsWhatIsNotListedYet() {
    ScopedDialogs dialogs;
    counter.hold(QFileInfo(bigPdf).fileName());
    window->addDocuments({bigPdf, dir.path("notes.txt"), dir.path("two.pdf")});
    QVERIFY(workspace->addingDocuments());
    QVERIFY(testing::waitUntil([this] { return counter.reached(); }));
    testing::MainWindowControls(window).clearListButton->click();
    QVERIFY(!workspace->addingDocuments());
    QVERIFY(!progressBar()->isVisible());
    QVERIFY(dialogs->shown.isEmpty());
    // The list takes documents as before: one given now is read after the
    // one being read, which is listed nowhere, its message not said.
    counter.release();
    QVERIFY(testing::addDocumentAndWait(window, dir.path("notes.txt")));
    QCOMPARE(workspace->files().count(), 0);
    QCOMPARE(dialogs->messages, QStringList{unsupportedKindMessage(QStringLiteral("notes.txt"))});
  }

  // Closing the window while a 50,000-page PDF is counted: the lists are
  // written at once, nothing more is listed or said, and the workspace then
  // goes without leaving its worker behind.
  void closingDuringAnAddingEndsItCleanly() {
    made.reset();
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    made = std::make_unique<WorkspaceWindow>(&counter);
    window = &made->window;
    workspace = &made->workspace;
    window->open();  // reads the lists, which the close writes back
    window->show();
    QVERIFY(QFile::remove(paperSizeListPath()));
    QVERIFY(QFile::remove(templateListPath()));
    QSignalSpy closed(window, &MainWindow::closed);
    counter.hold(QFileInfo(bigPdf).fileName());
    window->addDocuments({bigPdf, dir.path("notes.txt"), dir.path("photo.png")});
    QVERIFY(testing::waitUntil([this] { return counter.reached(); }));  // the worker is counting
    QVERIFY(workspace->addingDocuments());
    QVERIFY(window->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(QFile::exists(paperSizeListPath()));
    QVERIFY(QFile::exists(templateListPath()));
    QVERIFY(!workspace->addingDocuments());
    counter.release();
    QTest::qWait(300);
    QCOMPARE(workspace->files().count(), 0);
    QVERIFY(dialogs->shown.isEmpty());
    made.reset();  // waits for the document being read, which lists nothing
    QCoreApplication::processEvents();
    QVERIFY(dialogs->shown.isEmpty());
  }
};

int main(int argc, char** argv) {
  plakato::testing::TimedApplication application(argc, argv);
  application.setAttribute(Qt::AA_Use96Dpi, true);
  AddingWindowTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_addingwindow.moc"
