#include "workspace/templatelistmodel.h"

#include "templates/templatecolumns.h"

namespace plakato {

TemplateListModel::TemplateListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TemplateListModel::setTemplates(const QList<Template>& templates) {
  beginResetModel();
  templates_ = templates;
  endResetModel();
}

QStringList TemplateListModel::names() const {
  QStringList names;
  names.reserve(templates_.size());
  for (const Template& t : templates_) names << t.name();
  return names;
}

int TemplateListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int TemplateListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Template::kColumnCount;
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  return templates_.at(index.row()).columns[size_t(index.column())];
}

bool TemplateListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= count()) return false;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  templates_[index.row()].columns[size_t(index.column())] = value.toString();
  emit dataChanged(index, index);
  return true;
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section < 0 || section >= Template::kColumnCount) return QVariant();
  return templateItemNames()[size_t(section)];
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace plakato
