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

void FileListModel::insert(int position, QList<FileListRow> rows) {
  if (rows.isEmpty()) return;
  position = std::clamp(position, 0, count());
  beginInsertRows(QModelIndex(), position, position + int(rows.size()) - 1);
  if (rows_.isEmpty()) {
    rows_ = std::move(rows);
  } else {
    rows_.insert(position, rows.size(), FileListRow{});
    if (rows.isDetached()) {
      std::move(rows.begin(), rows.end(), rows_.begin() + position);
    } else {
      std::copy(rows.cbegin(), rows.cend(), rows_.begin() + position);
    }
  }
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
  costs_.clear();
  endResetModel();
}

void FileListModel::setSourceCost(const QString& path, const SourceCost& cost) {
  if (cost == SourceCost()) {
    costs_.remove(path);
  } else {
    costs_.insert(path, cost);
  }
}

namespace {

// The running number of the row at index, zero-padded to digits, written
// into the end of buffer and returned as a view of it. Nothing is allocated,
// so renumbering many thousands of rows costs only the numbers that change.
constexpr int kMaxDigits = 10;  // an int has at most ten digits

int digitsOf(int value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

QStringView writeRunningNumber(int index, int digits, char16_t (&buffer)[kMaxDigits]) {
  char16_t* const end = buffer + kMaxDigits;
  char16_t* first = end;
  for (unsigned value = unsigned(index) + 1; value > 0; value /= 10) *--first = char16_t(u'0' + value % 10);
  while (end - first < digits) *--first = u'0';
  return QStringView(first, end);
}

}  // namespace

QString FileListModel::runningNumber(int index, int count) {
  char16_t buffer[kMaxDigits];
  return writeRunningNumber(index, digitsOf(count), buffer).toString();
}

void FileListModel::renumber() {
  const int total = count();
  const int digits = digitsOf(total);
  char16_t buffer[kMaxDigits];
  int firstChanged = -1;
  int lastChanged = -1;
  for (int i = 0; i < total; ++i) {
    const QStringView number = writeRunningNumber(i, digits, buffer);
    QString& cell = rows_[i].number;
    if (cell == number) continue;
    // A number of the same length is written over the old one in its own
    // buffer (shared text is copied first by data()).
    if (cell.size() == number.size()) {
      std::copy(number.begin(), number.end(), cell.data());
    } else {
      cell = number.toString();
    }
    if (firstChanged < 0) firstChanged = i;
    lastChanged = i;
  }
  if (firstChanged >= 0) {
    emit dataChanged(index(firstChanged, NumberColumn), index(lastChanged, NumberColumn), {Qt::DisplayRole});
  }
}

// ---------------------------------------------------------------------------
// QAbstractItemModel

// The same indexes as the table model's own, without asking the row and
// column counts through virtual calls: a view lays out every row with one.
QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= count() || column < 0 || column >= ColumnCount) return QModelIndex();
  return createIndex(row, column);
}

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
