// The file list control over a long list: after a change of many rows at
// once (renumbering rows whose numbers were stale), the rows on show carry
// the new numbers, wherever the list is scrolled and whichever rows changed.

#include <QtTest>

#include <QHash>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "mainwindow/filelistview.h"
#include "workspace/filelistmodel.h"

using namespace plakato;

namespace {

// Remembers the number each row was last painted with.
class PaintedNumbers : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QHash<int, QString> painted;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == FileListModel::NumberColumn) {
      const_cast<PaintedNumbers*>(this)->painted[index.row()] = index.data().toString();
    }
    QStyledItemDelegate::paint(painter, option, index);
  }
};

constexpr int kRows = 500;

}  // namespace

class FileListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsOnShowCarryTheNewNumbers_data() {
    QTest::addColumn<bool>("atTheEnd");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The rows from … to carry stale numbers. Every row, the list at the top
    // or at the end:
    QTest::newRow("all rows, at the top") << false << 0 << kRows - 1;
    QTest::newRow("all rows, at the end") << true << 0 << kRows - 1;
    // Rows out of sight only, seen once the list is scrolled to them.
    QTest::newRow("rows below the view") << false << kRows - 10 << kRows - 1;
    QTest::newRow("rows above the view") << true << 0 << 10;
    // Rows from above the view into it.
    QTest::newRow("into the view from above") << true << kRows - 40 << kRows - 5;
  }

  void rowsOnShowCarryTheNewNumbers() {
    QFETCH(bool, atTheEnd);
    QFETCH(int, from);
    QFETCH(int, to);

    FileListModel model;
    QList<FileListRow> rows;
    for (int i = 1; i <= kRows; ++i) rows << FileListRow{QString(), QStringLiteral("p%1").arg(i), QString::number(i), QString()};
    model.append(std::move(rows));
    model.renumber();

    FileListView view;
    auto* delegate = new PaintedNumbers(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(250, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(atTheEnd ? bar->maximum() : 0);
    QCoreApplication::processEvents();

    // Stale numbers, each shown as it is written; then one renumbering
    // changes them all at once.
    for (int row = from; row <= to; ++row) model.setData(model.index(row, FileListModel::NumberColumn), QStringLiteral("x"));
    QCoreApplication::processEvents();
    model.renumber();
    QCoreApplication::processEvents();
    // Scrolled to the rows that changed out of sight, if they did.
    if (from >= view.indexAt(QPoint(0, view.viewport()->height() - 1)).row() && !atTheEnd) bar->setValue(bar->maximum());
    if (to < view.indexAt(QPoint(0, 0)).row()) bar->setValue(0);
    QCoreApplication::processEvents();

    const int top = view.indexAt(QPoint(0, 0)).row();
    QModelIndex bottom = view.indexAt(QPoint(0, view.viewport()->height() - 1));
    const int last = bottom.isValid() ? bottom.row() : model.count() - 1;
    QVERIFY(top >= 0 && last > top);
    for (int row = top; row <= last; ++row) {
      QCOMPARE(delegate->painted.value(row), model.row(row).number);
      QCOMPARE(model.row(row).number, FileListModel::runningNumber(row, kRows));
    }
  }
};

QTEST_MAIN(FileListViewTest)
#include "tst_filelistview.moc"
