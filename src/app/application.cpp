#include "app/application.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "app/mainmenubar.h"
#include "app/startupsettingssheet.h"
#include "app/windowwiring.h"
#include "common/startuptrace.h"
#include "common/ui/windowplacement.h"
#include "common/version.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/memoryreserve.h"
#include "common/preferencesfile.h"
#include "common/settingsfile.h"
#include "common/termination.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "pdfread/openedsources.h"
#include "standin/document/exporter.h"
#include "standin/document/keptdocuments.h"
#include "standin/document/model.h"
#include "standin/ui/documentwindow.h"
#include "update/ui/aboutbox.h"
#include "workspace/documentadding.h"
#include "workspace/workspace.h"

namespace plakato {

namespace {
Application* current = nullptr;
const QString kStartLayoutApplication = QStringLiteral("InDesignを起動して下さい。");
}  // namespace

Application::Application(LayoutSession& session, OpenedSources& sources, QObject* parent)
    : QObject(parent),
      session_(session),
      sources_(sources),
      pageCounter_(std::make_unique<StandardPageCounter>(&session, &sources)) {
  current = this;
  holdLook_.setSingleShot(true);
  holdLook_.setInterval(50);
  connect(&holdLook_, &QTimer::timeout, this, &Application::launchTimerFired);
  QCoreApplication::setOrganizationName(version::kCompany);
  QCoreApplication::setApplicationName(version::kProduct);
  QCoreApplication::setApplicationVersion(version::kText);
  traceStartupStep(QStringLiteral("application object"));

  menuBar_ = new MainMenuBar;
  traceStartupStep(QStringLiteral("menu bar"));
  connect(menuBar_->aboutAction(), &QAction::triggered, this, &Application::showAboutBox);
  connect(menuBar_->startupSettingsAction(), &QAction::triggered, this, &Application::showStartupSettings);
  connect(menuBar_->quitAction(), &QAction::triggered, this, [this] {
    if (mainWindow_) mainWindow_->close();
  });
  traceStartupStep(QStringLiteral("menu handlers"));
}

Application::~Application() {
  delete documentWindow_.data();
  if (mainWindow_) {
    delete mainWindow_.data();  // takes the menu bar with it
  } else {
    delete menuBar_;
  }
  if (current == this) current = nullptr;
}

Application* Application::instance() { return current; }

MainWindow* Application::mainWindow() const { return mainWindow_.data(); }

WindowRunControl* Application::runControl() const { return runControl_.data(); }

StartupSettingsSheet* Application::startupSettingsSheet() const { return sheet_.data(); }

MainWindow* Application::createMainWindow() {
  if (mainWindow_) return mainWindow_;
  workspace_ = std::make_unique<Workspace>(pageCounter_.get(), &sources_);
  mainWindow_ = new MainWindow(*workspace_, menuBar_);
  runControl_ = wireMainWindow(*mainWindow_, *workspace_, session_, [this] { return preferences_; });
  connect(mainWindow_, &MainWindow::launchTimerFired, this, &Application::launchTimerFired);
  connect(this, &Application::unattendedRunRequested, runControl_, &WindowRunControl::startUnattendedRun);
  // The launch timer runs from the moment every document handed over is
  // listed: the unattended run sees all their pages.
  connect(workspace_.get(), &Workspace::documentsAdded, this, [this] {
    if (!launchTimerAfterAdding_ || !mainWindow_) return;
    launchTimerAfterAdding_ = false;
    mainWindow_->launchTimer()->start();
  });
  // Every way of closing the window (its close box, 終了, the unattended
  // run's quit, SIGTERM) passes confirmQuit() first.
  mainWindow_->installEventFilter(this);
  mainWindow_->open();
  return mainWindow_;
}

DocumentWindow* Application::createDocumentWindow(standin::Application& documents) {
  if (documentWindow_) return documentWindow_;
  layoutDocuments_ = &documents;
  layoutExporter_ = standin::makePdfExporter();
  // A window of the stand-in, not of the main window: no parent.
  documentWindow_ = new DocumentWindow(documents, *layoutExporter_, standin::keptDocumentsFolder());
  // It opens over the main window, with or without a window manager.
  placeOverWhenFirstShown(documentWindow_, mainWindow_);
  connect(documentWindow_, &DocumentWindow::programBroughtToFront, this, [this] {
    if (!mainWindow_) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
  });
  if (!standin::keptDocumentFiles(standin::keptDocumentsFolder()).isEmpty()) documentWindow_->show();
  return documentWindow_;
}

DocumentWindow* Application::documentWindow() const { return documentWindow_.data(); }

bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainWindow_.data() && event->type() == QEvent::Close) {
    if (!confirmQuit()) {
      event->ignore();
      return true;  // the window stays, its lists unwritten
    }
    if (personAbsent()) emit endingWithoutPerson();
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Opening and closing

void Application::open() {
  traceStartupStep(QStringLiteral("application open: preferences"));
  readOrCreatePreferences();
  traceStartupStep(QStringLiteral("application open: probe"));
  probeLayoutApplication();
  runUpdateCheck();
}

void Application::readOrCreatePreferences() {
  const QString path = QDir(settingsFolder()).filePath(kPreferencesFileName);
  // Without the folder there is no file: the preferences stay empty (all
  // off) and are not saved at close.
  if (!ensureFolderFor(path)) return;
  preferencesPath_ = path;

  const SettingsFileReading file = readSettingsFile(path);
  if (file.status == SettingsFileReading::Status::Missing) {
    QString error;
    if (!writeFileAtomically(path, defaultPreferencesBytes(), &error)) reportSaveError(path, error);
    preferences_ = defaultPreferences();
    return;
  }
  QString description = file.reason;
  if (file.status == SettingsFileReading::Status::Read) {
    const PreferencesReading reading = readPreferences(file.bytes, preferences_);
    if (reading.wellFormed) {
      preferences_ = reading.values;
      return;
    }
    description = reading.parserMessage;
  }
  // Not well-formed (an empty file too), or not a file that can be read: it
  // is kept aside, as the lists are, before the close writes a new one. A
  // file that cannot be moved is never written over.
  keepUnreadableFile_ = setUnreadableFileAside(path, description).isEmpty();
}

void Application::probeLayoutApplication() {
  if (!session_.runner().probeApplication()) {
    dialogs().message(kStartLayoutApplication);
    session_.setApplicationName(QString());
    return;
  }
  if (!session_.findApplication()) dialogs().message(kStartLayoutApplication);
}

// The update check is asked only when an update server is configured
// (PLAKATO_UPDATE_URL). The request itself belongs to the update subsystem,
// which installs it with setUpdateCheck(); until then no request is made.
// A program asked to end (SIGTERM during the start-up) asks the server
// nothing, and offers no newer version it learnt of meanwhile.
void Application::runUpdateCheck() {
  if (updateUrl().isEmpty() || terminationRequested()) return;
  traceStartupStep(QStringLiteral("application open: update check"));
  const bool newer = updateCheck_ ? updateCheck_(QStringLiteral("3"), version::digits()) : false;
  if (newer && showUpdateWindow_ && !terminationRequested()) showUpdateWindow_();
}

void Application::close() {
  // After a run that ran out of memory: nothing here ends the program on an
  // abort before the documents are kept.
  try {
    writePreferences();
  } catch (const std::bad_alloc&) {
    std::fputs("plakato: メモリが足りないため、起動時設定を保存できませんでした。\n", stderr);
  }
  keepLayoutDocuments();
}

void Application::writePreferences() {
  traceStartupStep(QStringLiteral("application close: preferences"));
  if (preferencesPath_.isEmpty()) return;
  if (keepUnreadableFile_) {
    reportKeptUnreadableFile(preferencesPath_);
    return;
  }
  QString error;
  if (!writeFileAtomically(preferencesPath_, preferencesBytes(preferences_), &error)) {
    reportSaveError(preferencesPath_, error);
  }
}

// ---------------------------------------------------------------------------
// The stand-in's documents at quit

bool Application::confirmQuit() {
  if (!layoutDocuments_) return true;
  const QList<const standin::Document*> unsaved = standin::unsavedDocuments(*layoutDocuments_);
  if (unsaved.isEmpty()) return true;
  // Nobody to ask: only work that exists nowhere else is kept.
  const auto withoutPerson = [this] {
    keepAtQuit_ = standin::KeepChoice::WorkFoundNowhereElse;
    return true;
  };
  if (personAbsent() || nonInteractive()) return withoutPerson();
  keepAtQuit_ = standin::KeepChoice::Every;
  QStringList names;
  for (const standin::Document* document : unsaved) names << QStringLiteral("「%1」").arg(document->name);
  ButtonDialog question;
  question.message = QStringLiteral("保存されていない書類があります。終了する前に保存しますか？");
  question.explanation =
      names.join(QStringLiteral("、")) +
      QStringLiteral("\n保存した書類は設定フォルダの unsaved-documents に入り、次回の起動時に書類ウインドウに表示されます。");
  question.icon = DialogIcon::Caution;
  question.buttons = {QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")};
  question.defaultButton = 0;
  question.cancelButton = 2;
  const int answer = dialogs().choose(question);
  // SIGTERM while the question was open took it away: the close goes on as
  // one that no person asked for.
  if (personAbsent()) return withoutPerson();
  switch (answer) {
    case 0: return true;  // keep every one, as chosen above
    case 1: keepAtQuit_ = std::nullopt; return true;
    default: return false;
  }
}

bool Application::personAbsent() const { return quitsWithoutPerson_ > 0 || terminationRequested(); }

void Application::quitWithoutPerson() {
  if (!mainWindow_) return;
  ++quitsWithoutPerson_;
  mainWindow_->close();
  --quitsWithoutPerson_;
}

namespace {

// The reason an escaped exception ends the program with, told by a program
// that may have no memory left: the text of a memory failure is written
// once, now, and kept.
const QString& memoryFailureReason() {
  static const QString reason = QStringLiteral("メモリが足りないため、プログラムを終了します。");
  return reason;
}

}  // namespace

void Application::endAfterFailure(const std::exception* escaped) {
  // Work given up because the program is ending is no failure: the close
  // that asked for it is under way.
  if (escaped && dynamic_cast<const TerminationStop*>(escaped)) return;
  const bool memory = escaped && dynamic_cast<const std::bad_alloc*>(escaped);
  // Room first: the failed work's own memory is gone with its stack, what
  // the program keeps of opened files and the reserve go now.
  releaseMemoryReserve();
  if (QThread::currentThread() != thread()) {
    const QString what = escaped ? QString::fromUtf8(escaped->what()) : QString();
    QMetaObject::invokeMethod(
        this,
        [this, memory, what] {
          const std::runtime_error text(what.toStdString());
          const std::bad_alloc noMemory;
          endAfterFailure(memory ? static_cast<const std::exception*>(&noMemory) : &text);
        },
        Qt::QueuedConnection);
    return;
  }
  if (endedAfterFailure_) return;
  endedAfterFailure_ = true;
  // Work still under way (a run's placing or export, a reading) gives up at
  // its next look, as at SIGTERM.
  noteTerminationRequest();
  sources_.releaseForMemory();
  try {
    QString reason = memoryFailureReason();
    if (!memory) {
      reason = QStringLiteral("予期しないエラーが起きたため、プログラムを終了します。");
      if (escaped) reason = withReason(reason, QString::fromUtf8(escaped->what()));
    }
    dialogs().message(reason, DialogIcon::Stop);
  } catch (const std::exception&) {
    std::fputs(memory ? "plakato: メモリが足りないため、プログラムを終了します。\n"
                      : "plakato: 予期しないエラーが起きたため、プログラムを終了します。\n",
               stderr);
  }
  quitWithoutPerson();
  QCoreApplication::exit(1);
}

void Application::keepLayoutDocuments() {
  if (!layoutDocuments_ || !keepAtQuit_) return;
  traceStartupStep(QStringLiteral("application close: unsaved documents"));
  // The keeping itself needs little memory (each document is written a
  // piece at a time, one that still fails is named); should memory run
  // short all the same, the program says so and ends in order, never by an
  // abort that would leave nothing said.
  try {
    const standin::KeepReport report =
        standin::keepUnsavedDocuments(*layoutDocuments_, standin::keptDocumentsFolder(), *keepAtQuit_);
    const QString message = standin::keptDocumentsMessage(report);
    if (!message.isEmpty()) {
      dialogs().message(message, report.failures.isEmpty() ? DialogIcon::Note : DialogIcon::Caution);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("plakato: メモリが足りないため、保存されていない書類を保存できませんでした。\n", stderr);
  }
}

// ---------------------------------------------------------------------------
// Documents

void Application::openDocument(const QString& path) {
  if (path.isEmpty() || !mainWindow_) return;
  mainWindow_->launchTimer()->stop();
  holdLook_.stop();
  holdTold_ = false;
  launchTimerAfterAdding_ = true;
  mainWindow_->addDocument(path);
}

void Application::launchedWithoutDocuments() { started_ = true; }

// The unattended run (apply the start-up template, run the job, report, and
// quit afterwards when the preferences ask for it) belongs to the run
// control; here it is only asked for.
void Application::launchTimerFired() {
  if (!preferenceFlagOn(preferences_.autoRun) || started_) return;
  if (workspace_ && workspace_->addingDocuments()) {
    // Documents are still being added (the operator's, or handed over while
    // the timer ran): the timer runs again once they are all listed.
    launchTimerAfterAdding_ = true;
    return;
  }
  if (unattendedRunHeld()) return;
  ++unattendedRunRequests_;
  // The run (connected directly) quits, when it does, before this returns.
  ++quitsWithoutPerson_;
  emit unattendedRunRequested();
  --quitsWithoutPerson_;
}

bool Application::unattendedRunHeld() {
  const QString hold = unattendedRunHold();
  if (hold.isEmpty() || QFileInfo::exists(hold)) return false;
  if (!holdTold_) {
    std::fprintf(stderr, "unattended run: held until %s exists\n", qPrintable(QDir::toNativeSeparators(hold)));
    std::fflush(stderr);
    holdTold_ = true;
  }
  // A document handed over meanwhile stops the looks: the launch timer runs
  // again once it is listed.
  holdLook_.start();
  return true;
}

void Application::receiveLaunchDocuments(const QStringList& documents) {
  if (documents.isEmpty()) {
    traceStartupStep(QStringLiteral("plain launch"));
    launchedWithoutDocuments();
    return;
  }
  traceStartupStep(QStringLiteral("documents"));
  for (const QString& document : documents) openDocument(document);
}

// ---------------------------------------------------------------------------
// Menu commands

void Application::showAboutBox() { AboutBox::showAboutBox(mainWindow_); }

StartupSettingsSheet* Application::showStartupSettings() {
  if (!sheet_) {
    sheet_ = new StartupSettingsSheet(mainWindow_);
    connect(sheet_, &StartupSettingsSheet::preferencesStored, this,
            [this](const StartupPreferences& stored) { preferences_ = stored; });
  }
  sheet_->show();
  sheet_->raise();
  sheet_->fill(preferences_, templateNames());
  return sheet_;
}

QStringList Application::templateNames() const {
  return workspace_ ? workspace_->templates().names() : QStringList();
}

}  // namespace plakato
