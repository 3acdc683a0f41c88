#include "workspace/filelistmodel.h"

#include <algorithm>

namespace plakato {

namespace {

// The cell of row in column; Row is FileListRow or const FileListRow.
template <typename Row>
auto& field(Row& row, int column) {
  switch (column) {
    case FileListModel::NumberColumn: return row.number;
    case FileListModel::NameColumn: return row.name;
    case FileListModel::PageColumn: return row.page;
    default: return row.path;
  }
}

}  // namespace

FileListModel::FileListModel(QObject* parent)
    : RowDragModel(QStringLiteral("application/x-plakato-file-list-rows"), parent) {}

void FileListModel::insert(int position, const QList<FileListRow>& rows) {
  if (rows.isEmpty()) return;
  position = std::clamp(position, 0, count());
  beginInsertRows(QModelIndex(), position, position + int(rows.size()) - 1);
  rows_.insert(position, rows.size(), FileListRow{});
  std::copy(rows.cbegin(), rows.cend(), rows_.begin() + position);
  endInsertRows();
}

void FileListModel::move(int from, int to) {
  if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
  // Qt counts the destination before the move: the row goes before
  // destination, which lies one further down when moving down.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  rows_.move(from, to);
  endMoveRows();
}

void FileListModel::remove(QList<int> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  while (!indexes.isEmpty() && indexes.first() < 0) indexes.removeFirst();
  while (!indexes.isEmpty() && indexes.last() >= count()) indexes.removeLast();
  if (indexes.isEmpty()) return;
  const int first = indexes.first();
  const int last = indexes.last();
  if (last - first + 1 == indexes.size()) {
    beginRemoveRows(QModelIndex(), first, last);
    rows_.remove(first, last - first + 1);
    endRemoveRows();
    return;
  }
  // Scattered rows go in one pass, which stays quick on a list of many
  // thousands of rows.
  beginResetModel();
  QList<FileListRow> kept;
  kept.reserve(rows_.size() - indexes.size());
  qsizetype next = 0;
  for (int i = 0; i < count(); ++i) {
    if (next < indexes.size() && indexes[next] == i) {
      ++next;
      continue;
    }
    kept.append(std::move(rows_[i]));
  }
  rows_ = std::move(kept);
  endResetModel();
}

void FileListModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

QString FileListModel::runningNumber(int index, int count) {
  const int digits = int(QString::number(count).size());
  return QString::number(index + 1).rightJustified(digits, QLatin1Char('0'));
}

void FileListModel::renumber() {
  const int total = count();
  int firstChanged = -1;
  int lastChanged = -1;
  for (int i = 0; i < total; ++i) {
    QString number = runningNumber(i, total);
    if (rows_[i].number == number) continue;
    rows_[i].number = std::move(number);
    if (firstChanged < 0) firstChanged = i;
    lastChanged = i;
  }
  if (firstChanged >= 0) {
    emit dataChanged(index(firstChanged, NumberColumn), index(lastChanged, NumberColumn), {Qt::DisplayRole});
  }
}

// ---------------------------------------------------------------------------
// QAbstractItemModel

int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  return field(rows_.at(index.row()), index.column());
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= count()) return false;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  field(rows_[index.row()], index.column()) = value.toString();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case NumberColumn: return QStringLiteral("No.");
    case NameColumn: return QStringLiteral("Name");
    case PageColumn: return QStringLiteral("Page");
    case PathColumn: return QStringLiteral("Abs");
    default: return QVariant();
  }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  // Rows can be dragged to another place but never into one another: only
  // the list itself takes drops.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace plakato
