// SIGTERM at every moment of the program's life: during the start-up's
// message boxes and its wait for the update server, before the event loop
// runs, over each sheet and editor, the update window, a run's outcome box,
// a file dialog and the quit's question. The program is started as
// runApplication() starts it, with the boxes on screen (the offscreen
// platform, no PLAKATO_NONINTERACTIVE), and the signal is really sent to
// this process; the event loop must return with status 0, every box gone,
// and the preferences and both lists written.

#include <QtTest>

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

#include "app/application.h"
#include "app/standinprogram.h"
#include "app/startupsettingssheet.h"
#include "app/startup.h"
#include "app/terminationwatcher.h"
#include "app/widgetdialogs.h"
#include "common/dialogs.h"
#include "common/preferencesfile.h"
#include "common/termination.h"
#include "common/ui/messagetext.h"
#include "indesign/layoutsession.h"
#include "indesign/scripttexts.h"
#include "mainwindow/mainwindow.h"
#include "pdfread/openedsources.h"
#include "run/ui/outputsettingssheet.h"
#include "run/ui/windowruncontrol.h"
#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/script/standinrunner.h"
#include "support/capturedstderr.h"
#include "support/fixtures.h"
#include "support/localhttpserver.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"
#include "templates/ui/sizelisteditor.h"
#include "templates/ui/templatemanager.h"
#include "update/ui/updatewindow.h"
#include "update/updatecheck.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::CapturedStderr;
using plakato::testing::IsolatedSettings;
using plakato::testing::LocalHttpServer;
using plakato::testing::NonInteractive;

namespace {

// The moments the signal comes at.
enum class Moment {
  UnreadablePreferencesBox,
  NoConnectionBox,
  WaitForUpdateServer,
  BeforeEventLoop,
  StartupSettingsSheet,
  OutputSettingsSheet,
  SizeListEditor,
  TemplateManager,
  UpdateWindow,
  OutcomeBox,
  FileDialog,
  QuitQuestion,
};

// The hang guard: the event loops are made to return, and the program's
// with this status, when the signal has not ended them by then.
constexpr int kHung = 99;
constexpr int kHangGuardMs = 20000;

const QString kMarker = QStringLiteral("終了前のテンプレート");

QString settingsFile(const IsolatedSettings& settings, const QString& name) {
  return settings.dataHome() + QStringLiteral("/Velmora/doririvazi/") + name;
}

void sendSigterm() { ::kill(::getpid(), SIGTERM); }

// The visible dialog or box, if any.
QWidget* dialogOnScreen() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if ((qobject_cast<QMessageBox*>(window) || qobject_cast<QFileDialog*>(window)) && window->isVisible()) return window;
  }
  return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(Moment)

class TerminationTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { clearTerminationRequest(); }
  void cleanup() {
    clearTerminationRequest();
    qunsetenv("PLAKATO_UPDATE_URL");
  }

  void endsInOrderAtEveryMoment_data() {
    QTest::addColumn<Moment>("moment");
    QTest::newRow("the unreadable preferences' box") << Moment::UnreadablePreferencesBox;
    QTest::newRow("the update check's box") << Moment::NoConnectionBox;
    QTest::newRow("the wait for the update server") << Moment::WaitForUpdateServer;
    QTest::newRow("before the event loop") << Moment::BeforeEventLoop;
    QTest::newRow("the start-up settings sheet") << Moment::StartupSettingsSheet;
    QTest::newRow("the output settings sheet") << Moment::OutputSettingsSheet;
    QTest::newRow("the size list editor") << Moment::SizeListEditor;
    QTest::newRow("the template manager") << Moment::TemplateManager;
    QTest::newRow("the update window") << Moment::UpdateWindow;
    QTest::newRow("a run's outcome box") << Moment::OutcomeBox;
    QTest::newRow("a file dialog") << Moment::FileDialog;
    QTest::newRow("the quit's question") << Moment::QuitQuestion;
  }
  void endsInOrderAtEveryMoment() {
    QFETCH(Moment, moment);
    IsolatedSettings settings;
    const NonInteractive onScreen(false);
    WidgetDialogs boxes;
    Dialogs* before = setDialogs(&boxes);
    CapturedStderr said;

    OpenedSources sources;
    standin::Application documents{sources};
    const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
    LayoutSession session;
    session.setRunner(std::make_unique<standin::StandInRunner>(documents, *exporter));

    LocalHttpServer server;
    switch (moment) {
      case Moment::UnreadablePreferencesBox:
        testing::putFile(settingsFile(settings, QStringLiteral("doririvazi.xml")), "<pdf-plakato><Coefficient");
        break;
      case Moment::NoConnectionBox:
        qputenv("PLAKATO_UPDATE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(testing::closedPort()));
        break;
      case Moment::WaitForUpdateServer:
        server.answer("/ssl/lastversion.php", LocalHttpServer::silence());
        qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());
        break;
      case Moment::BeforeEventLoop:
        qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());
        break;
      case Moment::UpdateWindow:
        server.answer("/ssl/lastversion.php", {LocalHttpServer::response(200, "true:Plakato230.dmg:"), false});
        qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());
        break;
      default:
        break;
    }

    TerminationWatcher termination;
    QVERIFY(termination.installed());
    // The box the signal came over, as it showed its text.
    QString boxText;
    QTimer overBox;
    overBox.setInterval(10);
    connect(&overBox, &QTimer::timeout, [&] {
      if (QWidget* dialog = dialogOnScreen()) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) boxText = withoutWordJoiners(box->text());
        if (qobject_cast<QFileDialog*>(dialog)) boxText = dialog->windowTitle();
        overBox.stop();
        sendSigterm();
      }
    });
    QTimer waiting;
    waiting.setSingleShot(true);
    connect(&waiting, &QTimer::timeout, sendSigterm);
    const bool startUpBox = moment == Moment::UnreadablePreferencesBox || moment == Moment::NoConnectionBox;
    if (startUpBox) overBox.start();
    if (moment == Moment::WaitForUpdateServer) waiting.start(200);
    if (moment == Moment::BeforeEventLoop) sendSigterm();

    // Also over the start-up's boxes: an event loop that runs then ends, and
    // the program's, which starts afresh, the next time.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kHung); });
    guard.start(kHangGuardMs);
    std::unique_ptr<Application> app = startApplication({}, session, sources);
    QVERIFY(app->mainWindow());
    if (startUpBox) QVERIFY2(!overBox.isActive(), "no box came at start-up");
    // What is to be written at the end.
    StartupPreferences preferences = app->preferences();
    preferences.templateName = kMarker;
    app->setPreferences(preferences);
    QFile::remove(paperSizeListPath());
    QFile::remove(templateListPath());

    // The window the signal comes over, open by now; a box, opened by the
    // event loop.
    QPointer<QWidget> window;
    switch (moment) {
      case Moment::StartupSettingsSheet: window = app->showStartupSettings(); break;
      case Moment::OutputSettingsSheet: window = app->runControl()->showOutputSettings(); break;
      case Moment::SizeListEditor:
        emit app->mainWindow()->sizeListEditorRequested(app->workspace()->paperSizes().sizes());
        window = app->mainWindow()->findChild<SizeListEditor*>();
        break;
      case Moment::TemplateManager:
        emit app->mainWindow()->templateManagerRequested();
        window = app->mainWindow()->findChild<TemplateManager*>();
        break;
      case Moment::UpdateWindow: window = UpdateWindow::current(); break;
      case Moment::OutcomeBox:
        QTimer::singleShot(0, [] { dialogs().message(QStringLiteral("PDFの書出しを完了しました。"), DialogIcon::Note); });
        overBox.start();
        break;
      case Moment::FileDialog:
        QTimer::singleShot(0, [] { dialogs().openFile({QStringLiteral("ファイル選択"), {}, {}, QStringLiteral("special/any"), {}}); });
        overBox.start();
        break;
      case Moment::QuitQuestion: {
        const ComposedScript script =
            composeSinglePageDocument(standin::Application::kName, SinglePageDocumentRequest{1, 210, 297, 3});
        QCOMPARE(session.runner().run(script.source), QStringLiteral("true"));
        QTimer::singleShot(0, [&app] { app->mainWindow()->close(); });
        overBox.start();
        break;
      }
      default:
        break;
    }
    bool windowShownAtSignal = false;
    const bool overWindow = moment >= Moment::StartupSettingsSheet && moment <= Moment::UpdateWindow;
    QVERIFY(!overWindow || window);
    if (window) {
      QTimer::singleShot(0, [&] {
        windowShownAtSignal = window && window->isVisible();
        sendSigterm();
      });
    }

    const int status = runUntilQuit(*app, termination);
    guard.stop();

    QCOMPARE(status, 0);
    QVERIFY(!app->mainWindow()->isVisible());
    QVERIFY(!dialogOnScreen());
    QVERIFY(QFile::exists(paperSizeListPath()));
    QVERIFY(QFile::exists(templateListPath()));
    QVERIFY(testing::fileContents(settingsFile(settings, QStringLiteral("doririvazi.xml"))).contains(kMarker.toUtf8()));
    const QString stderrText = said.text();
    switch (moment) {
      case Moment::UnreadablePreferencesBox: QVERIFY2(boxText.startsWith(QStringLiteral("XML error: ")), qPrintable(boxText)); break;
      case Moment::NoConnectionBox: QCOMPARE(boxText, kNoConnectionMessage); break;
      case Moment::WaitForUpdateServer:
        // The server was asked, and the wait gave up without telling of a
        // failed connection.
        QCOMPARE(server.requests.size(), 1);
        QVERIFY2(!stderrText.contains(QStringLiteral("インターネットに接続出来ません")), qPrintable(stderrText));
        break;
      case Moment::BeforeEventLoop: QCOMPARE(server.requests.size(), 0); break;
      case Moment::OutcomeBox: QCOMPARE(boxText, QStringLiteral("PDFの書出しを完了しました。")); break;
      case Moment::FileDialog: QCOMPARE(boxText, QStringLiteral("ファイル選択")); break;
      case Moment::QuitQuestion:
        QCOMPARE(boxText, QStringLiteral("保存されていない書類があります。終了する前に保存しますか？"));
        break;
      default:
        QVERIFY(windowShownAtSignal);
        break;
    }

    app.reset();
    if (UpdateWindow* offered = UpdateWindow::current()) delete offered;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setDialogs(before);
  }
};

QTEST_MAIN(TerminationTest)
#include "tst_termination.moc"
