// The update check in start-up: a newer version brings up the update window,
// and a server that does not answer holds start-up no longer than the check's
// time-out, with the documents of the launch, and those a later launch hands
// over meanwhile, added once each and in order.

#include <QtTest>

#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "app/application.h"
#include "app/launchchannel.h"
#include "app/startup.h"
#include "common/startuptrace.h"
#include "common/preferencesfile.h"
#include "indesign/layoutsession.h"
#include "indesign/nolayoutrunner.h"
#include "mainwindow/mainwindow.h"
#include "support/deadlines.h"
#include "support/documentsadded.h"
#include "support/fixtures.h"
#include "support/localhttpserver.h"
#include "support/scripteddialogs.h"
#include "update/ui/updatewindow.h"
#include "update/updatecheck.h"
#include "workspace/workspace.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using plakato::testing::IsolatedSettings;
using plakato::testing::LocalHttpServer;
using plakato::testing::ScopedDialogs;
using plakato::testing::waitForDocumentsAdded;

namespace {

const QString kStartIt = QStringLiteral("InDesignを起動して下さい。");

void writePreferences(const IsolatedSettings& settings, const StartupPreferences& preferences) {
  const QString folder = settings.dataHome() + QStringLiteral("/Velmora/doririvazi");
  QDir().mkpath(folder);
  QFile file(folder + QStringLiteral("/doririvazi.xml"));
  if (file.open(QIODevice::WriteOnly)) file.write(preferencesBytes(preferences));
}

QStringList rowPaths(const Application* app) {
  QStringList paths;
  for (const FileListRow& row : app->workspace()->files().rows()) paths << row.path;
  return paths;
}

}  // namespace

class UpdateStartupTest : public QObject {
  Q_OBJECT

  // The program's layout session: no layout application runs.
  OpenedSources sources;
  std::unique_ptr<LayoutSession> session;

 private slots:
  void init() {
    session = std::make_unique<LayoutSession>();
    session->setRunner(std::make_unique<NoLayoutRunner>());
  }
  void cleanup() {
    if (UpdateWindow* window = UpdateWindow::current()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session.reset();
    qunsetenv("PLAKATO_UPDATE_URL");
  }

  void aNewerVersionIsOffered() {
    IsolatedSettings settings;
    LocalHttpServer server;
    server.answer("/ssl/lastversion.php", {LocalHttpServer::response(200, "true:Plakato230.dmg:"), false});
    qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());
    ScopedDialogs dialogs;
    QStringList trace;
    setStartupTrace(&trace);
    auto app = startApplication({}, *session, sources);
    setStartupTrace(nullptr);
    QVERIFY(trace.contains(QStringLiteral("application open: update check")));
    QCOMPARE(trace.last(), QStringLiteral("plain launch"));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.first().body, QByteArray("app_id=3&ver=221"));
    QCOMPARE(app->newVersionFile(), QStringLiteral("Plakato230.dmg"));
    UpdateWindow* window = UpdateWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->downloadButton()->isVisible());
    QCOMPARE(window->parentWidget(), app->mainWindow());
    QCOMPARE(dialogs->messages, QStringList{kStartIt});
  }

  // reply -> stored file name, window shown
  void noNewerVersionNoWindow_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("stored");
    QTest::newRow("not newer") << LocalHttpServer::response(200, "false:Plakato221.dmg:") << "Plakato221.dmg";
    QTest::newRow("error page") << LocalHttpServer::response(404, "true:Plakato230.dmg:") << "";
    QTest::newRow("garbage") << LocalHttpServer::response(200, "<html>oops</html>") << "";
  }

  void noNewerVersionNoWindow() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, stored);
    IsolatedSettings settings;
    LocalHttpServer server;
    server.answerOthers({reply, false});
    qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(app->newVersionFile(), stored);
    QCOMPARE(UpdateWindow::current(), nullptr);
    QCOMPARE(dialogs->messages, QStringList{kStartIt});
  }

  // A server that never answers holds the start-up until the check gives
  // up (how long that takes against its time-out: bench/waits.sh), and the
  // start-up then goes on with the message.
  void aSilentServerHoldsStartUpNoLongerThanTheTimeOut() {
    IsolatedSettings settings;
    writePreferences(settings, StartupPreferences{"1", "毎朝", "0"});
    LocalHttpServer server;
    server.answerOthers(LocalHttpServer::silence());
    qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());

    // A later launch hands over a document while the check waits.
    QTemporaryDir runtime;
    LaunchChannel channel(runtime.filePath(QStringLiteral("channel")));
    QVERIFY(channel.listen());
    channel.hold();
    std::atomic<bool> delivered{false};
    std::thread later([&] {
      // Once the check has asked and waits for the answer.
      testing::waitUntil([&] { return server.requestsSeen > 0; });
      delivered = LaunchChannel::forward(channel.name(), {QStringLiteral("/later/d.png")}) ==
                  LaunchChannel::Forwarding::Delivered;
    });

    ScopedDialogs dialogs;
    auto app = startApplication({QStringLiteral("/a/a.png"), QStringLiteral("/a/b.png"), QStringLiteral("/a/c.png")}, *session, sources);
    later.join();
    QVERIFY(delivered);
    QCOMPARE(dialogs->messages, (QStringList{kStartIt, kNoConnectionMessage}));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(UpdateWindow::current(), nullptr);
    // The launch's own documents are in, once each, in order; the later one
    // is still held.
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QCOMPARE(rowPaths(app.get()),
             (QStringList{QStringLiteral("/a/a.png"), QStringLiteral("/a/b.png"), QStringLiteral("/a/c.png")}));

    // Start-up then hands the channel's batches on, as the program does.
    Application* application = app.get();
    QObject::connect(&channel, &LaunchChannel::documentsReceived, application, [application](const QStringList& batch) {
      for (const QString& document : batch) application->openDocument(document);
    });
    channel.release();
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QCOMPARE(rowPaths(app.get()), (QStringList{QStringLiteral("/a/a.png"), QStringLiteral("/a/b.png"),
                                                       QStringLiteral("/a/c.png"), QStringLiteral("/later/d.png")}));

    // The launch timer runs once, after the last document.
    // The request alone is looked at here, not the run.
    QObject::disconnect(app.get(), &Application::unattendedRunRequested, nullptr, nullptr);
    QSignalSpy runs(app.get(), &Application::unattendedRunRequested);
    QSignalSpy fired(app->mainWindow()->launchTimer(), &QTimer::timeout);
    QVERIFY(fired.wait(testing::deadlineMs()));
    QTest::qWait(300);
    QCOMPARE(fired.count(), 1);
    QCOMPARE(runs.count(), 1);
  }

  // Not asked at all: no message that it could not be reached (how long the
  // start takes: bench/waits.sh).
  void anAddressThatMayNotBeUsedIsNotAsked() {
    IsolatedSettings settings;
    qputenv("PLAKATO_UPDATE_URL", "http://updates.example.invalid/");
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    QCOMPARE(dialogs->messages, QStringList{kStartIt});
    QCOMPARE(UpdateWindow::current(), nullptr);
    QCOMPARE(app->newVersionFile(), QString());
  }
};

QTEST_MAIN(UpdateStartupTest)
#include "tst_updatestartup.moc"
