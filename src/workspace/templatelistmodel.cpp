/*
 * Holds the template list as a flat table: one row per Template, one column per entry of its
 * columns, headed by templateItemNames(). Rows change only through setTemplates, append and
 * remove, each wrapped in the matching begin/end calls so attached views stay in step, and cells
 * change through setData. Row dragging comes from RowDragModel under the MIME type given in the
 * constructor, which calls reorderRows to rearrange templates_.
 */
#include "workspace/templatelistmodel.h"

#include "templates/templatecolumns.h"

namespace plakato {

TemplateListModel::TemplateListModel(QObject* parent)
    : RowDragModel(QStringLiteral("application/x-plakato-template-rows"), parent) {}

void TemplateListModel::setTemplates(const QList<Template>& templates) {
  beginResetModel();
  templates_ = templates;
  endResetModel();
}

void TemplateListModel::append(const Template& t) {
  // The new row's index is the old count: with 3 rows, the new one is row 3.
  beginInsertRows(QModelIndex(), count(), count());
  templates_.append(t);
  endInsertRows();
}

void TemplateListModel::remove(int row) {
  // An out-of-range row returns before beginRemoveRows, so views are told nothing.
  if (row < 0 || row >= count()) return;
  beginRemoveRows(QModelIndex(), row, row);
  templates_.removeAt(row);
  endRemoveRows();
}

QStringList TemplateListModel::names() const {
  QStringList names;
  names.reserve(templates_.size());
  for (const Template& t : templates_) names << t.name();
  return names;
}

// A flat list: only the invisible root has rows, and no item has children.
int TemplateListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int TemplateListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Template::kColumnCount;
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return QVariant();
  // Every other role, such as decoration or tooltip, gets an empty QVariant.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  return templates_.at(index.row()).columns[size_t(index.column())];
}

bool TemplateListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= count()) return false;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  // Any column can be written here, whatever flags() allows in a view; the value is stored as its
  // string and returns true even when unchanged.
  templates_[index.row()].columns[size_t(index.column())] = value.toString();
  emit dataChanged(index, index);
  return true;
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section < 0 || section >= Template::kColumnCount) return QVariant();
  // The section was range-checked above before it indexes the names.
  return templateItemNames()[size_t(section)];
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex& index) const {
  // Rows can be dragged to another place but never into one another; the
  // name is edited in place, the other columns only by code.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
  if (index.column() == templatecolumn::Name) flags |= Qt::ItemIsEditable;
  return flags;
}

}  // namespace plakato
