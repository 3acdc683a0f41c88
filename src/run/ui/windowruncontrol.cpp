#include "run/ui/windowruncontrol.h"

#include <QTimer>
#include <cstdio>

#include "common/environment.h"
#include "common/memorylimits.h"
#include "common/memoryreserve.h"
#include "engines/dispatcher.h"
#include "engines/ui/imposerun.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "run/ui/outputsettingssheet.h"
#include "run/ui/templateload.h"
#include "workspace/workspace.h"

namespace plakato {

WindowRunControl::WindowRunControl(MainWindow& window, Workspace& workspace, LayoutSession& session,
                                   PreferencesSource preferences)
    : QObject(&window),
      window_(&window),
      workspace_(&workspace),
      session_(session),
      preferences_(std::move(preferences)) {}

WindowRunControl::~WindowRunControl() = default;

LayoutScripts& WindowRunControl::layout() {
  if (layoutOverride_) return *layoutOverride_;
  if (!ownLayout_) ownLayout_ = std::make_unique<LayoutApplication>(session_);
  return *ownLayout_;
}

// ---------------------------------------------------------------------------
// The export switch and its sheet

void WindowRunControl::exportSwitchChanged(bool on) {
  if (on) showOutputSettings();
}

OutputSettingsSheet* WindowRunControl::showOutputSettings() {
  const bool opening = OutputSettingsSheet::liveSheet(window_) == nullptr;
  const FileListModel& files = workspace_->files();
  std::optional<QString> firstFileName;
  if (files.count() > 0) firstFileName = files.row(0).name;
  OutputSettingsSheet* sheet =
      OutputSettingsSheet::showSheet(window_, workspace_->settings().outputSettings, firstFileName, layout());
  if (opening) {  // a sheet that was open already is connected
    connect(sheet, &OutputSettingsSheet::stored, this,
            [this](const OutputSettings& settings) { workspace_->setOutputSettings(settings); });
    connect(sheet, &OutputSettingsSheet::cancelled, this, [this](bool incomplete) {
      // The export switch goes off; the window shows it with "PDF書出し" disabled.
      if (incomplete) workspace_->editSettings([](JobSettings& s) { s.exportPdf = false; });
    });
  }
  return sheet;
}

// ---------------------------------------------------------------------------
// Runs

void WindowRunControl::runButtonPressed() {
  if (isImpositionRunning()) return;
  if (workspace_->addingDocuments()) {
    // Pages are still being counted: the run follows once every document
    // given is listed, on the list as it then stands. A second press while
    // it waits asks for no second run.
    if (runAfterAdding_) return;
    runAfterAdding_ = true;
    workspace_->whenDocumentsAdded(this, [this] {
      runAfterAdding_ = false;
      if (!isImpositionRunning()) runWindowJob();
    });
    return;
  }
  runWindowJob();
}

RunReport WindowRunControl::runWindowJob() {
  // The job is read from the workspace now. The progress window keeps the
  // operator away from it until the imposition has ended, so the export
  // switch and the output settings read here are also those after it.
  Job job{workspace_->settings(), workspace_->files().rows()};
  RunSteps steps;
  // What the memory check reckons the run's need from: the sources as the
  // list measured them, and which of their readings the program holds.
  steps.sourceCosts = workspace_->files().sourceCosts();
  steps.readingHeld = [this](const QString& path) { return workspace_->holdsReading(path); };
  steps.impose = [this](const Job& j) {
    const EngineResult result =
        runImposition(window_, j, layout(), enginesOverride_ ? *enginesOverride_ : standardEngines());
    appendAddedRows(result.addedRows);
    return result;
  };
  lastReport_ = runJob(job, session_.applicationName(), layout(), steps);
  // A run that ran out of memory gave the memory set aside for telling it
  // back: set aside again, when there is room, for the next one.
  setMemoryReserveAside();
  emit runFinished(lastReport_);
  return lastReport_;
}

// The rows an engine added (blank pages that pad the list) belong to the file
// list for good, as if added by the blank-page command: the selection moves
// to the last new row, which renumbers the list.
void WindowRunControl::appendAddedRows(const QList<FileListRow>& added) {
  if (added.isEmpty()) return;
  FileListModel& files = workspace_->files();
  files.append(added);
  window_->selectOnlyFileListRow(files.count() - 1);
}

// ---------------------------------------------------------------------------
// The unattended run

void WindowRunControl::startUnattendedRun() {
  if (isImpositionRunning()) {
    // The launch timer fired while a run lasts (its progress window lets
    // timers through): the unattended run follows once that run has ended.
    window_->launchTimer()->start();
    return;
  }
  unattendedClock_.start();
  runUnattended(workspace_->templates().templates(), *this);
}

StartupPreferences WindowRunControl::startupPreferences() {
  return preferences_ ? preferences_() : StartupPreferences{};
}

void WindowRunControl::loadStartupTemplate(const Template& t) {
  loadTemplate(*workspace_, t, window_, OutputSheetAfterLoad::Close);
}

bool WindowRunControl::findLayoutApplication() { return session_.findApplication(); }

bool WindowRunControl::runUnattendedJob() {
  if (runTiming()) {
    // What the run's memory check sets the run against.
    const MemoryFigures held = processMemoryFigures();
    std::fprintf(stderr, "unattended run: %lld kB of address space and %lld kB of data held as it begins\n",
                 static_cast<long long>(held.addressSpaceHeld.value_or(0) / 1024),
                 static_cast<long long>(held.dataHeld.value_or(0) / 1024));
    // And what the check reckons the run needs beyond that.
    const qint64 needed = runMemoryNeed(Job{workspace_->settings(), workspace_->files().rows()},
                                        workspace_->files().sourceCosts(),
                                        [this](const QString& path) { return workspace_->holdsReading(path); });
    std::fprintf(stderr, "unattended run: %lld kB needed, as the memory check reckons it\n",
                 static_cast<long long>(needed / 1024));
  }
  const RunReport report = runWindowJob();
  if (runTiming()) {
    std::fprintf(stderr, "unattended run: %lld ms\n", static_cast<long long>(unattendedClock_.elapsed()));
  }
  return report.started;
}

// Closing the main window writes the lists; the program then quits with
// status 0 and writes the preferences.
void WindowRunControl::quit() {
  quitStatus_ = 0;
  window_->close();
}

bool WindowRunControl::personAtScreen() { return !nonInteractive(); }

void WindowRunControl::quitWithFailure() {
  quitStatus_ = 1;
  window_->close();
}

}  // namespace plakato
