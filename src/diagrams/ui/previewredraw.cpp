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
    : QObject(&window), window_(window), workspace_(workspace), renderer_(&workspace.openedSources()) {
  connect(&renderer_, &diagrams::FilePreviewRenderer::drawn, this, &PreviewRedraw::showDrawnPage);
  drawingShown_.setSingleShot(true);
  drawingShown_.setInterval(kDrawingShownAfterMs);
  connect(&drawingShown_, &QTimer::timeout, this, &PreviewRedraw::showDrawing);
  // The operator's answers about a file hold while the list holds the same
  // rows: a row added or removed (the list cleared) asks anew. Forgotten
  // before the change, so that no redraw the change brings takes an old
  // answer.
  const FileListModel& files = workspace_.files();
  const auto forget = [this] { renderer_.forgetAnswers(); };
  connect(&files, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
  connect(&files, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
  connect(&files, &QAbstractItemModel::modelAboutToBeReset, this, forget);
}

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
  // The page of the file preview is drawn apart; anything else replaces a
  // page still being drawn. The page on show stays while it is the one
  // asked for; another shows as being drawn once it takes a while.
  if (outcome.file) {
    const quint64 asked = renderer_.draw(*outcome.file);
    const bool another = asked != pageAskedFor_;
    pageAskedFor_ = asked;
    askedFor_ = *outcome.file;
    if (onShow_ == askedFor_) {
      drawingShown_.stop();
    } else if (another) {
      drawingShown_.start();
    }
  } else {
    pageAskedFor_ = 0;
    renderer_.cancel();
    drawingShown_.stop();
    onShow_.reset();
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

void PreviewRedraw::showDrawnPage(quint64 request, const diagrams::FilePreview& page) {
  if (request != pageAskedFor_) return;
  pageAskedFor_ = 0;
  drawingShown_.stop();
  onShow_ = askedFor_;
  diagrams::PreviewArea area;
  area.picture = page.picture;
  area.sheetLabel = page.sizeLabel;
  window_.showPreviewArea(area);
}

void PreviewRedraw::showDrawing() {
  if (pageAskedFor_ == 0) return;
  onShow_.reset();
  diagrams::PreviewArea area;
  // Nothing of the page before: the canvas empty, its frame as it was.
  area.picture = QImage(window_.previewCanvasSize(), QImage::Format_ARGB32_Premultiplied);
  area.picture.fill(Qt::transparent);
  area.sheetLabel = kDrawingNote;
  window_.showPreviewArea(area);
}

}  // namespace plakato
