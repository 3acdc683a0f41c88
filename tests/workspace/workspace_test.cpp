// The workspace: the paper-size and template models with their cells, the
// lists read from and written to their files, and the sheet state the page
// buttons step.

#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>

#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"
#include "templates/templatecolumns.h"
#include "templates/templateconversion.h"
#include "templates/templatelist.h"
#include "workspace/workspace.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// Column 0 holds the name read back by name(). Columns 13 and 56 get values so the tests can check
// that other columns survive renames and drags.
Template templateNamed(const QString& name) {
  Template t;
  t.columns[0] = name;
  t.columns[13] = QStringLiteral("A4");
  t.columns[56] = QStringLiteral("-imposed");
  return t;
}

// Members are built in declaration order, so the isolated settings and scripted dialogs are in
// place before the Workspace is constructed, and they are destroyed after it.
class WorkspaceFiles : public ::testing::Test {
 protected:
  IsolatedSettings settings;
  ScopedDialogs dialogs;
  Workspace workspace;
};

}  // namespace

// The 13 built-in rows end with the editor entry at row 12, and row 2 is A4 at 297 by 210.
// Built-in sizes carry no check state, and setData with a check is refused on each of them,
// leaving sizes() unchanged.
TEST(PaperSizeModel, StartsWithTheBuiltInSizesWithPlainDefaultCells) {
  PaperSizeModel model;
  EXPECT_EQ(model.sizes(), builtInPaperSizes());
  EXPECT_EQ(model.rowCount(), 13);
  EXPECT_EQ(model.columnCount(), 4);
  const char* headings[] = {"Name", "Height", "Wide", "Default"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(headings[c]));
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("A4"));
  EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("297"));
  EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("210"));
  EXPECT_EQ(model.data(model.index(12, 0)).toString(), QStringLiteral("サイズ編集…"));
  for (int row = 0; row < 13; ++row) {
    EXPECT_FALSE(model.data(model.index(row, 3), Qt::CheckStateRole).isValid()) << row;
    EXPECT_FALSE(model.flags(model.index(row, 3)) & Qt::ItemIsUserCheckable) << row;
    // A plain cell takes no mark.
    EXPECT_FALSE(model.setData(model.index(row, 3), int(Qt::Checked), Qt::CheckStateRole)) << row;
  }
  EXPECT_EQ(model.sizes(), builtInPaperSizes());
}

// setSizes resets the model once. Sizes set this way get checkable default cells that follow
// isDefault.
TEST(PaperSizeModel, SizesFromAFileHaveCheckBoxes) {
  PaperSizeModel model;
  const QList<PaperSize> stored{{"A4", "297", "210", true}, {"四六", "188", "127", false}, {"サイズ編集…", "", "", false}};
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  model.setSizes(stored);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.sizes(), stored);
  EXPECT_EQ(model.data(model.index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(model.data(model.index(1, 3), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  EXPECT_TRUE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
  // A mark set or cleared (the size editor's way) is a mark of the size.
  EXPECT_TRUE(model.setData(model.index(1, 3), int(Qt::Checked), Qt::CheckStateRole));
  EXPECT_TRUE(model.setData(model.index(0, 3), int(Qt::Unchecked), Qt::CheckStateRole));
  EXPECT_TRUE(model.size(1).isDefault);
  EXPECT_FALSE(model.size(0).isDefault);
  // Names and sizes are texts, taken as they are.
  EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("B5")));
  EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("abc")));
  EXPECT_EQ(model.size(1), (PaperSize{"B5", "abc", "127", true}));
}

TEST(PaperSizeModel, PlainCellsDropTheMarks) {
  PaperSizeModel model;
  // DefaultCells::Plain clears every isDefault and removes the check state, even for a size stored
  // as default.
  model.setSizes({{"A4", "297", "210", true}}, PaperSizeModel::DefaultCells::Plain);
  EXPECT_EQ(model.sizes(), (QList<PaperSize>{{"A4", "297", "210", false}}));
  EXPECT_FALSE(model.data(model.index(0, 3), Qt::CheckStateRole).isValid());
}

// Of the 57 columns, column 41's heading contains a space after the dot and column 56's ends in
// "(9)". Duplicate names and an empty name are kept as they are.
TEST(TemplateListModel, FiftySevenColumnsHeadedByTheItemNames) {
  TemplateListModel model;
  EXPECT_EQ(model.columnCount(), 57);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
  EXPECT_EQ(model.headerData(41, Qt::Horizontal).toString(), QStringLiteral("Window6. PopupMenu1"));
  EXPECT_EQ(model.headerData(56, Qt::Horizontal).toString(), QStringLiteral("Window6.ComboBox1(9)"));
  const QList<Template> stored{templateNamed(QStringLiteral("朝刊")), templateNamed(QStringLiteral("朝刊")),
                               templateNamed(QString())};
  model.setTemplates(stored);
  EXPECT_EQ(model.templates(), stored);
  EXPECT_EQ(model.names(), (QStringList{"朝刊", "朝刊", ""}));
  EXPECT_EQ(model.data(model.index(1, 56)).toString(), QStringLiteral("-imposed"));
  EXPECT_TRUE(model.setData(model.index(2, 0), QStringLiteral("夕刊")));
  EXPECT_EQ(model.templates()[2].name(), QStringLiteral("夕刊"));
  // Renaming through column 0 changes the name alone; column 13 still holds "A4".
  EXPECT_EQ(model.templates()[2].columns[13], QStringLiteral("A4"));  // the other columns stay
}

// The editors' copies: sizes added with a box, removed, edited in place
// (name, height, width; the box is ticked, not typed) and dragged with
// their tick.
TEST(PaperSizeModel, RowsAddedRemovedEditedAndDragged) {
  PaperSizeModel model;
  // A row appended to sizes set through setSizes is checkable as well. Only name, height and width
  // are editable; the default cell is ticked, never typed.
  model.setSizes({{"A4", "297", "210", false}, {"B5", "257", "182", true}});
  model.append({"新規登録", "", "", false});
  ASSERT_EQ(model.count(), 3);
  EXPECT_TRUE(model.flags(model.index(2, 3)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.setData(model.index(2, 3), int(Qt::Checked), Qt::CheckStateRole));
  for (int column = 0; column < 3; ++column) EXPECT_TRUE(model.flags(model.index(0, column)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.setData(model.index(2, 1), QStringLiteral("939")));

  // Dragging B5 by two of its cells and dropping at -1 moves it to the end, and it keeps its tick.
  // The new row, now in the middle, keeps its typed height 939 and its tick.
  std::unique_ptr<QMimeData> mime(model.mimeData({model.index(1, 0), model.index(1, 3)}));
  EXPECT_TRUE(model.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, QModelIndex()));
  EXPECT_EQ(model.sizes(), (QList<PaperSize>{{"A4", "297", "210", false}, {"新規登録", "939", "", true},
                                             {"B5", "257", "182", true}}));
  EXPECT_FALSE(model.removeRows(0, 1));  // what a view asks after a drag: the rows have moved already
  // Indexes 5 and -1 are outside the list and do nothing; only remove(0) takes a row, A4.
  model.remove(5);
  model.remove(-1);
  model.remove(0);
  EXPECT_EQ(model.sizes(), (QList<PaperSize>{{"新規登録", "939", "", true}, {"B5", "257", "182", true}}));
}

// Templates registered, deleted, renamed (the name alone is edited in
// place) and dragged with all their columns; rows of another kind of list
// are not taken.
TEST(TemplateListModel, RowsAddedRemovedRenamedAndDragged) {
  TemplateListModel model;
  Template a = templateNamed(QStringLiteral("a"));
  Template b = templateNamed(QStringLiteral("b"));
  // Column 40 is set only on b, so comparing the dropped row with b shows that every column
  // travelled with the drag.
  b.columns[40] = QStringLiteral("1");
  model.setTemplates({a});
  model.append(b);
  model.append(templateNamed(QStringLiteral("c")));
  EXPECT_EQ(model.names(), (QStringList{"a", "b", "c"}));
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  // Only column 0, the name, is editable; the other 56 columns are not.
  for (int column = 1; column < 57; ++column) EXPECT_FALSE(model.flags(model.index(0, column)) & Qt::ItemIsEditable);

  QModelIndexList cells;
  for (int column = 0; column < 57; ++column) cells << model.index(1, column);
  std::unique_ptr<QMimeData> mime(model.mimeData(cells));
  EXPECT_TRUE(model.dropMimeData(mime.get(), Qt::MoveAction, 0, 0, QModelIndex()));
  EXPECT_EQ(model.templates().first(), b);
  EXPECT_EQ(model.names(), (QStringList{"b", "a", "c"}));

  PaperSizeModel sizes;
  std::unique_ptr<QMimeData> sizeRows(sizes.mimeData({sizes.index(0, 0)}));
  // Mime data from a paper-size model is refused by the template model.
  EXPECT_FALSE(model.canDropMimeData(sizeRows.get(), Qt::MoveAction, 0, 0, QModelIndex()));

  // remove(2) takes "c"; remove(3) is then out of range and does nothing.
  model.remove(2);
  model.remove(3);
  EXPECT_EQ(model.templates(), (QList<Template>{b, a}));
  model.remove(0);
  model.remove(0);
  EXPECT_EQ(model.count(), 0);
}

// spread, total, the button -> spread afterwards
TEST(SheetState, PageButtonsStepWithinTheCount) {
  struct Case {
    qint64 spread, total;
    bool forward;
    qint64 after;
  };
  // Forward adds one but never passes the total, and a spread already above a lowered total drops
  // to the total at once. Back subtracts one with no regard to the total, but never goes below 1,
  // as {0, 3} going to 1 shows.
  const Case cases[] = {
      {1, 5, false, 1}, {3, 5, false, 2}, {3, 5, true, 4}, {5, 5, true, 5},
      {5, 3, true, 3},  // beyond a lowered count: to the count at once
      {5, 3, false, 4},  // back: one lower, whatever the count
      {0, 3, false, 1},
  };
  for (const Case& c : cases) {
    SheetState sheet{c.spread, c.total, {}};
    c.forward ? sheet.stepForward() : sheet.stepBack();
    EXPECT_EQ(sheet.spread, c.after) << c.spread << "/" << c.total << (c.forward ? " forward" : " back");
  }
  // A fresh workspace shows spread 1 of 2, with one empty page-number label and empty output
  // settings.
  const Workspace fresh;
  EXPECT_EQ(fresh.sheet.spread, 1);
  EXPECT_EQ(fresh.sheet.totalSpread, 2);
  EXPECT_EQ(fresh.sheet.pageNumberLabels, QStringList{QString()});
  EXPECT_TRUE(fresh.settings().outputSettings.isEmpty());
}

// ---------------------------------------------------------------------------
// The job's settings

namespace {

// The changes the workspace tells, in order.
struct SettingsChanges {
  explicit SettingsChanges(Workspace& workspace) {
    // The lambda captures this, so the recorder must stay where it was built, not copied or moved,
    // while the workspace can still signal.
    QObject::connect(&workspace, &Workspace::settingsChanged, [this](SettingsChange how) { told.push_back(how); });
  }
  std::vector<SettingsChange> told;
};

}  // namespace

// The settings start equal to a default-constructed JobSettings.
TEST(WorkspaceSettings, StartAsTheDesignDefaultsAndTellEveryChange) {
  Workspace workspace;
  EXPECT_TRUE(workspace.settings() == JobSettings{});
  SettingsChanges changes(workspace);
  workspace.editSettings([](JobSettings& s) { s.bleedMm = QStringLiteral("5"); });
  EXPECT_EQ(workspace.settings().bleedMm, QStringLiteral("5"));
  // An edit that changes nothing is no change; a replacement always is one.
  workspace.editSettings([](JobSettings& s) { s.bleedMm = QStringLiteral("5"); });
  // Three changes are told, not four. The repeated bleed edit changes nothing and is not told; the
  // replacement with identical settings is told as Replaced; setOutputSettings is told as an edit.
  workspace.setSettings(workspace.settings(), SettingsChange::Replaced);
  OutputSettings pressQuality;
  pressQuality.presetName = QStringLiteral("[プレス品質]");
  workspace.setOutputSettings(pressQuality);
  EXPECT_EQ(workspace.settings().outputSettings.presetName, QStringLiteral("[プレス品質]"));
  EXPECT_EQ(changes.told,
            (std::vector<SettingsChange>{SettingsChange::Edited, SettingsChange::Replaced, SettingsChange::Edited}));
}

// A change of the mode starts the preview at its first sheet; other
// changes keep the sheet on show.
TEST(WorkspaceSettings, ANewModeStartsAtTheFirstSheet) {
  // A booklet-kind edit keeps spread 4, while a mode edit resets it to 1. Replacing the settings
  // with themselves leaves the mode unchanged and keeps spread 3.
  Workspace workspace;
  workspace.sheet.spread = 4;
  workspace.editSettings([](JobSettings& s) { s.bookletKind = BookletKind::FoldBinding; });
  EXPECT_EQ(workspace.sheet.spread, 4);
  workspace.editSettings([](JobSettings& s) { s.mode = Mode::MultiUp; });
  EXPECT_EQ(workspace.sheet.spread, 1);
  workspace.sheet.spread = 3;
  workspace.setSettings(workspace.settings(), SettingsChange::Replaced);
  EXPECT_EQ(workspace.sheet.spread, 3);
}

// A template load needs no window: the template's settings over the current
// ones, the size name matched with the workspace's sizes, the two-up gap
// evaluated as its field evaluates it. (templates/templateconversion_test.cpp
// holds the column table.)
TEST(WorkspaceSettings, ATemplateLoadsWithoutAWindow) {
  struct Case {
    const char* stored;
    const char* name;  // after the load
  };
  // Stored size names are matched against the workspace's sizes without regard to case, so "a4"
  // becomes "A4". The editor entry, an unknown name and an empty name all leave the size name
  // empty.
  const Case cases[] = {
      {"A4", "A4"}, {"a4", "A4"}, {"はがき", "はがき"}, {"サイズ編集…", ""}, {"Z9", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Workspace workspace;  // the built-in sizes, the editor entry last
    workspace.editSettings([](JobSettings& s) {
      s.paperSizeName = QStringLiteral("B5");
      s.cellFrame = false;
    });
    // The loaded template carries height 300 and the gap expression "2*3", which comes back as
    // "6", and mode TwoUp. cellFrame keeps the false set beforehand, since templates do not carry
    // it.
    JobSettings stored;
    stored.paperSizeName = QString::fromUtf8(c.stored);
    stored.pageHeightMm = QStringLiteral("300");
    stored.twoUpGapMm = QStringLiteral("2*3");
    stored.mode = Mode::TwoUp;
    SettingsChanges changes(workspace);
    workspace.loadTemplate(templateFromJob(QStringLiteral("t"), stored));
    // A load is told once, as a replacement.
    EXPECT_EQ(changes.told, std::vector<SettingsChange>{SettingsChange::Replaced});
    const JobSettings& s = workspace.settings();
    EXPECT_EQ(s.paperSizeName, QString::fromUtf8(c.name));
    EXPECT_EQ(s.pageHeightMm, QStringLiteral("300"));
    EXPECT_EQ(s.twoUpGapMm, QStringLiteral("6"));
    EXPECT_TRUE(s.mode == Mode::TwoUp);
    EXPECT_FALSE(s.cellFrame);  // no template holds it
  }
  // Two sizes of one name: the first. Fewer than two entries: the name stays.
  Workspace twice;
  // Two sizes differ only in case, and the first, "a4", is taken.
  twice.paperSizes().setSizes({{"a4", "297", "210", false}, {"A4", "297", "210", false}, {"サイズ編集…", "", "", false}});
  JobSettings stored;
  stored.paperSizeName = QStringLiteral("A4");
  twice.loadTemplate(templateFromJob(QStringLiteral("t"), stored));
  EXPECT_EQ(twice.settings().paperSizeName, QStringLiteral("a4"));
  Workspace none;
  // With the editor entry as the only size, the current name "サイズ編集…" stays through the load.
  none.paperSizes().setSizes({{"サイズ編集…", "", "", false}});
  none.editSettings([](JobSettings& s) { s.paperSizeName = QStringLiteral("サイズ編集…"); });
  none.loadTemplate(templateFromJob(QStringLiteral("t"), stored));
  EXPECT_EQ(none.settings().paperSizeName, QStringLiteral("サイズ編集…"));
}

// With no list files yet, readPaperSizeList returns 0, and the built-in sizes, none of them
// marked, stay. Both files are created with their default bytes, and writing them back parses to
// the same lists without any message.
TEST_F(WorkspaceFiles, AFirstStartKeepsTheBuiltInSizesAndHasNoTemplates) {
  EXPECT_EQ(workspace.readPaperSizeList(), 0);
  workspace.readTemplateList();
  EXPECT_EQ(fileBytes(paperSizeListPath()), defaultPaperSizeFileBytes());
  EXPECT_EQ(fileBytes(templateListPath()), defaultTemplateFileBytes());
  EXPECT_EQ(workspace.paperSizes().sizes(), builtInPaperSizes());
  EXPECT_FALSE(workspace.paperSizes().data(workspace.paperSizes().index(2, 3), Qt::CheckStateRole).isValid());
  EXPECT_EQ(workspace.templates().count(), 0);
  workspace.writePaperSizeList();
  workspace.writeTemplateList();
  EXPECT_EQ(parsePaperSizeList(fileBytes(paperSizeListPath())), std::optional<QList<PaperSize>>(builtInPaperSizes()));
  EXPECT_EQ(parseTemplateList(fileBytes(templateListPath())), std::optional<QList<Template>>(QList<Template>{}));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(WorkspaceFiles, ListsReadFromTheirFilesGoBackToThem) {
  const QList<PaperSize> sizes{{"A4", "297", "210", true}, {"B5", "257", "182", true}, {"サイズ編集…", "", "", false}};
  const QList<Template> templates{templateNamed(QStringLiteral("朝刊")), templateNamed(QStringLiteral("A & B"))};
  putFile(paperSizeListPath(), paperSizeListBytes(sizes));
  putFile(templateListPath(), templateListBytes(templates));
  // Both A4 and B5 are marked default, and the index returned, 1, is that of the last marked one.
  EXPECT_EQ(workspace.readPaperSizeList(), 1);  // the last size marked default
  workspace.readTemplateList();
  EXPECT_EQ(workspace.paperSizes().sizes(), sizes);
  EXPECT_EQ(workspace.templates().templates(), templates);

  // Unticking row 0 and replacing the templates must show up in the written files: A4 is no longer
  // default, and only the second template is left.
  workspace.paperSizes().setData(workspace.paperSizes().index(0, 3), int(Qt::Unchecked), Qt::CheckStateRole);
  workspace.templates().setTemplates({templates[1]});
  workspace.writePaperSizeList();
  workspace.writeTemplateList();
  QList<PaperSize> expected = sizes;
  expected[0].isDefault = false;
  EXPECT_EQ(parsePaperSizeList(fileBytes(paperSizeListPath())), std::optional<QList<PaperSize>>(expected));
  EXPECT_EQ(parseTemplateList(fileBytes(templateListPath())), std::optional<QList<Template>>(QList<Template>{templates[1]}));
}

// Writing without a prior read leaves both files byte for byte as they were.
TEST_F(WorkspaceFiles, ListsNeverReadAreNeverWritten) {
  const QByteArray sizes = paperSizeListBytes({{"B5", "257", "182", true}});
  const QByteArray templates = templateListBytes({templateNamed(QStringLiteral("keep"))});
  putFile(paperSizeListPath(), sizes);
  putFile(templateListPath(), templates);
  workspace.writePaperSizeList();
  workspace.writeTemplateList();
  EXPECT_EQ(fileBytes(paperSizeListPath()), sizes);
  EXPECT_EQ(fileBytes(templateListPath()), templates);
}

// The XML is cut off after its opening tags. The read returns -1, leaves no sizes, shows one
// message starting "XML error: " and switches the list file's access to Replace.
TEST_F(WorkspaceFiles, AnUnreadableSizeListLeavesNoSizes) {
  putFile(paperSizeListPath(), QByteArray("<pdf-plakato><Coefficient name=\"PaperSize\">"));
  EXPECT_EQ(workspace.readPaperSizeList(), -1);
  EXPECT_EQ(workspace.paperSizes().count(), 0);
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages.first().startsWith(QLatin1String("XML error: ")));
  EXPECT_EQ(workspace.paperSizeListAccess(), ListFileAccess::Replace);
}
