#pragma once
// The paper sizes the size popup offers, as a table model: Name, Height,
// Wide and Default, one row per size in popup order, the last row by
// convention "サイズ編集…". The Default cell is a check box, ticked for the
// default size, only on rows read from the size list file (or handed back by
// the size editor); the built-in rows the program starts with have a plain
// Default cell that marks nothing.
//
// The size list editor works on a model of its own: names, heights and
// widths are edited in place, rows are added, removed and moved by dragging
// (workspace/rowdragmodel.h).

#include <QList>

#include "common/jobsettings.h"
#include "workspace/rowdragmodel.h"

namespace plakato {

class PaperSizeModel : public RowDragModel {
  Q_OBJECT

 public:
  enum Column { NameColumn = 0, HeightColumn = 1, WidthColumn = 2, DefaultColumn = 3, ColumnCount = 4 };
  // Whether the Default cells of rows are check boxes.
  enum class DefaultCells { CheckBoxes, Plain };

  // Starts with the built-in sizes, Default cells plain.
  explicit PaperSizeModel(QObject* parent = nullptr);

  // Every size in order; a size is default only by a ticked check box.
  QList<PaperSize> sizes() const;
  PaperSize size(int row) const;
  int count() const { return int(rows_.size()); }
  // The first row, not counting the last (the size popup's "サイズ編集…"),
  // whose name is name; -1 when none is.
  int rowNamed(const QString& name, Qt::CaseSensitivity cs) const;
  // Replaces every row (a view sees the model reset). With Plain cells the
  // sizes' default marks are dropped.
  void setSizes(const QList<PaperSize>& sizes, DefaultCells cells = DefaultCells::CheckBoxes);
  // Adds size after the last row, its Default cell a check box.
  void append(const PaperSize& size);
  // Removes the row at row; nothing for a row that does not exist.
  void remove(int row);

  // QAbstractItemModel. The Default cell of a check-box row answers and takes
  // Qt::CheckStateRole; a plain one holds nothing. Name, Height and Wide are
  // editable texts, taken as they are given.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  void reorderRows(const QList<int>& newOrder) override { reorderList(rows_, newOrder); }

 private:
  struct Row {
    PaperSize size;
    bool checkBox = false;
  };
  QList<Row> rows_;
};

}  // namespace plakato
