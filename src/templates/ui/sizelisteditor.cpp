/*
 * Joins an EditorList to a PaperSizeModel working copy that open() loads and done() hands back.
 * Each button first calls commitOpenEdit(), so typed text reaches sizes_ before the list changes
 * or is emitted. Two rules run on notifications. editEnded() limits height and width cells after
 * their edit closes. sizeCellChanged() keeps at most one default tick by reacting to dataChanged
 * on a single default cell.
 */
#include "templates/ui/sizelisteditor.h"

#include <QPushButton>

#include "common/numbers.h"
#include "common/pictures.h"
#include "common/ui/uifont.h"
#include "common/fieldarithmetic.h"
#include "templates/ui/editorlist.h"
#include "ui_sizelisteditor.h"

namespace plakato {

QString limitEditedPaperSize(const QString& text) {
  // A text is replaced only when its number is above the maximum; for any other text the same
  // string comes back unchanged.
  return readNumber(text) > kSheetSizeMaximumMm ? formatNumber(kSheetSizeMaximumMm) : text;
}

SizeListEditor::SizeListEditor(QWidget* mainWindow)
    : EditorWindow(mainWindow), ui_(std::make_unique<Ui::SizeListEditor>()) {
  ui_->setupUi(this);
  ui_->addButton->setIcon(pictures::icon(QStringLiteral("newlist")));
  ui_->removeButton->setIcon(pictures::icon(QStringLiteral("deletelist")));
  // Headings and widths line up by position with model columns 0 to 3; no width is 0, so all four
  // show.
  ui_->sizeList->showModel(&sizes_, {QStringLiteral("名称"), QStringLiteral("縦幅"), QStringLiteral("横幅"),
                                     QStringLiteral("初期")},
                           {220, 100, 100, 50});
  fitCaptionsToWidth(this);

  connect(ui_->addButton, &QPushButton::clicked, this, &SizeListEditor::addSize);
  connect(ui_->removeButton, &QPushButton::clicked, this, &SizeListEditor::removeSelectedSize);
  connect(ui_->doneButton, &QPushButton::clicked, this, &SizeListEditor::done);
  connect(ui_->sizeList, &EditorList::editEnded, this, &SizeListEditor::editEnded);
  connect(&sizes_, &QAbstractItemModel::dataChanged, this, &SizeListEditor::sizeCellChanged);
}

SizeListEditor::~SizeListEditor() = default;

EditorList* SizeListEditor::sizeList() const { return ui_->sizeList; }
QPushButton* SizeListEditor::addButton() const { return ui_->addButton; }
QPushButton* SizeListEditor::removeButton() const { return ui_->removeButton; }
QPushButton* SizeListEditor::doneButton() const { return ui_->doneButton; }

void SizeListEditor::open(const QList<PaperSize>& sizes) {
  // An editor already on screen keeps its edits; sizes is loaded only when the editor was hidden.
  if (bringToFrontIfShown()) return;
  sizes_.setSizes(sizes);
  showInFront();
}

void SizeListEditor::addSize() {
  ui_->sizeList->commitOpenEdit();
  sizes_.append(PaperSize{QStringLiteral("新規登録"), QString(), QString(), false});
  // The index is taken from the list's own model, the proxy, because the view edits proxy indexes;
  // the new row is the last.
  ui_->sizeList->editCell(ui_->sizeList->model()->index(sizes_.count() - 1, PaperSizeModel::NameColumn));
}

void SizeListEditor::removeSelectedSize() {
  ui_->sizeList->commitOpenEdit();
  sizes_.remove(ui_->sizeList->selectedRow());
  // With the selection cleared, a second press does not delete the neighbouring row.
  ui_->sizeList->selectNone();
}

void SizeListEditor::done() {
  ui_->sizeList->commitOpenEdit();
  // The main window takes the list and chooses its default size; with no
  // size left that choice asks for the editor again, which is on screen
  // still and only comes to the front. Hidden last.
  emit finished(sizes_.sizes());
  hide();
}

// Heights and widths have an upper limit, applied when their edit ends.
void SizeListEditor::editEnded(const QModelIndex& index) {
  const int column = index.column();
  if (column != PaperSizeModel::HeightColumn && column != PaperSizeModel::WidthColumn) return;
  // index comes from the view's proxy; the same row and column in sizes_ address the source cell,
  // which the identity proxy maps one to one.
  const QModelIndex cell = sizes_.index(index.row(), column);
  const QString text = sizes_.data(cell).toString();
  const QString limited = limitEditedPaperSize(text);
  // Written only when the limit changed the text, so an edit within range raises no second
  // dataChanged.
  if (limited != text) sizes_.setData(cell, limited);
}

// A tick in one "初期" box clears every other; clearing a tick leaves none.
void SizeListEditor::sizeCellChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  // Only a change confined to one cell of the default column counts; changes spanning rows or
  // other columns are ignored.
  if (topLeft.row() != bottomRight.row() || topLeft.column() != PaperSizeModel::DefaultColumn ||
      bottomRight.column() != PaperSizeModel::DefaultColumn) {
    return;
  }
  const int ticked = topLeft.row();
  // An unticked box needs nothing, which also ends the chain: each untick below raises
  // dataChanged, comes back here and returns at this check.
  if (!sizes_.size(ticked).isDefault) return;
  for (int row = 0; row < sizes_.count(); ++row) {
    if (row != ticked && sizes_.size(row).isDefault) {
      sizes_.setData(sizes_.index(row, PaperSizeModel::DefaultColumn), int(Qt::Unchecked), Qt::CheckStateRole);
    }
  }
}

}  // namespace plakato
