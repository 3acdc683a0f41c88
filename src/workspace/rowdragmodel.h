#pragma once
// A table model whose rows the operator moves by dragging them inside their
// own list. The model hands out its own mime data for the rows dragged (the
// rows' indexes, marked with this model and this process) and moves them
// itself when they are dropped on the same model; rows of another list or
// any other data are never taken.
//
// Qt's views then ask the model to remove the dragged rows (removeRows());
// the base class's answer, refusing, is kept on purpose, since the rows have
// already moved. A derived model therefore removes rows by a method of its
// own and never overrides removeRows().

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace plakato {

class RowDragModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  // The dragged rows go, in their list order, before the row that was at row
  // (below the last for -1).
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 protected:
  // mimeType names the kind of rows; lists of one kind still never take
  // each other's rows.
  RowDragModel(const QString& mimeType, QObject* parent);

  // Puts the stored rows in a new order: newOrder[i] is the old index of the
  // row that ends at i. Called between the layout signals; the base moves
  // the views' persistent indexes (selection, current row) with the rows.
  virtual void reorderRows(const QList<int>& newOrder) = 0;

  // Moves the rows at sortedRows (ascending, valid) so that they stand, in
  // their order, before the row that was at before (0 … rowCount()).
  void moveRowsBefore(const QList<int>& sortedRows, int before);

 private:
  QList<int> draggedRows(const QMimeData* data) const;

  QString mimeType_;
};

// Applies newOrder (as RowDragModel::reorderRows() gets it) to rows.
template <typename Row>
void reorderList(QList<Row>& rows, const QList<int>& newOrder) {
  QList<Row> reordered;
  reordered.reserve(rows.size());
  for (int from : newOrder) reordered.append(std::move(rows[from]));
  rows = std::move(reordered);
}

}  // namespace plakato
