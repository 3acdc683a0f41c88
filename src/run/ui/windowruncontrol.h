#pragma once
// The run control as the main window wires it: the run button "貼込", the
// PDF export switch and its button "PDF書出し" with the output settings sheet,
// and the unattended run that the launch timer asks for.
//
// The main window makes one when it is built; it lives as the window's child.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "common/jobsettings.h"
#include "engines/engine.h"
#include "run/runcontrol.h"
#include "run/unattendedrun.h"

namespace plakato {

class LayoutScripts;
class MainWindow;
class OutputSettingsSheet;

class WindowRunControl : public QObject {
  Q_OBJECT

 public:
  // Connects the window's run button, export switch and "PDF書出し", and
  // installs itself as the window's unattended-run hook.
  explicit WindowRunControl(MainWindow* window);
  ~WindowRunControl() override;

  // The page-layout application the runs and the output settings sheet talk
  // to: by default the program's own (LayoutSession::instance()); tests put a
  // recording one in (not owned; nullptr goes back to the default).
  void setLayoutScripts(LayoutScripts* layout) { layoutOverride_ = layout; }
  LayoutScripts& layout();
  // The engines the runs choose from: by default the program's own
  // (standardEngines()); tests put their own table in (not owned; nullptr
  // goes back to the default).
  void setEngines(const EngineTable* engines) { enginesOverride_ = engines; }

  // The press of "貼込": one run of the window's job, ending with its one
  // message. Ignored while an imposition runs.
  void runButtonPressed();
  // The export switch's change handler: on enables "PDF書出し" and shows the
  // output settings sheet; off disables "PDF書出し" and does nothing else.
  void exportSwitchChanged(bool on);
  // "PDF書出し": shows the output settings sheet (the open one, or a new one
  // holding the window's output settings).
  OutputSettingsSheet* showOutputSettings();

  // The unattended run (the launch timer fired with the preference on): find
  // the start-up template, load it, look the layout application up, run, and
  // quit afterwards when the preferences say so. While an imposition is still
  // running the launch timer is started again instead, so the run follows it.
  void startUnattendedRun();

  // The button "テンプレート" opens the template manager with a fresh copy of
  // the window's templates. The manager is installed here when it exists;
  // until then the button does nothing.
  void setTemplateManagerOpener(std::function<void()> open) { openTemplateManager_ = std::move(open); }
  void templateButtonPressed();

  // The report of the last run (tests and the unattended run read it).
  const RunReport& lastReport() const { return lastReport_; }

 signals:
  // After every run that reached its outcome message, with the report.
  void runFinished(const plakato::RunReport& report);

 private:
  RunReport runWindowJob(RunStart start);
  void copyBackAddedRows(const Job& job, int rowsBefore);

  MainWindow* window_;
  LayoutScripts* layoutOverride_ = nullptr;
  std::unique_ptr<LayoutScripts> ownLayout_;
  const EngineTable* enginesOverride_ = nullptr;
  std::function<void()> openTemplateManager_;
  RunReport lastReport_;
};

}  // namespace plakato
