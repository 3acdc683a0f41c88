/*
 * Sets a tree view up as a flat list with one selectable row, rows moved by dragging inside it and
 * fixed-width columns, and shows a model through a proxy that replaces only its horizontal display
 * headings. It also tracks the one cell whose in-place editor is open. edit() records that cell in
 * editing_, and closeEditor() clears it before Qt closes the editor, then emits editEnded for the
 * cell that closed. commitOpenEdit() uses editing_ to find the open editor and write its text into
 * the model before a button acts.
 */
#include "templates/ui/editorlist.h"

#include <QHeaderView>
#include <QIdentityProxyModel>

#include "common/ui/stripedlist.h"
#include "common/ui/uifont.h"

namespace plakato {

namespace {

// The delegate's height for every row; with uniform row heights the view lays rows out without
// measuring each one.
constexpr int kRowHeight = 20;

// The model as it is, under the list's own headings.
class HeadingsProxy : public QIdentityProxyModel {
 public:
  HeadingsProxy(const QStringList& headings, QObject* parent) : QIdentityProxyModel(parent), headings_(headings) {}
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // headings_.value() gives an empty string for a section past the list's end, so fewer headings
    // than columns leave the rest blank.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headings_.value(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

 private:
  QStringList headings_;
};

}  // namespace

EditorList::EditorList(QWidget* parent) : QTreeView(parent) {
  setFont(uiFont(14));
  setItemDelegate(new FixedRowHeightDelegate(kRowHeight, this));
  stripeList(this, QColor(0xDD, 0xFF, 0xFF));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::DoubleClicked);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* heading = header();
  heading->setSectionsMovable(false);
  heading->setSectionResizeMode(QHeaderView::Fixed);
  heading->setSectionsClickable(false);
  heading->setSortIndicatorShown(false);
  heading->setStretchLastSection(false);
}

void EditorList::showModel(QAbstractItemModel* model, const QStringList& headings, const QList<int>& widths) {
  // The proxy is parented to the list; the source model stays the caller's.
  auto* proxy = new HeadingsProxy(headings, this);
  proxy->setSourceModel(model);
  setModel(proxy);
  // Columns past the end of widths keep Qt's width and stay shown; {470, 0, 0} shows column 0 and
  // hides columns 1 and 2.
  for (int column = 0; column < widths.size(); ++column) {
    setColumnWidth(column, widths[column]);
    setColumnHidden(column, widths[column] == 0);
  }
}

void EditorList::commitOpenEdit() {
  // With no edit open, or when the edited row has gone and the persistent index is invalid,
  // nothing happens.
  if (!editing_.isValid()) return;
  QWidget* editor = indexWidget(editing_);
  if (!editor) return;
  // Committing first writes the editor's text to the model, and closing without it would drop the
  // typing; the close goes through the override below, so editEnded follows.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void EditorList::editCell(const QModelIndex& index) {
  // An edit already open is committed first, so starting a new one never discards it.
  commitOpenEdit();
  scrollTo(index);
  edit(index);
}

int EditorList::selectedRow() const {
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
  // With single selection of whole rows, at most one row is selected, so the first entry is the
  // only one.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void EditorList::selectNone() {
  if (QItemSelectionModel* selection = selectionModel()) selection->clear();
}

bool EditorList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool started = QTreeView::edit(index, trigger, event);
  // editing_ is set only when the view is now in EditingState, not on the returned flag alone.
  if (started && state() == EditingState) editing_ = index;
  return started;
}

void EditorList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Copied and cleared before Qt closes the editor, so an editor opened during the close keeps the
  // cell it records.
  const QPersistentModelIndex ended = editing_;
  editing_ = QPersistentModelIndex();
  // May open the editor of the next cell (Tab), which records its own cell.
  QTreeView::closeEditor(editor, hint);
  // ended is persistent, so it turns invalid if its row was removed meanwhile, and then no signal
  // goes out.
  if (ended.isValid()) emit editEnded(ended);
}

}  // namespace plakato
