// A run from the main window: the progress window shows and blocks the rest
// of the program while the engine works, and whatever the engine does, the
// run ends with the window hidden, this application in front and a failed run
// reported as failed.

#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <stdexcept>

#include "common/jobsettings.h"
#include "engines/dispatcher.h"
#include "engines/ui/imposerun.h"
#include "engines/ui/progresswindow.h"
#include "support/recordinglayout.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using plakato::testing::RecordedCall;
using plakato::testing::RecordingLayout;
using plakato::testing::ScopedDialogs;

namespace {

// Three rows of a.pdf, pages 1 to 3, on A4 in the default mode, which runs the SinglePages engine
// that enginesCanBeGivenByTheCaller replaces. Each row makes one placement, so the count runs to
// 3.
Job threeRowJob() {
  Job job;
  job.settings.pageHeightMm = QStringLiteral("297");
  job.settings.pageWidthMm = QStringLiteral("210");
  for (int i = 1; i <= 3; ++i) {
    job.rows << FileListRow{QString(), QStringLiteral("a.pdf"), QString::number(i),
                            QStringLiteral("/src/a.pdf")};
  }
  return job;
}

// What the program looked like at one layout call.
struct Seen {
  QString operation;
  bool progressVisible = false;
  bool progressModal = false;
  bool running = false;
  QString label;
};

}  // namespace

class ImposeRunTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh, shown main window to pass to the run. Cleanup checks that no run is
  // left marked running, whatever the test did.
  void init() { mainWindow_ = new QWidget; mainWindow_->show(); }
  void cleanup() {
    delete mainWindow_;
    QVERIFY(!isImpositionRunning());
  }

  // beforeAnswer fires as each layout call arrives, so it samples the window mid-run. The label is
  // empty at the document call because progress begins only after it. It still reads 3 / 3 at
  // activateSelf, which the run calls while the window is shown and modal, before hiding it.
  void aSuccessfulRunShowsProgressAndClosesTheWindow() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    QList<Seen> seen;
    layout.beforeAnswer = [&](const RecordedCall& call) {
      ProgressWindow& w = ProgressWindow::shared();
      seen << Seen{call.operation, w.isVisible(), QApplication::activeModalWidget() == &w,
                   isImpositionRunning(), w.labelText()};
    };
    Job job = threeRowJob();
    QVERIFY(runImposition(mainWindow_, job, layout).imposed);

    QCOMPARE(layout.operations(), (QStringList{"makeSinglePageDocument", "placePage", "placePage",
                                               "placePage", "activateSelf"}));
    const QStringList labels{"", "0 / 3", "1 / 3", "2 / 3", "3 / 3"};
    for (int i = 0; i < seen.size(); ++i) {
      QVERIFY2(seen[i].progressVisible, qPrintable(seen[i].operation));
      QVERIFY2(seen[i].progressModal, qPrintable(seen[i].operation));  // the job cannot be touched
      QVERIFY(seen[i].running);
      QCOMPARE(seen[i].label, labels[i]);
    }
    QVERIFY(!ProgressWindow::shared().isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(dialogs->messages.isEmpty());
  }

  // The second placement fails after one step, so the label left behind reads 1 / 3. activateSelf
  // still comes last, and the window is hidden.
  void closingStepsRunWhenAScriptFails() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    layout.failOn(QStringLiteral("placePage"), 2);
    Job job = threeRowJob();
    QVERIFY(!runImposition(mainWindow_, job, layout).imposed);
    QCOMPARE(layout.operations().last(), QStringLiteral("activateSelf"));
    QVERIFY(!ProgressWindow::shared().isVisible());
    QCOMPARE(ProgressWindow::shared().labelText(), QStringLiteral("1 / 3"));
  }

  void closingStepsRunWhenTheDocumentCannotBeMade() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    layout.failOn(QStringLiteral("makeSinglePageDocument"));
    Job job = threeRowJob();
    QVERIFY(!runImposition(mainWindow_, job, layout).imposed);
    // The engine's false result still leads to activateSelf and nothing more.
    QCOMPARE(layout.operations(), (QStringList{"makeSinglePageDocument", "activateSelf"}));
    QVERIFY(!ProgressWindow::shared().isVisible());
    QCOMPARE(ProgressWindow::shared().maximum(), 0);  // left busy: the engine stopped before its set-up
  }

  // A throw from inside a layout call reaches the run. The run shows unexpectedErrorMessage with
  // the exception's text, hides the window and clears the running flag, which the second run on a
  // fresh layout proves.
  void closingStepsRunWhenSomethingThrows() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    layout.beforeAnswer = [](const RecordedCall& call) {
      if (call.operation == QLatin1String("placePage")) throw std::runtime_error("runner lost");
    };
    Job job = threeRowJob();
    QVERIFY(!runImposition(mainWindow_, job, layout).imposed);
    QCOMPARE(layout.operations().last(), QStringLiteral("activateSelf"));
    QVERIFY(!ProgressWindow::shared().isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(dialogs->messages, QStringList{unexpectedErrorMessage(QStringLiteral("runner lost"))});
    // The next run is not blocked by the one that threw.
    RecordingLayout again;
    QVERIFY(runImposition(mainWindow_, job, again).imposed);
  }

  // Booklet mode dispatches to SaddleStitchLeft. Replacing that engine with an empty one makes the
  // run refuse before any layout call but activateSelf, and report unavailableEngineMessage for
  // that kind.
  void closingStepsRunWhenTheEngineIsNotAvailable() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    Job job = threeRowJob();
    job.settings.mode = Mode::Booklet;  // saddle stitch, here without an engine
    const EngineTable engines = replacingEngine(standardEngines(), EngineKind::SaddleStitchLeft, {});
    QVERIFY(!runImposition(mainWindow_, job, layout, engines).imposed);
    QCOMPARE(layout.operations(), QStringList{"activateSelf"});
    QCOMPARE(dialogs->messages, QStringList{unavailableEngineMessage(EngineKind::SaddleStitchLeft)});
    QVERIFY(!ProgressWindow::shared().isVisible());
  }

  // Each placePage of the outer run starts a nested run. Every nested run must be refused without
  // touching nestedLayout, not even by activateSelf, while the outer run finishes its three
  // placements. nestedOk is folded with &&, so any refusal turns it false.
  void aSecondRunIsRefusedWhileOneLasts() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    RecordingLayout nestedLayout;
    int nestedResults = 0;
    bool nestedOk = true;
    layout.beforeAnswer = [&](const RecordedCall& call) {
      if (call.operation != QLatin1String("placePage")) return;
      Job other = threeRowJob();
      nestedOk = runImposition(mainWindow_, other, nestedLayout).imposed && nestedOk;
      ++nestedResults;
    };
    Job job = threeRowJob();
    QVERIFY(runImposition(mainWindow_, job, layout).imposed);
    QCOMPARE(nestedResults, 3);
    QVERIFY(!nestedOk);
    QVERIFY(nestedLayout.calls.isEmpty());  // the refused runs touched nothing
    QCOMPARE(layout.count(QStringLiteral("placePage")), 3);
  }

  // The replacement engine reports success with one blank row to add, and runImposition hands
  // those rows back in addedRows.
  void enginesCanBeGivenByTheCaller() {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    Job job = threeRowJob();
    const FileListRow blank{QString(), kBlankPageName, QString(), QString()};
    const EngineTable engines =
        replacingEngine(standardEngines(), EngineKind::SinglePages,
                        [&](EngineContext&) { return EngineResult::ran(true, {blank}); });
    const EngineResult result = runImposition(mainWindow_, job, layout, engines);
    QVERIFY(result.imposed);
    // The rows an engine adds come back to the main window.
    QCOMPARE(result.addedRows, QList<FileListRow>{blank});
  }

 private:
  // Made in init and deleted in cleanup, so each test owns its own window.
  QWidget* mainWindow_ = nullptr;
};

// QTEST_MAIN builds the QApplication that both windows need, then runs each private slot with init
// before it and cleanup after it.
QTEST_MAIN(ImposeRunTest)
#include "tst_imposerun.moc"
