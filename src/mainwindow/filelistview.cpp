#include "mainwindow/filelistview.h"

#include <algorithm>

namespace plakato {

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {}

void FileListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
  if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.row() == bottomRight.row() ||
      topLeft.parent().isValid() || !isVisible()) {
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  // The rows on show: from the one at the top of the viewport to the one at
  // its bottom, or the last row where the rows end above the bottom.
  const QModelIndex top = indexAt(QPoint(0, 0));
  if (!top.isValid()) return;  // no row on show: nothing to repaint
  const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
  const int firstShown = top.row();
  const int lastShown = bottom.isValid() ? bottom.row() : model()->rowCount() - 1;
  const int first = std::max(topLeft.row(), firstShown);
  const int last = std::min(bottomRight.row(), lastShown);
  if (first > last) return;  // the changed rows are all out of sight
  QTreeView::dataChanged(topLeft.siblingAtRow(first), bottomRight.siblingAtRow(last), roles);
}

}  // namespace plakato
