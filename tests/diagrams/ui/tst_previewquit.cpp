// SIGTERM while the file preview draws a page that never ends (a tiling
// pattern of cells 0.01 pt apart, some five billion of them): the program
// ends at once and in order, its settings written, with status 0.
//
// The program runs in a child process (this executable again, running the
// program's own start, runApplication(), with the page as its document):
// once the page is listed, the child turns the file preview on, selects the
// row, waits until the page is being drawn, removes the settings files that
// the ending writes, and sends itself SIGTERM. The page is drawn on the
// preview's thread, so the main thread answers the signal while it draws,
// and the end gives the drawing up.

#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "app/startup.h"
#include "diagrams/ui/previewredraw.h"
#include "mainwindow/mainwindow.h"
#include "support/deadlines.h"
#include "support/mainwindowcontrols.h"
#include "support/oddpdfs.h"

using namespace plakato;

namespace {

const char kChildVariable[] = "PLAKATO_PREVIEW_QUIT_CHILD";
const QStringList kSettingsFiles = {QStringLiteral("doririvazi.xml"), QStringLiteral("sizelist.xml"),
                                    QStringLiteral("tmplist.xml")};

QString settingsFolder() {
  return QFile::decodeName(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Velmora/doririvazi");
}

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The child's steps, one look every 20 ms from the program's event loop.
void driveThePreview() {
  auto* timer = new QTimer(qApp);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    static int step = 0;
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<MainWindow*>(widget); found && found->isVisible()) window = found;
    }
    if (!window) return;
    const plakato::testing::MainWindowControls c(window);
    PreviewRedraw* redraw = window->findChild<PreviewRedraw*>();
    if (step == 0 && c.fileList->model()->rowCount() > 0) {
      c.filePreviewCheck->setChecked(true);
      window->selectOnlyFileListRow(0);
      step = 1;
    } else if (step == 1 && redraw && redraw->fileRenderer().drawing()) {
      say("drawing");
      step = 2;
    } else if (step >= 2 && ++step == 10) {
      // Well into the drawing: what the ending writes goes, and the signal
      // comes.
      for (const QString& name : kSettingsFiles) QFile::remove(settingsFolder() + QLatin1Char('/') + name);
      say("signalled");
      timer->stop();
      std::raise(SIGTERM);
    }
  });
  timer->start();
}

void startDriving() {
  if (qEnvironmentVariableIsSet(kChildVariable)) QMetaObject::invokeMethod(qApp, &driveThePreview, Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(startDriving)

}  // namespace

class PreviewQuitTest : public QObject {
  Q_OBJECT

 private slots:
  void sigtermWhileAPageIsDrawn() {
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString page = work.filePath(QStringLiteral("tiny step.pdf"));
    plakato::testing::writeTinyStepTilingPage(page);
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("data")));
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(work.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PLAKATO_NONINTERACTIVE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("PLAKATO_SCRIPT_RUNNER"));
    environment.remove(QStringLiteral("PLAKATO_UPDATE_URL"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {page});
    QVERIFY(child.waitForStarted(plakato::testing::deadlineMs()));
    // The hang guard: the drawing alone would take hours.
    const bool ended = child.waitForFinished(plakato::testing::deadlineMs(2 * plakato::testing::kWaitMs));
    if (!ended) {
      child.kill();
      child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("drawing")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("signalled")), qPrintable(output));
    QVERIFY2(ended, "the program did not end after SIGTERM while the preview drew");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QString settings = work.filePath(QStringLiteral("data/Velmora/doririvazi"));
    for (const QString& name : kSettingsFiles) {
      QVERIFY2(QFile::exists(settings + QLatin1Char('/') + name), qPrintable(name + " was not written at the end"));
    }
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kChildVariable)) return runApplication(argc, argv);
  QApplication application(argc, argv);
  PreviewQuitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_previewquit.moc"
