#include "diagrams/ui/previewredraw.h"

#include "common/dialogs.h"
#include "diagrams/preview.h"
#include "mainwindow/mainwindow.h"
#include "workspace/workspace.h"

namespace plakato {

PreviewRedraw::PreviewRedraw(MainWindow& window, Workspace& workspace)
    : QObject(&window), window_(window), workspace_(workspace) {}

void PreviewRedraw::redraw() {
  if (drawing_) {
    requestedWhileDrawing_ = true;
    return;
  }
  drawing_ = true;
  // A redraw's own writes settle in one more pass at most (the gap it writes
  // as "0" draws the same picture again); a few passes bound the rest.
  for (int pass = 0; pass < 3; ++pass) {
    requestedWhileDrawing_ = false;
    drawOnce();
    if (!requestedWhileDrawing_) break;
  }
  drawing_ = false;
}

void PreviewRedraw::drawOnce() {
  diagrams::PreviewInput input;
  input.settings = window_.jobSettings();
  const FileListModel& files = workspace_.files();
  input.listRows = files.count();
  input.filePreview = window_.filePreviewOn();
  const int selected = window_.firstSelectedFileListRow();
  if (selected >= 0 && selected < files.count()) input.selectedRow = files.row(selected);
  input.canvasSize = window_.previewCanvasSize();

  const diagrams::PreviewOutcome outcome = diagrams::drawPreview(input, workspace_.sheet);
  for (const diagrams::Correction& step : outcome.corrections) {
    if (step.kind == diagrams::Correction::Kind::Write) {
      window_.writeSettingField(step.field, step.text);
    } else {
      dialogs().message(step.text);
    }
  }
  window_.showPreviewArea(outcome.area);
}

}  // namespace plakato
