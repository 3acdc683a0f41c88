#include "mainwindow/filelistview.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

#include "workspace/filelistmodel.h"

namespace plakato {

int cellWidthFor(const QTreeView* list, const QString& text) {
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  option.fontMetrics = QFontMetrics(list->font());
  option.text = text;
  option.features = QStyleOptionViewItem::HasDisplay;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width();
}

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {}

void FileListView::setModel(QAbstractItemModel* newModel) {
  if (model()) disconnect(model(), nullptr, this, nullptr);
  QTreeView::setModel(newModel);
  fittedDigits_ = 0;
  if (!newModel) return;
  // Only a change of the row count changes the numbers' digits.
  connect(newModel, &QAbstractItemModel::rowsInserted, this, &FileListView::fitNumberColumn);
  connect(newModel, &QAbstractItemModel::rowsRemoved, this, &FileListView::fitNumberColumn);
  connect(newModel, &QAbstractItemModel::modelReset, this, &FileListView::fitNumberColumn);
  fitNumberColumn();
}

void FileListView::setLeastNumberWidth(int width) {
  leastNumberWidth_ = width;
  fittedDigits_ = 0;
  fitNumberColumn();
}

void FileListView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    fittedDigits_ = 0;
    fitNumberColumn();
  }
}

void FileListView::fitNumberColumn() {
  if (!model() || leastNumberWidth_ <= 0) return;
  const int count = model()->rowCount();
  const int digits = int(FileListModel::runningNumber(std::max(count, 1) - 1, count).size());
  if (digits == fittedDigits_) return;
  fittedDigits_ = digits;
  // As wide as the widest digit that many times: every number of that many
  // digits fits, whatever the font's digits are.
  const QFontMetrics metrics(font());
  QChar widest = u'0';
  for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = QChar(digit);
  }
  setColumnWidth(FileListModel::NumberColumn,
                 std::max(leastNumberWidth_, cellWidthFor(this, QString(digits, widest))));
}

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
