/*
 * Holds the size popup's paper sizes as rows, each a PaperSize plus whether its Default cell is a
 * check box. Callers load rows with setSizes() or add them with append(), and read them back
 * through size() and sizes(). Both report a size as default only when its row has a ticked check
 * box. Views edit Name, Height and Wide as text and tick Default through Qt::CheckStateRole. Drag
 * reordering comes from RowDragModel, which calls reorderRows() on rows_.
 */
#include "workspace/papersizemodel.h"

#include "templates/papersizelist.h"

namespace plakato {

PaperSizeModel::PaperSizeModel(QObject* parent)
    : RowDragModel(QStringLiteral("application/x-plakato-paper-size-rows"), parent) {
  // Built-in rows get plain Default cells, so size() reports none of them as default, whatever
  // their isDefault says.
  for (const PaperSize& size : builtInPaperSizes()) rows_.append(Row{size, false});
}

QList<PaperSize> PaperSizeModel::sizes() const {
  QList<PaperSize> all;
  all.reserve(rows_.size());
  for (int row = 0; row < count(); ++row) all.append(size(row));
  return all;
}

int PaperSizeModel::rowNamed(const QString& name, Qt::CaseSensitivity cs) const {
  // The loop stops one short of the last row, so that row is never matched; with no rows the bound
  // is -1 and the answer is -1.
  for (int row = 0; row < count() - 1; ++row) {
    if (rows_.at(row).size.name.compare(name, cs) == 0) return row;
  }
  return -1;
}

PaperSize PaperSizeModel::size(int row) const {
  const Row& r = rows_.at(row);
  PaperSize size = r.size;
  // The stored mark counts only behind a check box: a plain row keeps its mark but never reports
  // it.
  size.isDefault = r.checkBox && r.size.isDefault;
  return size;
}

void PaperSizeModel::setSizes(const QList<PaperSize>& sizes, DefaultCells cells) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(sizes.size());
  const bool checkBoxes = cells == DefaultCells::CheckBoxes;
  for (PaperSize size : sizes) {
    if (!checkBoxes) size.isDefault = false;
    rows_.append(Row{size, checkBoxes});
  }
  endResetModel();
}

void PaperSizeModel::append(const PaperSize& size) {
  beginInsertRows(QModelIndex(), count(), count());
  rows_.append(Row{size, true});
  endInsertRows();
}

void PaperSizeModel::remove(int row) {
  if (row < 0 || row >= count()) return;
  beginRemoveRows(QModelIndex(), row, row);
  rows_.removeAt(row);
  endRemoveRows();
}

int PaperSizeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int PaperSizeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PaperSizeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return QVariant();
  const Row& r = rows_.at(index.row());
  if (index.column() == DefaultColumn) {
    // The check state goes out as an int; a plain row gives an empty variant for every role in
    // this column.
    if (role == Qt::CheckStateRole && r.checkBox) return int(r.size.isDefault ? Qt::Checked : Qt::Unchecked);
    return QVariant();
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  switch (index.column()) {
    case NameColumn: return r.size.name;
    case HeightColumn: return r.size.height;
    case WidthColumn: return r.size.width;
    default: return QVariant();
  }
}

bool PaperSizeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= count()) return false;
  Row& r = rows_[index.row()];
  if (index.column() == DefaultColumn) {
    if (role != Qt::CheckStateRole || !r.checkBox) return false;
    r.size.isDefault = value.toInt() == Qt::Checked;
  } else {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
    // Columns other than Name and Height write the width text.
    QString& cell = index.column() == NameColumn ? r.size.name
                    : index.column() == HeightColumn ? r.size.height
                                                     : r.size.width;
    cell = value.toString();
  }
  emit dataChanged(index, index);
  return true;
}

QVariant PaperSizeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case NameColumn: return QStringLiteral("Name");
    case HeightColumn: return QStringLiteral("Height");
    case WidthColumn: return QStringLiteral("Wide");
    case DefaultColumn: return QStringLiteral("Default");
    default: return QVariant();
  }
}

Qt::ItemFlags PaperSizeModel::flags(const QModelIndex& index) const {
  // Rows can be dragged to another place but never into one another.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
  if (index.column() != DefaultColumn) {
    flags |= Qt::ItemIsEditable;
  } else if (index.row() < count() && rows_.at(index.row()).checkBox) {
    flags |= Qt::ItemIsUserCheckable;
  }
  return flags;
}

}  // namespace plakato
