#include "run/ui/windowruncontrol.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/application.h"
#include "engines/dispatcher.h"
#include "engines/ui/imposerun.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "run/ui/outputsettingssheet.h"
#include "run/ui/templateload.h"

namespace plakato {

WindowRunControl::WindowRunControl(MainWindow* window) : QObject(window), window_(window) {
  connect(window->runButton(), &QPushButton::clicked, this, &WindowRunControl::runButtonPressed);
  // Every change of the switch, by a click or by code, runs the handler.
  connect(window->exportPdfCheck(), &QCheckBox::toggled, this, &WindowRunControl::exportSwitchChanged);
  connect(window->exportSettingsButton(), &QPushButton::clicked, this,
          [this] { showOutputSettings(); });
  connect(window->templateButton(), &QPushButton::clicked, this, &WindowRunControl::templateButtonPressed);
  window->setUnattendedRunHook([this] { startUnattendedRun(); });
}

void WindowRunControl::templateButtonPressed() {
  if (openTemplateManager_) openTemplateManager_();
}

WindowRunControl::~WindowRunControl() = default;

LayoutScripts& WindowRunControl::layout() {
  if (layoutOverride_) return *layoutOverride_;
  if (!ownLayout_) ownLayout_ = std::make_unique<LayoutApplication>(LayoutSession::instance());
  return *ownLayout_;
}

// ---------------------------------------------------------------------------
// The export switch and its sheet

void WindowRunControl::exportSwitchChanged(bool on) {
  window_->exportSettingsButton()->setEnabled(on);
  if (on) showOutputSettings();
}

OutputSettingsSheet* WindowRunControl::showOutputSettings() {
  const bool opening = OutputSettingsSheet::liveSheet(window_) == nullptr;
  const QList<FileListRow> rows = window_->fileListRows();
  std::optional<QString> firstFileName;
  if (!rows.isEmpty()) firstFileName = rows.first().name;
  OutputSettingsSheet* sheet =
      OutputSettingsSheet::showSheet(window_, window_->outputSettings, firstFileName, layout());
  if (opening) {  // a sheet that was open already is connected
    connect(sheet, &OutputSettingsSheet::stored, this,
            [this](const OutputSettings& settings) { window_->outputSettings = settings; });
    connect(sheet, &OutputSettingsSheet::cancelled, this, [this](bool incomplete) {
      // Unchecking runs the switch's handler, which disables "PDF書出し".
      if (incomplete) window_->exportPdfCheck()->setChecked(false);
    });
  }
  return sheet;
}

// ---------------------------------------------------------------------------
// Runs

void WindowRunControl::runButtonPressed() {
  if (isImpositionRunning()) return;
  runWindowJob(RunStart::RunButton);
}

RunReport WindowRunControl::runWindowJob(RunStart start) {
  // The job is read from the controls now. The progress window keeps the
  // operator away from them until the imposition has ended, so the export
  // switch and the output settings read here are also those after it.
  Job job = window_->job();
  RunSteps steps;
  steps.impose = [this](const Job& j) {
    const EngineResult result =
        runImposition(window_, j, layout(), enginesOverride_ ? *enginesOverride_ : standardEngines());
    Job after = j;
    after.rows += result.addedRows;
    copyBackAddedRows(after, int(j.rows.size()));
    return result;
  };
  lastReport_ = runJob(start, job, LayoutSession::instance().applicationName(), layout(), steps);
  emit runFinished(lastReport_);
  return lastReport_;
}

// Engines that pad the list with blank pages append them to the job's rows;
// they belong to the file list for good, as if added by the blank-page command:
// the selection moves to the last new row, which renumbers the list.
void WindowRunControl::copyBackAddedRows(const Job& job, int rowsBefore) {
  if (job.rows.size() <= rowsBefore) return;
  QTreeWidget* list = window_->fileList();
  for (qsizetype i = rowsBefore; i < job.rows.size(); ++i) window_->appendFileListRow(job.rows[i]);
  list->clearSelection();
  QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
  list->setCurrentItem(last);
  last->setSelected(true);
  window_->renumberFileList();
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
  UnattendedRunSteps steps;
  steps.preferences = [] {
    const Application* app = Application::instance();
    return app ? app->preferences() : StartupPreferences{};
  };
  steps.loadTemplate = [this](const Template& t) { loadTemplate(*window_, t, OutputSheetAfterLoad::Close); };
  steps.findApplication = [] { return LayoutSession::instance().findApplication(); };
  steps.runJob = [this] { runWindowJob(RunStart::Unattended); };
  // Closing the main window writes the lists; the program then quits with
  // status 0 and writes the preferences.
  steps.quit = [this] { window_->close(); };
  runUnattended(window_->templates(), steps);
}

}  // namespace plakato
