#pragma once
// The application object: the start-up preferences and their file, whether
// the program was launched plainly, the menu bar and its two commands of the
// program's own, and the documents handed to the program.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "standin/document/keptdocuments.h"
#include "common/jobsettings.h"

namespace plakato {

namespace standin {
class Application;
class PdfExporter;
}  // namespace standin

class DocumentWindow;
class LayoutSession;
class MainMenuBar;
class StandardPageCounter;
class MainWindow;
class StartupSettingsSheet;
class WindowRunControl;
class Workspace;
class OpenedSources;

class Application : public QObject {
  Q_OBJECT
 public:
  // Makes the application object with its version data and its menu bar and
  // binds the menu commands. Everything it makes talks to the page-layout
  // application through session (not owned; it outlives the application
  // object), and the file list counts the pages of layout documents through
  // it. The file list reads PDFs into sources (not owned; it outlives the
  // application object), the stand-in's placing and the preview find them
  // there, and the shut-down lets them go before it keeps the stand-in's
  // documents. There is one at a time; instance() returns it.
  Application(LayoutSession& session, OpenedSources& sources, QObject* parent = nullptr);
  ~Application() override;
  static Application* instance();

  // Makes the workspace and the main window (the default window) over it
  // with the menu bar, connects what works on the window (app/windowwiring.h)
  // and the launch timer, then opens the window (size list, templates,
  // title). Returns it; the window lives until the program ends (it is
  // deleted with the application object, before the workspace).
  MainWindow* createMainWindow();
  MainWindow* mainWindow() const;
  Workspace* workspace() const { return workspace_.get(); }
  WindowRunControl* runControl() const;
  MainMenuBar* menuBar() const { return menuBar_; }

  // The stand-in page-layout application's document window over documents
  // (the application the stand-in runner works on), made once. It lists the
  // documents kept at an earlier quit and is shown at once when there are
  // any; when a script brings this program back to the front, the main
  // window is raised. From now on a quit does not lose the stand-in's
  // unsaved documents (confirmQuit(), close()).
  DocumentWindow* createDocumentWindow(standin::Application& documents);
  DocumentWindow* documentWindow() const;

  // Opening: locates (and creates) the settings folder, reads the preferences
  // file or creates it with the default text, probes the layout application
  // (the session's) and, when an update server is configured and the
  // program is not asked to end, runs the update check.
  void open();
  // Closing: writes the preferences back to their file, then keeps the
  // stand-in's unsaved documents in the settings folder's "unsaved-documents"
  // (unless the operator chose not to at the quit's question) and says so
  // in one message.
  void close();

  // Asked when the main window is about to close: true when the program may
  // quit. With unsaved documents in the stand-in, a person is asked whether
  // to save them (save, the default, keeps them all as close() says; don't
  // save; cancel, which keeps the program running); without a person (the
  // unattended run's quit, SIGTERM, PLAKATO_NONINTERACTIVE=1) nothing is
  // asked and only those whose work exists nowhere else are kept (something
  // placed, not exported as it is: standin/document/keptdocuments.h); the
  // message of close() names the others.
  bool confirmQuit();
  // Closes the main window for a quit that no person asked for (SIGTERM).
  void quitWithoutPerson();
  // An exception escaped the work an event started (app/guardedapplication.h:
  // escaped, null for one that is no std::exception): the program ends in
  // order, with status 1, never by an abort. What the program holds of
  // opened files and the memory set aside for this (common/memoryreserve.h)
  // are let go, the program is marked as ending (common/termination.h: work
  // still under way gives up), the reason is told ("メモリが足りないため、
  // プログラムを終了します。" for memory that ran out, else
  // "予期しないエラーが起きたため、プログラムを終了します。" and what was
  // thrown; on standard error when even that cannot be shown), and the
  // application quits as without a person: the lists and the preferences
  // written, the stand-in's documents whose work exists nowhere else kept.
  // Called on another thread, it is handed to the main thread. A stop for
  // the program's end (TerminationStop) is no failure: the close that asked
  // for it goes on as it is.
  void endAfterFailure(const std::exception* escaped);
  // True once endAfterFailure() ended the program: it quits with status 1.
  bool endedAfterFailure() const { return endedAfterFailure_; }
  // No person is there to answer: a quit without a person is under way, or
  // the program was asked to end (common/termination.h: SIGTERM, which may
  // come while a person's close asks its question).
  bool personAbsent() const;

  // One document handed to the program (at launch or later): the launch
  // timer is stopped and the document is given to the file list, which adds
  // it off the main thread; the timer is started again once every document
  // given is listed. An empty path is ignored.
  void openDocument(const QString& path);
  // The program was started without documents: no unattended run from now on.
  void launchedWithoutDocuments();
  // The main window's launch timer ran out: the unattended run is asked for
  // when the start-up preference is on and the program was launched with
  // documents. A quit that run asks for has no person to ask. While
  // documents are still being added, the run waits: the timer is started
  // again once they are all listed. With the test seam
  // PLAKATO_UNATTENDED_HOLD it waits for its file (unattendedRunHeld()).
  void launchTimerFired();
  // How often the unattended run was asked for.
  int unattendedRunRequests() const { return unattendedRunRequests_; }
  // The documents of the launch: one openDocument() each, or, when there are
  // none, launchedWithoutDocuments().
  void receiveLaunchDocuments(const QStringList& documents);

  // The menu commands.
  void showAboutBox();
  StartupSettingsSheet* showStartupSettings();
  StartupSettingsSheet* startupSettingsSheet() const;

  StartupPreferences preferences() const { return preferences_; }
  void setPreferences(const StartupPreferences& preferences) { preferences_ = preferences; }
  // The preferences file, once opening has located it; empty before.
  QString preferencesPath() const { return preferencesPath_; }
  // True after a launch without documents.
  bool started() const { return started_; }
  // The file name of a newer version, as the update check reports it.
  QString newVersionFile() const { return newVersionFile_; }
  void setNewVersionFile(const QString& name) { newVersionFile_ = name; }

  // The update check (application id, version digits) -> a newer version
  // exists. The update subsystem installs it; without one the answer is
  // "no newer version" and no request is made.
  void setUpdateCheck(std::function<bool(const QString&, const QString&)> check) {
    updateCheck_ = std::move(check);
  }
  // Shows the window that offers the newer version; installed with the update check.
  void setUpdateWindow(std::function<void()> show) { showUpdateWindow_ = std::move(show); }

 signals:
  // The unattended run is to start (see launchTimerFired()).
  void unattendedRunRequested();
  // The main window is closing for a quit that no person asked for (SIGTERM
  // or SIGINT, the unattended run's quit), before the lists are written:
  // from now until the program has ended nothing may wait for a person, so
  // what the ending says goes where nobody has to press OK (runApplication()
  // sends it to standard error).
  void endingWithoutPerson();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void readOrCreatePreferences();
  void writePreferences();
  void keepLayoutDocuments();
  void probeLayoutApplication();
  void runUpdateCheck();
  QStringList templateNames() const;
  // The test seam PLAKATO_UNATTENDED_HOLD (common/environment.h): true while
  // its file is missing; the run is then looked at again shortly.
  bool unattendedRunHeld();

  LayoutSession& session_;
  OpenedSources& sources_;
  // The file list's page counter over the session, handed to the workspace.
  std::unique_ptr<StandardPageCounter> pageCounter_;
  MainMenuBar* menuBar_ = nullptr;
  std::unique_ptr<Workspace> workspace_;
  QPointer<MainWindow> mainWindow_;
  QPointer<WindowRunControl> runControl_;
  QPointer<StartupSettingsSheet> sheet_;
  StartupPreferences preferences_;
  QString preferencesPath_;
  QString newVersionFile_;
  bool started_ = false;
  // The launch timer is to start once the documents being added are listed.
  bool launchTimerAfterAdding_ = false;
  int unattendedRunRequests_ = 0;
  // The unattended run held by PLAKATO_UNATTENDED_HOLD: the next look, and
  // whether the hold was told since the last document came.
  QTimer holdLook_;
  bool holdTold_ = false;
  // The preferences file could not be read at opening and could not be kept
  // aside either: it is the only copy of what it holds and is not replaced.
  bool keepUnreadableFile_ = false;
  std::function<bool(const QString&, const QString&)> updateCheck_;
  std::function<void()> showUpdateWindow_;
  // The stand-in's documents, their window and the export it draws with.
  standin::Application* layoutDocuments_ = nullptr;
  std::unique_ptr<standin::PdfExporter> layoutExporter_;
  QPointer<DocumentWindow> documentWindow_;
  // What the quit keeps of the unsaved layout documents; nothing once the
  // operator said "don't save".
  std::optional<standin::KeepChoice> keepAtQuit_ = standin::KeepChoice::Every;
  int quitsWithoutPerson_ = 0;       // > 0 while a quit would find nobody to ask
  bool endedAfterFailure_ = false;
};

}  // namespace plakato
