#include "diagrams/ui/previewredraw.h"

#include <exception>

#include "common/dialogs.h"
#include "common/pictures.h"
#include "diagrams/preview.h"
#include "mainwindow/mainwindow.h"
#include "workspace/workspace.h"

namespace plakato {

namespace {

// The setting a diagram lowers.
QString& loweredSetting(JobSettings& settings, diagrams::SettingField field) {
  switch (field) {
    case diagrams::SettingField::PageWidth: return settings.pageWidthMm;
    case diagrams::SettingField::ContactColumns: return settings.contactColumns;
    case diagrams::SettingField::ContactRows: return settings.contactRows;
    case diagrams::SettingField::MultiUpColumns: return settings.multiUpColumns;
    case diagrams::SettingField::MultiUpRows: return settings.multiUpRows;
    case diagrams::SettingField::TwoUpGap: return settings.twoUpGapMm;
  }
  Q_UNREACHABLE();
}

}  // namespace

PreviewRedraw::PreviewRedraw(MainWindow& window, Workspace& workspace)
    : QObject(&window), window_(window), workspace_(workspace) {}

void PreviewRedraw::redraw() {
  if (drawing_) {
    requestedWhileDrawing_ = true;
    return;
  }
  drawing_ = true;
  do {
    requestedWhileDrawing_ = false;
    drawOnce();
  } while (requestedWhileDrawing_);
  drawing_ = false;
}

void PreviewRedraw::drawOnce() {
  diagrams::PreviewInput input;
  input.settings = workspace_.settings();
  const FileListModel& files = workspace_.files();
  input.listRows = files.count();
  input.filePreview = window_.filePreviewOn();
  const int selected = window_.firstSelectedFileListRow();
  if (selected >= 0 && selected < files.count()) input.selectedRow = files.row(selected);
  input.canvasSize = window_.previewCanvasSize();
  input.sources = &workspace_.openedSources();

  diagrams::PreviewOutcome outcome;
  try {
    outcome = diagrams::drawPreview(input, workspace_.sheet);
  } catch (const std::exception&) {
    // A drawing or a reading that failed (an allocation, above all) shows
    // the failure picture; the labels stay as they were, and the next
    // request draws again.
    outcome = diagrams::PreviewOutcome();
    outcome.area.picture = pictures::NoImage();
  }
  for (const diagrams::Correction& step : outcome.corrections) {
    if (step.kind == diagrams::Correction::Kind::Write) {
      workspace_.editSettings([&step](JobSettings& s) { loweredSetting(s, step.field) = step.text; });
    } else {
      dialogs().message(step.text);
    }
  }
  window_.showPreviewArea(outcome.area);
}

}  // namespace plakato
