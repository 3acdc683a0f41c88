/*
 * Lets a table's rows be reordered by dragging within the same model, and nowhere else. mimeData()
 * packs the dragged row numbers behind the process id and this model's address. draggedRows()
 * unpacks them and rejects anything not made by this model in this process, or naming rows out of
 * range. dropMimeData() hands the rows to moveRowsBefore(), which builds the new order, lets the
 * derived class rearrange its storage through reorderRows(), and remaps persistent indexes between
 * the layout signals.
 */
#include "workspace/rowdragmodel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

namespace plakato {

RowDragModel::RowDragModel(const QString& mimeType, QObject* parent)
    : QAbstractTableModel(parent), mimeType_(mimeType) {}

Qt::DropActions RowDragModel::supportedDragActions() const { return Qt::MoveAction; }

Qt::DropActions RowDragModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList RowDragModel::mimeTypes() const { return {mimeType_}; }

// The dragged rows, in list order, marked with this model so that they are
// never dropped on another list.
QMimeData* RowDragModel::mimeData(const QModelIndexList& indexes) const {
  QList<int> dragged;
  for (const QModelIndex& index : indexes) {
    if (index.isValid() && index.model() == this) dragged << index.row();
  }
  std::sort(dragged.begin(), dragged.end());
  dragged.erase(std::unique(dragged.begin(), dragged.end()), dragged.end());
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // The process id and model address together keep a drag from another process, or from another
  // model with the same mime type, from being taken here.
  stream << qint64(QCoreApplication::applicationPid()) << quint64(reinterpret_cast<quintptr>(this)) << dragged;
  auto* mime = new QMimeData;
  mime->setData(mimeType_, bytes);
  return mime;
}

QList<int> RowDragModel::draggedRows(const QMimeData* data) const {
  if (!data || !data->hasFormat(mimeType_)) return {};
  QDataStream stream(data->data(mimeType_));
  qint64 pid = 0;
  quint64 model = 0;
  QList<int> dragged;
  stream >> pid >> model >> dragged;
  if (stream.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid() ||
      model != quint64(reinterpret_cast<quintptr>(this))) {
    return {};
  }
  const int total = rowCount();
  for (int row : dragged) {
    // One row out of range refuses the whole drop.
    if (row < 0 || row >= total) return {};
  }
  return dragged;
}

bool RowDragModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                   const QModelIndex& parent) const {
  return action == Qt::MoveAction && !parent.isValid() && !draggedRows(data).isEmpty();
}

bool RowDragModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  const int total = rowCount();
  // A row of -1, or one past the end, puts the block after the last row.
  moveRowsBefore(draggedRows(data), row < 0 || row > total ? total : row);
  return true;
}

void RowDragModel::moveRowsBefore(const QList<int>& sortedRows, int before) {
  const int total = rowCount();
  QList<bool> moving(total, false);
  int movingAbove = 0;
  for (int row : sortedRows) {
    moving[row] = true;
    if (row < before) ++movingAbove;
  }
  // Moving rows 1 and 3 before row 4 of six: both lie above it, so the block starts at 2 among the
  // staying rows 0, 2, 4, 5, giving the order 0, 2, 1, 3, 4, 5.
  const int target = before - movingAbove;  // where the block starts among the rows that stay

  // newOrder[i] is the old index of the row that ends at i.
  QList<int> newOrder;
  newOrder.reserve(total);
  for (int i = 0; i < total; ++i) {
    if (!moving[i]) newOrder << i;
  }
  newOrder.insert(target, sortedRows.size(), 0);
  std::copy(sortedRows.cbegin(), sortedRows.cend(), newOrder.begin() + target);

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  reorderRows(newOrder);
  QList<int> newRowOf(total);
  // Inverts newOrder so that each persistent index, selection and current row included, follows
  // its row to its new place.
  for (int i = 0; i < total; ++i) newRowOf[newOrder[i]] = i;
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) to << this->index(newRowOf[index.row()], index.column());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace plakato
