#pragma once
// The list of the size list editor and of the template manager: rows of 20
// pixels in a 14-pixel font, striped by row index (light cyan on rows 0, 2,
// 4 …, white on the others, the selected row's text white), one row selected
// at most, rows moved by dragging them inside the list, columns of fixed
// width. A double-click edits the cell under the pointer in place when its
// column is editable; the typed text becomes the cell's text when the edit
// ends.
//
// The windows' buttons first take the text of an edit still open
// (commitOpenEdit()), so what the operator typed is never lost by pressing a
// button.

#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

namespace plakato {

class EditorList : public QTreeView {
  Q_OBJECT

 public:
  explicit EditorList(QWidget* parent = nullptr);
  using QTreeView::edit;

  // Shows model's rows under headings (one per column, in column order),
  // each column as wide as widths gives (0: hidden).
  void showModel(QAbstractItemModel* model, const QStringList& headings, const QList<int>& widths);

  // Ends an edit still open: the typed text becomes the cell's text.
  void commitOpenEdit();
  // Starts editing the cell at index at once, as a double-click would.
  void editCell(const QModelIndex& index);
  // The cell being edited; invalid when no edit is open.
  QModelIndex cellBeingEdited() const { return editing_; }
  // The row of the selected row; -1 with none.
  int selectedRow() const;
  // Leaves no row selected and none current: after a row is deleted, no
  // other row stands ready for the next delete.
  void selectNone();

 signals:
  // An in-place edit of the cell at index has ended, its text stored or
  // left as it was (Escape).
  void editEnded(const QModelIndex& index);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  QPersistentModelIndex editing_;
};

}  // namespace plakato
