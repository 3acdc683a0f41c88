#pragma once
// The look the program's lists share: rows of one fixed height, stripes by
// row index (the even rows, counted from 0, in one colour, the odd ones in
// another) that go on below the last row down to the bottom of the list, so
// that a stripe belongs to a position, not to a row; black text, white on the
// selected row over the selection colour.

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace plakato {

// Rows of rowHeight pixels whatever their text.
class FixedRowHeightDelegate : public QStyledItemDelegate {
 public:
  FixedRowHeightDelegate(int rowHeight, QObject* parent);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int rowHeight_;
};

// Gives list its stripes (evenRows on rows 0, 2, 4 …, white on the others)
// and its text colours.
void stripeList(QAbstractItemView* list, const QColor& evenRows);

}  // namespace plakato
