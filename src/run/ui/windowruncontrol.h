#pragma once
// The run control as the main window uses it: the run button "貼込", the PDF
// export switch and its button "PDF書出し" with the output settings sheet,
// and the unattended run that the launch timer asks for, whose steps it
// carries out (UnattendedRunSteps). It works on the main window, the
// workspace and the layout session it is handed; the start-up code
// (app/windowwiring.h) makes it and connects it to the window's signals.

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

#include "common/jobsettings.h"
#include "engines/engine.h"
#include "run/runcontrol.h"
#include "run/unattendedrun.h"

namespace plakato {

class LayoutScripts;
class LayoutSession;
class MainWindow;
class OutputSettingsSheet;
class Workspace;

class WindowRunControl : public QObject, private UnattendedRunSteps {
  Q_OBJECT

 public:
  // Where the start-up preferences come from, read at each use (the
  // unattended run's template, then its quit flag). Empty: all off.
  using PreferencesSource = std::function<StartupPreferences()>;

  // Works on window, workspace and session (none owned); a child of window.
  WindowRunControl(MainWindow& window, Workspace& workspace, LayoutSession& session,
                   PreferencesSource preferences = {});
  ~WindowRunControl() override;

  // The page-layout application the runs and the output settings sheet talk
  // to: by default the session's; tests put a recording one in (not owned;
  // nullptr goes back to the default).
  void setLayoutScripts(LayoutScripts* layout) { layoutOverride_ = layout; }
  LayoutScripts& layout();
  // The engines the runs choose from: by default the program's own
  // (standardEngines()); tests put their own table in (not owned; nullptr
  // goes back to the default).
  void setEngines(const EngineTable* engines) { enginesOverride_ = engines; }

  // The press of "貼込": one run of the window's job, ending with its one
  // message. Ignored while an imposition runs. While documents are being
  // added the run waits for them: it starts once every document given is
  // listed (or refused), with the job as it stands then.
  void runButtonPressed();
  // The export switch's change: on shows the output settings sheet; off does
  // nothing more (the window has disabled "PDF書出し").
  void exportSwitchChanged(bool on);
  // "PDF書出し": shows the output settings sheet (the open one, or a new one
  // holding the workspace's output settings).
  OutputSettingsSheet* showOutputSettings();

  // The unattended run (the launch timer fired with the preference on): find
  // the start-up template, load it, look the layout application up, run, and
  // quit afterwards when the preferences say so. While an imposition is still
  // running the launch timer is started again instead, so the run follows it.
  void startUnattendedRun();

  // The report of the last run (tests and the unattended run read it).
  const RunReport& lastReport() const { return lastReport_; }
  // The exit status the program ends with when the unattended run closed
  // the main window: 0 after a run, 1 when the run could not start (no
  // template, no layout application, no page in the list).
  int quitStatus() const { return quitStatus_; }

 signals:
  // After every run that reached its outcome message, with the report.
  void runFinished(const plakato::RunReport& report);

 private:
  RunReport runWindowJob();
  void appendAddedRows(const QList<FileListRow>& added);

  // The unattended run's steps.
  StartupPreferences startupPreferences() override;
  void loadStartupTemplate(const Template& t) override;
  bool findLayoutApplication() override;
  bool runUnattendedJob() override;
  void quit() override;
  bool personAtScreen() override;
  void quitWithFailure() override;

  MainWindow* window_;
  Workspace* workspace_;
  LayoutSession& session_;
  PreferencesSource preferences_;
  QElapsedTimer unattendedClock_;  // from the unattended run's start, for PLAKATO_RUN_TIMING
  LayoutScripts* layoutOverride_ = nullptr;
  std::unique_ptr<LayoutScripts> ownLayout_;
  const EngineTable* enginesOverride_ = nullptr;
  RunReport lastReport_;
  int quitStatus_ = 0;
  bool runAfterAdding_ = false;  // a press waits for the documents being added
};

}  // namespace plakato
