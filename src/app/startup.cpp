#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/guardedapplication.h"
#include "app/launchchannel.h"
#include "app/qttranslations.h"
#include "app/terminationwatcher.h"
#include "app/widgetdialogs.h"
#include "common/environment.h"
#include "common/temporaryfilerecord.h"
#include "common/filetypes.h"
#include "common/memoryfailureseam.h"
#include "common/memoryreserve.h"
#include "common/nativepaths.h"
#include "common/paintingthreads.h"
#include "common/pictures.h"
#include "common/startuptrace.h"
#include "common/termination.h"
#include "common/ui/modalwindows.h"
#include "common/ui/uifont.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "pdfread/openedsources.h"
#include "run/ui/windowruncontrol.h"
#include "standin/runnerchoice.h"
#include "standin/script/standinrunner.h"
#include "update/ui/updatewindow.h"
#include "update/updatecheck.h"

namespace plakato {

namespace {

// The message of a start-up that ends because the system would not start
// the threads named (in Japanese, e.g. "描画").
QString threadsRefusedMessage(const QString& threads) {
  return QStringLiteral("スレッドを開始できないため、プログラムを終了します。\n"
                        "開始できなかったスレッド：%1\n"
                        "このユーザーが使えるプロセスとスレッドの数か、メモリが上限に達しています。")
      .arg(threads);
}

}  // namespace

void applyApplicationLook() {
  // One style everywhere, so the fixed layout looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QApplication::setFont(uiFont(12));
  QApplication::setWindowIcon(pictures::icon(QStringLiteral("icon48")));
}

std::unique_ptr<Application> startApplication(const QStringList& documents, LayoutSession& session,
                                              OpenedSources& sources) {
  FileTypes::initialize();
  traceStartupStep(QStringLiteral("file types"));
  // A message, a question or the progress of a run stands over every window
  // of the program, the stand-in's document window included, with or
  // without a window manager.
  keepModalWindowsInFront();
  auto app = std::make_unique<Application>(session, sources);
  Application* application = app.get();
  app->setUpdateCheck([application](const QString& id, const QString& digits) {
    const UpdateCheckResult result = checkForNewerVersion(UpdateServer::fromEnvironment(), id, digits);
    if (result.fileName) application->setNewVersionFile(*result.fileName);
    return result.newer;
  });
  app->setUpdateWindow([application] {
    UpdateWindow::offer(UpdateServer::fromEnvironment(), application->newVersionFile(), application->mainWindow());
  });
  MainWindow* window = app->createMainWindow();
  // The main window opens centred on the main screen, at the size it has
  // with its menu bar.
  if (QLayout* layout = window->layout()) layout->activate();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            screen->availableGeometry()));
  }
  // The stand-in page-layout application has a window of its own.
  if (auto* standIn = dynamic_cast<standin::StandInRunner*>(&session.runner())) {
    app->createDocumentWindow(standIn->application());
  }
  window->show();
  app->open();
  app->receiveLaunchDocuments(documents);
  return app;
}

int runUntilQuit(Application& app, TerminationWatcher& termination) {
  // An ending that no person asked for (SIGTERM, the unattended run's quit)
  // never waits for one: a logout would hang on a message nobody answers.
  // From then on every message (a list that could not be written, the
  // documents kept) goes to standard error, and the program ends at once.
  // The kept documents show in the document window at the next start.
  const QMetaObject::Connection ending =
      QObject::connect(&app, &Application::endingWithoutPerson, [] { setDialogs(nullptr); });
  // Closing the main window quits the program: with status 1 when the
  // unattended run closed it because its run could not start.
  const QMetaObject::Connection closing =
      QObject::connect(app.mainWindow(), &MainWindow::closed, qApp, [&app] {
        WindowRunControl* control = app.runControl();
        QCoreApplication::exit(app.endedAfterFailure() ? 1 : control ? control->quitStatus() : 0);
      });
  // An exception that escapes the work an event starts ends the program in
  // order, with status 1 (app/guardedapplication.h).
  auto* guarded = qobject_cast<GuardedApplication*>(QCoreApplication::instance());
  if (guarded) guarded->setEscapeHandler([&app](const std::exception* escaped) { app.endAfterFailure(escaped); });
  termination.closeThrough(&app);
  const int exitCode = QApplication::exec();
  // From here on a request only puts the boxes of the close away.
  termination.closeThrough(nullptr);
  if (guarded) guarded->setEscapeHandler(nullptr);
  QObject::disconnect(closing);
  QObject::disconnect(ending);
  // The program is ending: work still under way off the main thread (a
  // document being read for the file list) gives up at its next look, and
  // nothing waits for it.
  noteTerminationRequest();
  app.close();
  return exitCode;
}

int runApplication(int argc, char** argv) {
  // SIGTERM and SIGINT close the program in order, with nobody to ask: the
  // lists, the preferences and the stand-in's unsaved documents are kept.
  // Caught from the very start: a request that comes before there is
  // anything to close waits in the watcher's pipe, the start-up goes on
  // without asking anyone, and the event loop's first work is the close. A
  // launch still handing its documents over ends at once.
  TerminationWatcher::catchSignals();
  // Room for telling and keeping once memory has run out, set aside while
  // there is plenty (common/memoryreserve.h); and the test seam that makes
  // it run out where a test wants (common/memoryfailureseam.h).
  setMemoryReserveAside();
  readMemoryFailureSwitch();
  GuardedApplication qtApplication(argc, argv);
  TerminationWatcher termination;
  // The documents are read from argv as bytes (Qt has taken its own options
  // out of it): QApplication::arguments() reads them as UTF-8 and loses a
  // name that is not (common/nativepaths.h).
  QStringList documents;
  for (int i = 1; i < argc; ++i) {
    const QByteArray argument(argv[i]);
    if (!argument.isEmpty()) documents << absoluteNativePath(argument);
  }

  // Exactly one launch runs; a later one (or one started at the same moment)
  // hands its documents to it and ends.
  LaunchChannel channel(LaunchChannel::defaultName());
  switch (channel.claimOrHandOver(documents)) {
    case LaunchChannel::Launch::HandedOver:
      return 0;
    case LaunchChannel::Launch::Failed:
      std::fprintf(stderr, "plakato: the documents were not handed over: %s\n", qPrintable(channel.errorString()));
      return 1;
    case LaunchChannel::Launch::Stopped:
      // Ended on request, as the running instance ends on one: status 0.
      std::fprintf(stderr, "plakato: %s\n", qPrintable(channel.errorString()));
      return 0;
    case LaunchChannel::Launch::RunAlone:
      std::fprintf(stderr, "plakato: documents from later launches cannot be received: %s\n",
                   qPrintable(channel.errorString()));
      break;
    case LaunchChannel::Launch::Run:
      break;
  }
  channel.hold();

  // Qt's painting threads are made now, by the running instance (a launch
  // that hands its documents over draws nothing), and kept: a drawing never
  // has to start one later, when the memory may be used up (and waits for
  // ever for a thread that could not start). A pool the system refused a
  // thread waits for ever for the work handed to it, at the next drawing and
  // at the exit: the program ends here, without waiting for anything.
  if (!keepPaintingThreads()) {
    dialogs().message(threadsRefusedMessage(QStringLiteral("描画")), DialogIcon::Stop);
    std::fflush(nullptr);
    std::_Exit(1);
  }

  // Temporary files are recorded while they are written; those a kill left
  // behind (an export's, a save's) are removed now, by the running instance
  // only.
  const QString temporaryFiles = QDir(settingsFolder()).filePath(kTemporaryFileRecordName);
  for (const QString& removed : removeLeftoverTemporaryFiles(temporaryFiles)) {
    std::fprintf(stderr, "plakato: removed a temporary file an earlier run left behind: %s\n", qPrintable(removed));
  }
  setTemporaryFileRecordFolder(temporaryFiles);

  applyApplicationLook();
  // Qt's own dialogs speak Japanese like the rest; without the catalogue
  // they keep Qt's English and the program runs on.
  if (!installQtTranslations()) {
    std::fprintf(stderr,
                 "plakato: Qt's Japanese translations (qtbase_ja.qm) were not found in %s; "
                 "Qt's own dialogs show English texts\n",
                 qPrintable(qtTranslationsFolder()));
  }
  std::unique_ptr<WidgetDialogs> onScreenDialogs;
  if (!nonInteractive()) {
    onScreenDialogs = std::make_unique<WidgetDialogs>();
    setDialogs(onScreenDialogs.get());
  }

  // The one owner of the PDFs the program opens: the file list reads them
  // into it, the stand-in places and exports them from it, the preview
  // finds their pages there. It outlives the layout session and the
  // application object, which use it. Its threads that did not start would
  // refuse every document and free on the main thread: the program does not
  // start without them (the painting threads are there: the message is
  // shown).
  OpenedSources sources;
  if (!sources.threadsStarted()) {
    dialogs().message(threadsRefusedMessage(QStringLiteral("ファイルの読み込みと解放")), DialogIcon::Stop);
    setDialogs(nullptr);
    return 1;
  }
  // The program's one layout session, with the runner PLAKATO_SCRIPT_RUNNER
  // chooses installed before anything talks to the layout application; it
  // outlives the application object.
  LayoutSession session;
  installChosenScriptRunner(session, sources);

  const std::unique_ptr<Application> app = startApplication(documents, session, sources);
  Application* application = app.get();
  QObject::connect(&channel, &LaunchChannel::documentsReceived, application, [application](const QStringList& batch) {
    if (MainWindow* window = application->mainWindow()) {
      window->raise();
      window->activateWindow();
    }
    for (const QString& document : batch) application->openDocument(document);
  });
  channel.release();

  const int exitCode = runUntilQuit(*app, termination);
  setDialogs(nullptr);
  return exitCode;
}

}  // namespace plakato
