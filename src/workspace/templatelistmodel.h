#pragma once
// The templates as a table model: one Template per row, its 57 columns in
// the order of the column table (templates/templatecolumns.h), headed by the
// columns' item names. The program's templates live in the workspace; the
// template manager works on a copy of its own and hands it back whole: in
// it, templates are registered (append()), deleted (remove()), renamed in
// place (the name is the only editable cell) and moved by dragging
// (workspace/rowdragmodel.h).

#include <QList>
#include <QStringList>

#include "common/jobsettings.h"
#include "workspace/rowdragmodel.h"

namespace plakato {

class TemplateListModel : public RowDragModel {
  Q_OBJECT

 public:
  explicit TemplateListModel(QObject* parent = nullptr);

  const QList<Template>& templates() const { return templates_; }
  int count() const { return int(templates_.size()); }
  // Replaces every row (a view sees the model reset).
  void setTemplates(const QList<Template>& templates);
  // Adds t after the last row.
  void append(const Template& t);
  // Removes the row at row; nothing for a row that does not exist.
  void remove(int row);
  // The names (column 0) in order.
  QStringList names() const;

  // QAbstractItemModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  void reorderRows(const QList<int>& newOrder) override { reorderList(templates_, newOrder); }

 private:
  QList<Template> templates_;
};

}  // namespace plakato
