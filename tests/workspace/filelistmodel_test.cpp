// The file list model: rows in and out, renumbering with zero padding, the
// signals a view follows, and rows moved by dragging through the model's own
// mime data.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QPersistentModelIndex>
#include <functional>
#include <memory>

#include "workspace/filelistmodel.h"

using namespace plakato;

namespace {

// Each helper row has an empty number, page "1" and a path under /images/ built from the name, so
// a test that never renumbers sees empty numbers.
FileListRow row(const QString& name) {
  return FileListRow{QString(), name, QStringLiteral("1"), QStringLiteral("/images/") + name + QStringLiteral(".png")};
}

// A model of n rows named r1 … rn, numbered.
std::unique_ptr<FileListModel> rowsNamed(int n) {
  // The rows go in with one append and are then renumbered, so a model of 10 rows starts with
  // numbers "01" to "10".
  auto model = std::make_unique<FileListModel>();
  QList<FileListRow> rows;
  for (int i = 1; i <= n; ++i) rows << row(QStringLiteral("r%1").arg(i));
  model->append(rows);
  model->renumber();
  return model;
}

// Joins the names with single spaces; an empty model gives an empty string, which is what the
// removal cases compare against.
QString names(const FileListModel& model) {
  QStringList seen;
  for (const FileListRow& r : model.rows()) seen << r.name;
  return seen.join(u' ');
}

QStringList numbers(const FileListModel& model) {
  QStringList seen;
  for (const FileListRow& r : model.rows()) seen << r.number;
  return seen;
}

}  // namespace

// A row appended directly shows its cells exactly as given: no renumbering turns the number "7"
// into "1". Rows can be dragged, but nothing is dropped onto one and no cell is edited.
TEST(FileListModel, ColumnsAndHeadings) {
  FileListModel model;
  EXPECT_EQ(model.columnCount(), 4);
  const char* headings[] = {"No.", "Name", "Page", "Abs"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(headings[c]));
  model.append(FileListRow{"7", "a.pdf", "3", "/x/a.pdf"});
  EXPECT_EQ(model.data(model.index(0, FileListModel::NumberColumn)).toString(), QStringLiteral("7"));
  EXPECT_EQ(model.data(model.index(0, FileListModel::NameColumn)).toString(), QStringLiteral("a.pdf"));
  EXPECT_EQ(model.data(model.index(0, FileListModel::PageColumn)).toString(), QStringLiteral("3"));
  EXPECT_EQ(model.data(model.index(0, FileListModel::PathColumn)).toString(), QStringLiteral("/x/a.pdf"));
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsDropEnabled);  // never dropped into a row
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

// rows -> the running numbers
TEST(FileListModel, RenumberingPadsToTheDigitsOfTheCount) {
  // The padding width is the digit count of the row count. With 12 rows the first number is "01"
  // and the last "12"; with 9 rows no padding is needed.
  const std::pair<int, std::vector<const char*>> cases[] = {
      {1, {"1"}},
      {9, {"1", "9"}},
      {10, {"01", "10"}},
      {12, {"01", "12"}},
      {100, {"001", "100"}},
      {1000, {"0001", "1000"}},
  };
  for (const auto& [count, firstAndLast] : cases) {
    auto model = rowsNamed(count);
    EXPECT_EQ(model->rows().first().number, QString::fromLatin1(firstAndLast.front())) << count;
    EXPECT_EQ(model->rows().last().number, QString::fromLatin1(firstAndLast.back())) << count;
  }
  // The first argument is a zero-based index: index 8 of 10 rows is number 9, padded to the two
  // digits of 10.
  EXPECT_EQ(FileListModel::runningNumber(8, 10), QStringLiteral("09"));
}

TEST(FileListModel, RenumberingTellsOnlyTheNumbersThatChange) {
  // Renumbering rows that already carry their numbers must emit no dataChanged at all.
  auto model = rowsNamed(5);
  QList<std::pair<QModelIndex, QModelIndex>> changed;
  QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                   [&changed](const QModelIndex& from, const QModelIndex& to) { changed.append({from, to}); });
  model->renumber();
  EXPECT_EQ(changed.size(), 0);
  // The list is cleared after setData, so the one signal counted comes from renumber alone: it
  // covers row 3, column 0, the only number that differs.
  model->setData(model->index(3, FileListModel::NumberColumn), QStringLiteral("x"));
  changed.clear();
  model->renumber();
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0].first, model->index(3, 0));
  EXPECT_EQ(changed[0].second, model->index(3, 0));
  EXPECT_EQ(numbers(*model), (QStringList{"1", "2", "3", "4", "5"}));
}

// A change of the list, then renumbering: the numbers follow the new order,
// written over the old ones, while a copy of the rows taken before (a job's
// rows) keeps the numbers it had.
TEST(FileListModel, RenumberingLeavesCopiesOfTheRowsAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(FileListModel&)> change;
  };
  // Moving r1 from index 0 to 8 puts it last. Appending r10 makes ten rows, so renumbering widens
  // every number to two digits.
  const Case cases[] = {
      {"move to the end", [](FileListModel& m) { m.move(0, 8); }},
      {"remove the first", [](FileListModel& m) { m.remove({0}); }},
      {"one more row: a digit more", [](FileListModel& m) { m.append(row("r10")); }},
  };
  for (const Case& c : cases) {
    auto model = rowsNamed(9);
    c.change(*model);
    // The copy holds the rows as values; renumber writes only the model's rows, so the copy's
    // numbers must match those taken just before.
    const QList<FileListRow> copy = model->rows();
    const QStringList before = numbers(*model);
    model->renumber();
    QStringList expected;
    for (int i = 0; i < model->count(); ++i) expected << FileListModel::runningNumber(i, model->count());
    EXPECT_EQ(numbers(*model), expected) << c.what;
    QStringList kept;
    for (const FileListRow& r : copy) kept << r.number;
    EXPECT_EQ(kept, before) << c.what;
  }
}

// insert reads the caller's list without emptying or changing it, so the same rows can be handed
// in again.
TEST(FileListModel, RowsHandedInStayWithTheCaller) {
  auto model = rowsNamed(2);
  const QList<FileListRow> added{row("a"), row("b")};
  model->insert(1, added);
  EXPECT_EQ(names(*model), QStringLiteral("r1 a b r2"));
  EXPECT_EQ(added.size(), 2);
  EXPECT_EQ(added.first().name, QStringLiteral("a"));
}

TEST(FileListModel, InsertAppendAndClear) {
  FileListModel model;
  // Counts rowsInserted signals. There are five, not six: the empty append emits none.
  int inserted = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
  model.append({row("a"), row("b")});
  model.insert(1, {row("c")});
  model.insert(0, {row("d")});
  model.append(row("e"));
  // An index past the end is taken as the end, so "f" lands after "e".
  model.insert(99, {row("f")});  // beyond the end: at the end
  model.append(QList<FileListRow>{});  // nothing
  EXPECT_EQ(names(model), QStringLiteral("d a c b e f"));
  EXPECT_EQ(inserted, 5);
  // Neither append nor insert renumbers, so every number stays as empty as the helper made it.
  EXPECT_TRUE(numbers(model).join(QString()).isEmpty());  // nothing renumbered
  model.clear();
  EXPECT_EQ(model.count(), 0);
  EXPECT_EQ(model.rowCount(), 0);
}

// from, to -> order
TEST(FileListModel, MovingARowKeepsItsCells) {
  struct Case {
    int from;
    int to;
    const char* order;
  };
  // The target is the row's final index: {3, 0} brings r4 to the top and {1, 4} sends r2 last. A
  // target of 5, one past the last index, leaves the order as it was, which is why the cell check
  // below needs c.to < 5.
  const Case cases[] = {
      {3, 0, "r4 r1 r2 r3 r5"}, {1, 4, "r1 r3 r4 r5 r2"}, {3, 2, "r1 r2 r4 r3 r5"},
      {1, 2, "r1 r3 r2 r4 r5"}, {2, 2, "r1 r2 r3 r4 r5"}, {0, 5, "r1 r2 r3 r4 r5"},
  };
  for (const Case& c : cases) {
    auto model = rowsNamed(5);
    const FileListRow moved = model->row(c.from);
    model->move(c.from, c.to);
    EXPECT_EQ(names(*model), QString::fromLatin1(c.order)) << c.from << "->" << c.to;
    if (c.to < 5) {
      EXPECT_EQ(model->row(c.to), moved);
    }
  }
}

TEST(FileListModel, AMovedRowTakesItsPersistentIndexAlong) {
  auto model = rowsNamed(5);
  // The persistent index must follow the row to its new position, and its number cell still reads
  // "2", because move does not renumber.
  const QPersistentModelIndex held(model->index(1, 0));
  model->move(1, 4);
  EXPECT_EQ(held.row(), 4);
  EXPECT_EQ(held.data().toString(), QStringLiteral("2"));  // its old number until renumbered
}

// indexes removed -> the order left
TEST(FileListModel, RemovingRows) {
  struct Case {
    QList<int> removed;
    const char* left;
  };
  // Indexes may come in any order and may repeat; each row is removed once, and indexes outside
  // 0..4, such as -1 and 7, are ignored.
  const Case cases[] = {
      {{}, "r1 r2 r3 r4 r5"},        {{0}, "r2 r3 r4 r5"},    {{1, 2, 3}, "r1 r5"},
      {{4, 1}, "r1 r3 r4"},          {{1, 1, 4}, "r1 r3 r4"}, {{0, 1, 2, 3, 4}, ""},
      {{-1, 7, 2}, "r1 r2 r4 r5"},
  };
  for (const Case& c : cases) {
    auto model = rowsNamed(5);
    model->remove(c.removed);
    EXPECT_EQ(names(*model), QString::fromLatin1(c.left));
  }
}

// The rows dragged, the row they are dropped before (-1: below the last) ->
// the order afterwards.
TEST(FileListModel, DraggedRowsMoveWhereTheyAreDropped) {
  struct Case {
    QList<int> dragged;
    int dropBefore;
    const char* order;
  };
  // dropBefore counts rows of the list as it was before the drop. In {0, 4} dropped before 2, r1
  // and r5 land before r3, keeping their list order. Dropping r2 before itself or before its own
  // successor changes nothing.
  const Case cases[] = {
      {{0}, 3, "r2 r3 r1 r4 r5"},
      {{4}, 0, "r5 r1 r2 r3 r4"},
      {{1, 3}, -1, "r1 r3 r5 r2 r4"},
      {{3, 1}, 0, "r2 r4 r1 r3 r5"},  // in list order, whatever the order of selection
      {{0, 4}, 2, "r2 r1 r5 r3 r4"},
      {{2}, 2, "r1 r2 r3 r4 r5"},
      {{2}, 3, "r1 r2 r3 r4 r5"},
  };
  for (const Case& c : cases) {
    auto model = rowsNamed(5);
    QModelIndexList indexes;
    for (int r : c.dragged) {
      // Each dragged row is listed once per column, so the model must collapse the cells into
      // rows.
      for (int column = 0; column < 3; ++column) indexes << model->index(r, column);  // a view hands every cell
    }
    std::unique_ptr<QMimeData> mime(model->mimeData(indexes));
    ASSERT_TRUE(model->canDropMimeData(mime.get(), Qt::MoveAction, c.dropBefore, 0, QModelIndex()));
    // After the drop, the persistent index must point at the same row contents, since a view's
    // selection rides on such indexes.
    const QPersistentModelIndex first(model->index(c.dragged.first(), 0));
    const FileListRow firstRow = model->row(c.dragged.first());
    EXPECT_TRUE(model->dropMimeData(mime.get(), Qt::MoveAction, c.dropBefore, 0, QModelIndex()));
    EXPECT_EQ(names(*model), QString::fromLatin1(c.order));
    EXPECT_EQ(model->row(first.row()), firstRow);  // a view's selection goes with the rows
    // Qt's views then ask to remove the dragged rows: the model refuses, the
    // rows have moved already.
    EXPECT_FALSE(model->removeRows(0, 1));
    EXPECT_EQ(names(*model), QString::fromLatin1(c.order));
  }
}

TEST(FileListModel, RowsOfAnotherListOrOtherDataAreNotTaken) {
  // Each of these drops is refused: rows dragged from another model of the same kind, plain text,
  // a copy rather than a move, a drop onto a row, and mime data whose row was removed after the
  // drag began. None of them changes the list.
  auto model = rowsNamed(3);
  auto other = rowsNamed(3);
  std::unique_ptr<QMimeData> foreign(other->mimeData({other->index(0, 0)}));
  EXPECT_FALSE(model->canDropMimeData(foreign.get(), Qt::MoveAction, 0, 0, QModelIndex()));
  EXPECT_FALSE(model->dropMimeData(foreign.get(), Qt::MoveAction, 0, 0, QModelIndex()));
  QMimeData urls;
  urls.setText(QStringLiteral("/images/r1.png"));
  EXPECT_FALSE(model->canDropMimeData(&urls, Qt::MoveAction, 0, 0, QModelIndex()));
  std::unique_ptr<QMimeData> own(model->mimeData({model->index(2, 0)}));
  EXPECT_FALSE(model->canDropMimeData(own.get(), Qt::CopyAction, 0, 0, QModelIndex()));
  EXPECT_FALSE(model->canDropMimeData(own.get(), Qt::MoveAction, 0, 0, model->index(0, 0)));  // into a row
  model->remove({2});  // the dragged row is gone meanwhile
  EXPECT_FALSE(model->dropMimeData(own.get(), Qt::MoveAction, 0, 0, QModelIndex()));
  EXPECT_EQ(names(*model), QStringLiteral("r1 r2"));
}
