// The unattended run in the started program: a launch with documents, the
// preference on and a start-up template; the launch timer's action finds and
// loads the template, looks the layout application up again, runs the job,
// tells its outcome and quits through the main window's close when asked.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/application.h"
#include "app/standinprogram.h"
#include "app/startup.h"
#include "engines/ui/imposerun.h"
#include "run/ui/outputsettingssheet.h"
#include "run/ui/runwindow.h"
#include "support/deadlines.h"
#include "support/recordingrunner.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// Longer than any test lasts: a day.
constexpr int kLongerThanATestMs = 24 * 3600 * 1000;

// The started program with two documents handed over and the recording
// layout application in place.
struct StartedProgram {
  IsolatedSettings settings;
  ScopedDialogs dialogs;
  FixtureDir fixtures;
  RecordingLayout layout;
  RecordingRunner* runner = nullptr;
  OpenedSources sources;
  LayoutSession session;
  std::unique_ptr<Application> app;

  // launchDocuments: file names in the fixture folder handed over at launch,
  // which holds a.pdf (2 pages), b.pdf (1 page), notes.txt (a text, which
  // the file list refuses) and, when it is named, big.pdf (5,000 pages);
  // none given: a.pdf and b.pdf. The documents are listed before the
  // constructor returns unless waitForAdding is false.
  StartedProgram(const QList<Template>& templates, const StartupPreferences& preferences,
                 bool applicationRunning = true, const QStringList& launchDocuments = {},
                 bool waitForAdding = true) {
    putFile(templateListPath(), templateListBytes(templates));
    auto recording = std::make_unique<RecordingRunner>();
    runner = recording.get();
    if (!applicationRunning) runner->applicationName.clear();
    session.setRunner(std::move(recording));
    layout.presetListReply = kRunWindowPresetReply;
    writeNumberedPdf(fixtures.path("a.pdf"), 2);
    writeNumberedPdf(fixtures.path("b.pdf"), 1);
    putFile(fixtures.path("notes.txt"), "not a page\n");
    if (launchDocuments.contains(QStringLiteral("big.pdf"))) writeNumberedPdf(fixtures.path("big.pdf"), 5000);
    QStringList launch;
    for (const QString& name : launchDocuments.isEmpty() ? QStringList{"a.pdf", "b.pdf"} : launchDocuments) {
      launch << fixtures.path(name);
    }
    app = startApplication(launch, session, sources);
    // The launch timer fires only when a test fires it: a run of the test's
    // is never joined by one of the timer's, however long it lasts.
    app->mainWindow()->launchTimer()->setInterval(kLongerThanATestMs);
    app->setPreferences(preferences);
    app->runControl()->setLayoutScripts(&layout);
    // The documents of the launch are read off the main thread.
    if (waitForAdding) QVERIFY(waitForDocumentsAdded(*app->workspace()));
  }
  ~StartedProgram() {
    app.reset();
    flushDeletes();
  }
  MainWindow* window() { return app->mainWindow(); }
  MainWindowControls controls() { return MainWindowControls(app->mainWindow()); }
};

StartupPreferences prefs(const char* templateName, const char* quit) {
  return StartupPreferences{QStringLiteral("1"), QString::fromUtf8(templateName), QString::fromUtf8(quit)};
}

}  // namespace

class UnattendedRunTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(!isImpositionRunning()); }

  void runsTheStartupTemplateAndQuits() {
    StartedProgram p({startupTemplate("夕刊", false), startupTemplate("朝刊", true)}, prefs("朝刊", "1"));
    QCOMPARE(p.app->workspace()->files().rows().size(), 3);
    QVERIFY(p.window()->launchTimer()->isActive());  // once the last document is listed
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.dialogs->messages.clear();

    p.window()->launchTimerFired();

    // The template's job was imposed: A4 with its 2 mm bleed, three pages.
    const QList<RecordedCall> made = p.layout.callsOf("makeSinglePageDocument");
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].arguments.mid(0, 4), (QStringList{"3", "210", "297", "2"}));
    QCOMPARE(p.layout.count("exportPdf"), 1);
    QCOMPARE(p.layout.callsOf("exportPdf")[0].arguments[0], QStringLiteral("a-imposed"));
    QCOMPARE(p.dialogs->messages, QStringList{"PDFの書出しを完了しました。"});
    // The layout application was looked up again.
    QCOMPARE(p.session.applicationName(), QStringLiteral("Adobe InDesign 2024"));
    // No sheet left open by the load; then the program closed itself in order.
    QVERIFY(!OutputSettingsSheet::liveSheet(p.window()));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!p.window()->isVisible());
    const auto written = parseTemplateList(fileBytes(templateListPath()));
    QVERIFY(written);
    QCOMPARE(written->size(), 2);
  }

  void staysOpenWhenThePreferenceSaysSo() {
    StartedProgram p({startupTemplate("朝刊", false)}, prefs("朝刊", "0"));
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();
    QCOMPARE(p.dialogs->messages, QStringList{"貼り込み完了しました。"});
    QCOMPARE(closed.count(), 0);
    QVERIFY(p.window()->isVisible());
    // A second batch runs again on the whole list.
    p.app->openDocument(p.fixtures.path("b.pdf"));
    QVERIFY(waitForDocumentsAdded(*p.app->workspace()));
    p.window()->launchTimerFired();
    QCOMPARE(p.layout.callsOf("makeSinglePageDocument").last().arguments.first(), QStringLiteral("4"));
  }

  void aFailedRunStillQuits() {
    StartedProgram p({startupTemplate("朝刊", true)}, prefs("朝刊", "1"));
    p.layout.failOn("exportPdf");
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();
    QCOMPARE(p.dialogs->messages, QStringList{"PDFの書出しに失敗しました。"});
    QCOMPARE(closed.count(), 1);
  }

  void aTemplateNameInOtherLetterCaseIsFound() {
    StartedProgram p({startupTemplate("Daily", false)}, prefs("DAILY", "0"));
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();
    QCOMPARE(p.dialogs->messages, QStringList{"貼り込み完了しました。"});
  }

  // With a person at the screen a run that cannot start never quits; with
  // nobody there it ends the program, with status 1, after its message.
  void noTemplateMeansNoRunAndNoQuit_data() {
    QTest::addColumn<bool>("person");
    QTest::newRow("a person at the screen") << true;
    QTest::newRow("nobody at the screen") << false;
  }
  void noTemplateMeansNoRunAndNoQuit() {
    QFETCH(bool, person);
    NonInteractive who(!person);
    StartedProgram p({startupTemplate("夕刊", false)}, prefs("朝刊", "1"));
    const QString bleedBefore = p.controls().bleedField->text();
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();
    QCOMPARE(p.dialogs->messages,
             QStringList{"テンプレートが見つかりませんでしたので実行できません。\n設定を見直してください。"});
    QVERIFY(p.layout.calls.isEmpty());
    QCOMPARE(closed.count(), person ? 0 : 1);
    QCOMPARE(p.app->runControl()->quitStatus(), person ? 0 : 1);
    QCOMPARE(p.controls().bleedField->text(), bleedBefore);
  }

  void noApplicationLeavesTheTemplateLoadedAndNoQuit_data() { noTemplateMeansNoRunAndNoQuit_data(); }
  void noApplicationLeavesTheTemplateLoadedAndNoQuit() {
    QFETCH(bool, person);
    NonInteractive who(!person);
    StartedProgram p({startupTemplate("朝刊", false)}, prefs("朝刊", "1"), false);
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();
    QCOMPARE(p.dialogs->messages,
             QStringList{"InDesignのバージョンを取得できませんでした。\nInDesignを起動してから操作してみてください。"});
    QCOMPARE(p.layout.count("makeSinglePageDocument"), 0);
    QCOMPARE(p.controls().bleedField->text(), QStringLiteral("2"));  // loaded
    QCOMPARE(closed.count(), person ? 0 : 1);
    QCOMPARE(p.app->runControl()->quitStatus(), person ? 0 : 1);
  }

  // Every document handed over is refused (a kind the list does not take):
  // the run refuses the empty list before any script, in the run button's
  // words, instead of asking the layout application for a document of no
  // pages. With nobody at the screen the program then ends with status 1;
  // with a person it stays, as after any run that could not start.
  void anEmptyListIsRefusedBeforeAnyScript_data() { noTemplateMeansNoRunAndNoQuit_data(); }
  void anEmptyListIsRefusedBeforeAnyScript() {
    QFETCH(bool, person);
    NonInteractive who(!person);
    StartedProgram p({startupTemplate("朝刊", true)}, prefs("朝刊", "1"), true, {"notes.txt"});
    QCOMPARE(p.app->workspace()->files().count(), 0);
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();
    QCOMPARE(p.dialogs->messages, QStringList{"貼り込むファイルを登録してください"});
    QCOMPARE(p.controls().bleedField->text(), QStringLiteral("2"));  // the template was loaded
    for (const char* operation : {"makeSinglePageDocument", "placePage", "exportPdf", "saveDocument", "activateSelf"}) {
      QCOMPARE(p.layout.count(operation), 0);
    }
    QVERIFY(!p.app->runControl()->lastReport().started);
    QCOMPARE(closed.count(), person ? 0 : 1);
    QCOMPARE(p.app->runControl()->quitStatus(), person ? 0 : 1);
  }

  // The documents of the launch are still being counted (a large PDF among
  // them): the launch timer is not running, and should it fire all the same
  // the run waits; the timer starts once every document is listed, and the
  // run then imposes every page of every document.
  void theRunWaitsForTheDocumentsBeingAdded() {
    StartedProgram p({startupTemplate("朝刊", false)}, prefs("朝刊", "0"), true, {"a.pdf", "big.pdf", "b.pdf"},
                     /*waitForAdding=*/false);
    p.window()->launchTimer()->setInterval(MainWindow::kLaunchTimerMs);  // the program's own
    QVERIFY(p.app->workspace()->addingDocuments());
    QVERIFY(!p.window()->launchTimer()->isActive());
    p.dialogs->messages.clear();
    p.window()->launchTimerFired();  // as if it fired while the pages are counted
    QVERIFY(p.layout.calls.isEmpty());
    QVERIFY(p.dialogs->messages.isEmpty());
    QVERIFY(waitForDocumentsAdded(*p.app->workspace()));
    QCOMPARE(p.app->workspace()->files().count(), 5003);
    QVERIFY(p.window()->launchTimer()->isActive());  // 2 s after the last document listed
    QSignalSpy fired(p.window()->launchTimer(), &QTimer::timeout);
    QVERIFY(fired.wait(deadlineMs()));
    QCOMPARE(p.layout.count("makeSinglePageDocument"), 1);
    QCOMPARE(p.layout.callsOf("makeSinglePageDocument").first().arguments.first(), QStringLiteral("5003"));
    QCOMPARE(p.dialogs->messages, QStringList{"貼り込み完了しました。"});
  }

  void theTimerFiringDuringARunWaitsForIt() {
    StartedProgram p({startupTemplate("朝刊", false)}, prefs("朝刊", "0"));
    p.window()->launchTimer()->stop();
    bool fired = false;
    p.layout.beforeAnswer = [&](const RecordedCall& call) {
      if (call.operation == "placePage" && !fired) {
        fired = true;
        p.window()->launchTimerFired();  // as if the timer fired while the run lasts
        QVERIFY(p.window()->launchTimer()->isActive());
      }
    };
    p.dialogs->messages.clear();
    p.controls().runButton->click();
    QCOMPARE(p.layout.count("makeSinglePageDocument"), 1);  // no nested run
    QCOMPARE(p.dialogs->messages, QStringList{"貼り込み完了しました。"});
    QVERIFY(p.window()->launchTimer()->isActive());  // the unattended run follows
  }
};

QTEST_MAIN(UnattendedRunTest)
#include "tst_unattendedrun.moc"
