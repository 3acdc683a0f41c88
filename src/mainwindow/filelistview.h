#pragma once
// The main window's file list control: a tree view over the workspace's
// FileListModel that stays quick with tens of thousands of rows. A change
// of many rows at once (the running numbers after a move or a deletion)
// repaints only the rows on show; Qt's own view would measure every row of
// the change, which over a long list takes longer than a frame.
//
// The No. column shows its running numbers whole at any row count: it is as
// wide as it is set (setLeastNumberWidth()) and wider once the numbers of
// the rows listed need it ("0000001" … "1000000" from a million rows on),
// the columns that stretch giving up the room.

#include <QTreeView>

namespace plakato {

// The width a cell of list needs to show text whole, as its items measure
// themselves.
int cellWidthFor(const QTreeView* list, const QString& text);

class FileListView : public QTreeView {
 public:
  explicit FileListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  // The width of the No. column while its numbers fit in it.
  void setLeastNumberWidth(int width);

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  void changeEvent(QEvent* event) override;

 private:
  // Sets the No. column's width for the digits the row count has.
  void fitNumberColumn();

  int leastNumberWidth_ = 0;
  int fittedDigits_ = 0;  // the digits the width was set for; 0: none yet
};

}  // namespace plakato
