#pragma once
// The main window's file list control: a tree view over the workspace's
// FileListModel that stays quick with tens of thousands of rows. A change
// of many rows at once (the running numbers after a move or a deletion)
// repaints only the rows on show; Qt's own view would measure every row of
// the change, which over a long list takes longer than a frame.

#include <QTreeView>

namespace plakato {

class FileListView : public QTreeView {
 public:
  explicit FileListView(QWidget* parent = nullptr);

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
};

}  // namespace plakato
