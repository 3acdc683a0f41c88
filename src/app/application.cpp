#include "app/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTimer>

#include "app/mainmenubar.h"
#include "app/startupsettingssheet.h"
#include "app/startuptrace.h"
#include "app/version.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/preferencesfile.h"
#include "common/settingsfile.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "update/ui/aboutbox.h"

namespace plakato {

namespace {
Application* current = nullptr;
const QString kStartLayoutApplication = QStringLiteral("InDesignを起動して下さい。");
}  // namespace

Application::Application(QObject* parent) : QObject(parent) {
  current = this;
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
  if (mainWindow_) {
    delete mainWindow_.data();  // takes the menu bar with it
  } else {
    delete menuBar_;
  }
  if (current == this) current = nullptr;
}

Application* Application::instance() { return current; }

MainWindow* Application::mainWindow() const { return mainWindow_.data(); }

StartupSettingsSheet* Application::startupSettingsSheet() const { return sheet_.data(); }

MainWindow* Application::createMainWindow() {
  if (mainWindow_) return mainWindow_;
  mainWindow_ = new MainWindow(menuBar_);
  mainWindow_->open();
  return mainWindow_;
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
  if (!ensureSettingsFolder()) {
    // Without the folder there is no file: the preferences stay empty (all
    // off) and are not saved at close.
    dialogs().message(QStringLiteral("Save error: ") + QDir::toNativeSeparators(settingsFolder()));
    return;
  }
  preferencesPath_ = QDir(settingsFolder()).filePath(kPreferencesFileName);

  QFile file(preferencesPath_);
  if (!file.exists()) {
    QString error;
    if (!writeFileAtomically(preferencesPath_, defaultPreferencesBytes(), &error)) {
      dialogs().message(QStringLiteral("Save error: ") + error);
    }
    preferences_ = defaultPreferences();
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs().message(QStringLiteral("XML error: ") + file.errorString());
    unreadableAtOpen_ = true;
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  const PreferencesReading reading = readPreferences(bytes, preferences_);
  if (!reading.wellFormed) {
    dialogs().message(QStringLiteral("XML error: ") + reading.parserMessage);
    // An empty file holds nothing worth keeping.
    unreadableAtOpen_ = !bytes.trimmed().isEmpty();
    return;
  }
  preferences_ = reading.values;
}

void Application::probeLayoutApplication() {
  LayoutSession& session = LayoutSession::instance();
  if (!session.runner().probeApplication()) {
    dialogs().message(kStartLayoutApplication);
    session.setApplicationName(QString());
    return;
  }
  if (!session.findApplication()) dialogs().message(kStartLayoutApplication);
}

// The update check is asked only when an update server is configured
// (PLAKATO_UPDATE_URL). The request itself belongs to the update subsystem,
// which installs it with setUpdateCheck(); until then no request is made.
void Application::runUpdateCheck() {
  if (updateUrl().isEmpty()) return;
  traceStartupStep(QStringLiteral("application open: update check"));
  const bool newer = updateCheck_ ? updateCheck_(QStringLiteral("3"), version::digits()) : false;
  if (newer && showUpdateWindow_) showUpdateWindow_();
}

void Application::close() {
  traceStartupStep(QStringLiteral("application close: preferences"));
  if (preferencesPath_.isEmpty()) return;
  if (unreadableAtOpen_ && QFile::exists(preferencesPath_)) {
    // No setting is lost: the file that could not be read is kept beside the
    // new one under a name that says so.
    if (keepUnreadableFileAside(preferencesPath_).isEmpty()) {
      dialogs().message(QStringLiteral("Save error: ") + QDir::toNativeSeparators(preferencesPath_));
      return;
    }
    unreadableAtOpen_ = false;
  }
  QString error;
  if (!writeFileAtomically(preferencesPath_, preferencesBytes(preferences_), &error)) {
    dialogs().message(QStringLiteral("Save error: ") + error);
  }
}

// ---------------------------------------------------------------------------
// Documents

void Application::openDocument(const QString& path) {
  if (path.isEmpty() || !mainWindow_) return;
  QTimer* timer = mainWindow_->launchTimer();
  timer->stop();
  mainWindow_->addDocument(path);
  timer->start();
}

void Application::launchedWithoutDocuments() { started_ = true; }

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
  QStringList names;
  if (!mainWindow_) return names;
  const QTableWidget* table = mainWindow_->templateTable();
  for (int row = 0; row < table->rowCount(); ++row) {
    const QTableWidgetItem* item = table->item(row, 0);
    names << (item ? item->text() : QString());
  }
  return names;
}

}  // namespace plakato
