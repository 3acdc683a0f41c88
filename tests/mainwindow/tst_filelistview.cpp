// The file list control over a long list: after a change of many rows at
// once (renumbering rows whose numbers were stale), the rows on show carry
// the new numbers, wherever the list is scrolled and whichever rows changed;
// the No. column shows every number whole at any row count, a million rows
// and more among them.

#include <QtTest>

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "common/ui/uifont.h"
#include "mainwindow/filelistview.h"
#include "support/deadlines.h"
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

// As many rows as asked, without holding them: the running numbers as the
// file list writes them, a name and a page.
class CountedRows : public QAbstractTableModel {
 public:
  void setCount(int count) {
    beginResetModel();
    count_ = count;
    endResetModel();
  }
  void append(int more) {
    beginInsertRows(QModelIndex(), count_, count_ + more - 1);
    count_ += more;
    endInsertRows();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : FileListModel::ColumnCount;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    switch (index.column()) {
      case FileListModel::NumberColumn: return FileListModel::runningNumber(index.row(), count_);
      case FileListModel::NameColumn: return QStringLiteral("チラシ.pdf");
      case FileListModel::PageColumn: return QString::number(index.row() + 1);
      default: return QVariant();
    }
  }

 private:
  int count_ = 0;
};

// Whether each number painted showed whole: its text fits the room the
// style draws it in (its cell less the text margins), where the style would
// elide it ("00000…").
class NumbersShownWhole : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QHash<int, bool> whole;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == FileListModel::NumberColumn) {
      QStyleOptionViewItem item = option;
      initStyleOption(&item, index);
      const QWidget* view = item.widget;
      QStyle* style = view ? view->style() : QApplication::style();
      const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
      const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width() - 2 * margin;
      const_cast<NumbersShownWhole*>(this)->whole[index.row()] =
          item.fontMetrics.elidedText(item.text, item.textElideMode, room) == item.text;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }
};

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
    QVERIFY(QTest::qWaitForWindowExposed(&view, plakato::testing::deadlineMs()));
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

  // The list as the main window sets it up: the No. column 50 wide, the
  // name column taking the rest; the numbers in the list's font.
  void numbersShowWholeAtAnyCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fifty");  // the column stays 50 wide
    QTest::newRow("9 rows") << 9 << true;
    QTest::newRow("12 rows") << 12 << true;
    QTest::newRow("99,999 rows") << 99'999 << true;
    QTest::newRow("1,000,000 rows") << 1'000'000 << false;
    QTest::newRow("1,200,000 rows") << 1'200'000 << false;
  }

  void numbersShowWholeAtAnyCount() {
    QFETCH(int, count);
    QFETCH(bool, fifty);
    CountedRows model;
    model.setCount(count);
    FileListView view;
    auto* shown = new NumbersShownWhole(&view);
    view.setItemDelegate(shown);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFont(uiFont(10));
    view.setModel(&model);
    view.header()->setSectionResizeMode(QHeaderView::Fixed);
    view.header()->setStretchLastSection(false);
    view.header()->setSectionResizeMode(FileListModel::NameColumn, QHeaderView::Stretch);
    view.setColumnHidden(FileListModel::PathColumn, true);
    view.setColumnWidth(FileListModel::PageColumn, 50);
    view.setLeastNumberWidth(50);
    view.resize(250, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, plakato::testing::deadlineMs()));

    // The last row, and the first.
    view.scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(shown->whole.contains(count - 1));
    QVERIFY2(shown->whole.value(count - 1), qPrintable(FileListModel::runningNumber(count - 1, count)));
    view.scrollToTop();
    QCoreApplication::processEvents();
    QVERIFY(shown->whole.contains(0));
    QVERIFY(shown->whole.value(0));
    // 50 wide while the numbers fit; the name column is still there.
    if (fifty) QCOMPARE(view.columnWidth(FileListModel::NumberColumn), 50);
    QVERIFY(view.columnWidth(FileListModel::NumberColumn) >= 50);
    QVERIFY(view.columnWidth(FileListModel::NameColumn) >= 100);
  }

  // The column follows the count both ways: rows added up to a million
  // widen it, a list made short again gives the room back.
  void theNumberColumnFollowsTheCount() {
    CountedRows model;
    model.setCount(999'999);
    FileListView view;
    view.setFont(uiFont(10));
    view.setModel(&model);
    view.setLeastNumberWidth(50);
    QCOMPARE(view.columnWidth(FileListModel::NumberColumn), 50);
    model.append(1);
    QVERIFY(view.columnWidth(FileListModel::NumberColumn) >=
            cellWidthFor(&view, FileListModel::runningNumber(999'999, 1'000'000)));
    model.setCount(12);
    QCOMPARE(view.columnWidth(FileListModel::NumberColumn), 50);
  }
};

QTEST_MAIN(FileListViewTest)
#include "tst_filelistview.moc"
