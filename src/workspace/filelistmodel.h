#pragma once
// The file list: one FileListRow per placed page, in placement order, as a
// table model the main window's list shows. Columns No., Name, Page and the
// full path (Abs), which the window keeps hidden. The model changes rows only
// when asked; the running numbers are written by renumber(), which the
// window runs after every change of the list's selection.
//
// Rows are moved by dragging inside the list (workspace/rowdragmodel.h).

#include <QList>
#include <utility>

#include "common/jobsettings.h"
#include "common/sourcecost.h"
#include "workspace/rowdragmodel.h"

namespace plakato {

class FileListModel : public RowDragModel {
  Q_OBJECT

 public:
  enum Column { NumberColumn = 0, NameColumn = 1, PageColumn = 2, PathColumn = 3, ColumnCount = 4 };

  explicit FileListModel(QObject* parent = nullptr);

  const QList<FileListRow>& rows() const { return rows_; }
  const FileListRow& row(int index) const { return rows_.at(index); }
  int count() const { return int(rows_.size()); }

  // Inserts rows before position (0 … count()), as they stand; append()
  // puts them after the last row. Nothing is renumbered. Rows handed over
  // with std::move are moved in, not copied.
  void insert(int position, QList<FileListRow> rows);
  void append(QList<FileListRow> rows) { insert(count(), std::move(rows)); }
  void append(const FileListRow& row) { insert(count(), {row}); }
  // Moves the row at from so that it ends at index to; the selection of a
  // view goes with it.
  void move(int from, int to);
  // Removes the rows at these indexes (any order, repeats ignored).
  void remove(QList<int> indexes);
  // Removes every row, and the sources' costs.
  void clear();

  // What the source at path (a row's path) costs a run beyond its pages,
  // as its latest listing measured it (documentadding.h); a source that
  // costs nothing more is not kept. What a run of the rows needs is
  // reckoned from them (run/runcontrol.h). Costs of sources whose rows
  // have gone stay until the list is cleared: a run looks up only the
  // paths its rows name.
  void setSourceCost(const QString& path, const SourceCost& cost);
  const SourceCosts& sourceCosts() const { return costs_; }

  // Writes the running numbers: 1, 2, … zero-padded to as many digits as the
  // row count has ("01" … "12" for twelve rows). Only the numbers that change
  // are written.
  void renumber();
  // The running number of the row at index (from 0) among count rows.
  static QString runningNumber(int index, int count);

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  void reorderRows(const QList<int>& newOrder) override { reorderList(rows_, newOrder); }

 private:
  QList<FileListRow> rows_;
  SourceCosts costs_;
};

}  // namespace plakato
