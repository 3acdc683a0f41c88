// The multi-up diagram: the document size and its limit, the cells drawn to
// scale, the sheet sides, and the labels of the side on show.

#include <gtest/gtest.h>

#include "diagramchecks.h"
#include "diagrams/multiupdiagram.h"
#include "engines/multiupsheets.h"

using namespace plakato;
using namespace plakato::diagrams;

namespace {

const QString kWidthMessage = QStringLiteral("最大ドキュメントサイズを超えています。\n横個数を変更します。");
const QString kHeightMessage = QStringLiteral("最大ドキュメントサイズを超えています。\n縦個数を変更します。");

// A4 portrait pages with 3 mm bleed.
JobSettings multiUp(const char* rows, const char* columns, const char* width = "210", const char* height = "297") {
  JobSettings s;
  s.pageWidthMm = QString::fromUtf8(width);
  s.pageHeightMm = QString::fromUtf8(height);
  s.bleed = Bleed::On;
  s.bleedMm = QStringLiteral("3");
  s.multiUpRows = QString::fromUtf8(rows);
  s.multiUpColumns = QString::fromUtf8(columns);
  return s;
}

// The diagram of a job, read as the preview reads it.
MultiUpDiagram drawn(const JobSettings& s, std::int64_t listRows, SheetState& sheet) {
  return multiUpDiagram(readMultiUpSettings(s), listRows, sheet);
}

QString labelsOf(const SheetState& sheet, int columns) {
  QString text;
  for (int i = 0; i < sheet.pageNumberLabels.size(); ++i) {
    if (i > 0) text += (i % columns == 0) ? QStringLiteral(" / ") : QStringLiteral(" ");
    text += sheet.pageNumberLabels[i];
  }
  return text;
}

}  // namespace

// 2 rows × 3 columns of 210 × 297 mm with 3 mm bleed.
TEST(MultiUpDiagram, SizeAndCellsOfTheWorkedExample) {
  SheetState sheet;
  const MultiUpDiagram d = drawn(multiUp("2", "3"), 6, sheet);
  EXPECT_TRUE(d.corrections.empty());
  EXPECT_EQ(d.sizeLabel, QStringLiteral("縦：600mm 横：642mm"));
  EXPECT_EQ(d.diagram.size, kLargePicture);
  ASSERT_GE(d.diagram.items.size(), 2u);
  EXPECT_EQ(d.diagram.items[0].kind, ItemKind::Fill);
  EXPECT_RECT_NEAR(d.diagram.items[0].rect, 193.4, 20, 813.2, 760);
  const auto outlines = itemsOfKind(d.diagram, ItemKind::Outline);
  ASSERT_EQ(outlines.size(), 1u + 6u);
  EXPECT_EQ(outlines[0].penWidth, 8);
  const double lefts[3] = {193.4, 467.0, 740.6};
  const double tops[2] = {20, 403.8};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(k));
      EXPECT_RECT_NEAR(outlines[1 + i * 3 + k].rect, lefts[k], tops[i], 266, 376.2);
      EXPECT_EQ(outlines[1 + i * 3 + k].penWidth, 4);
    }
  }
  const auto texts = textsOf(d.diagram);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0].text, QStringLiteral("1"));
  EXPECT_EQ(texts[0].size, 133);
  EXPECT_POINT_NEAR(texts[0].anchor, 282.07, 252.43);
  // Two digits start F ÷ 3.3 further left: "10" in a cell of the side's second sheet.
  SheetState later;
  later.spread = 2;
  const MultiUpDiagram second = drawn(multiUp("2", "3"), 12, later);
  const auto laterTexts = textsOf(second.diagram);
  ASSERT_EQ(laterTexts.size(), 6u);
  EXPECT_EQ(laterTexts[4].text, QStringLiteral("10"));
  EXPECT_NEAR(laterTexts[4].anchor.x(), 467.0 + 133 - 133.0 / 3 - 133 / 3.3, 0.01);
}

// rows, columns, bleed -> the counts and messages, the size label
TEST(MultiUpDiagram, DocumentKeptWithinTheLargestSize) {
  const struct {
    const char* rows;
    const char* columns;
    bool bleed;
    const char* width;
    std::vector<Correction> corrections;
    const char* size;
  } cases[] = {
      {"2", "30", true, "210",
       {Correction::write(SettingField::MultiUpColumns, "25"), Correction::message(kWidthMessage)},
       "縦：600mm 横：5394mm"},
      {"20", "30", true, "210",
       {Correction::write(SettingField::MultiUpColumns, "25"), Correction::message(kWidthMessage),
        Correction::write(SettingField::MultiUpRows, "18"), Correction::message(kHeightMessage)},
       "縦：5448mm 横：5394mm"},
      // Exactly the largest size passes.
      {"1", "2", true, "2740.2", {}, "縦：297mm 横：5486.4mm"},
      {"1", "2", false, "2743.2", {}, "縦：297mm 横：5486.4mm"},
      // Lowered to the very limit.
      {"1", "30", false, "219.456",
       {Correction::write(SettingField::MultiUpColumns, "25"), Correction::message(kWidthMessage)},
       "縦：297mm 横：5486.4mm"},
      // A page wider than the largest size leaves no column: no document.
      {"1", "2", true, "5500",
       {Correction::write(SettingField::MultiUpColumns, "0"), Correction::message(kWidthMessage)}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rows) + " x " + c.columns + " of " + c.width);
    JobSettings s = multiUp(c.rows, c.columns, c.width);
    s.bleed = c.bleed ? Bleed::On : Bleed::Off;
    SheetState sheet;
    const MultiUpDiagram d = drawn(s, 1, sheet);
    EXPECT_EQ(d.corrections, c.corrections);
    EXPECT_EQ(d.sizeLabel, QString::fromUtf8(c.size));
    if (*c.size) {
      EXPECT_FALSE(d.diagram.items.empty());
    } else {
      EXPECT_TRUE(d.diagram.items.empty());
    }
  }
}

// The grid is the run's: a count it takes ("3.0" is 3) makes the size, the
// cells, the labels and the sides; a count it refuses (not a whole number of
// at least 1: "2.5" and "2.9" too, which the run would not impose) draws the
// ground alone, with no grid for the sides, and lowers nothing; so does a
// page of 0 or less, counted on its grid.
TEST(MultiUpDiagram, OnlyCountsTheRunTakesMakeTheGrid) {
  const struct {
    const char* rows;
    const char* columns;
    const char* width;
    const char* size;
    std::size_t cells;
    std::int64_t sides;  // one-sided, 13 rows
  } cases[] = {
      {"2", "3.0", "210", "縦：600mm 横：642mm", 6, 3},
      {"2", "2.5", "210", "", 0, 1},
      {"2.9", "3", "210", "", 0, 1},
      {"2", "30.5", "210", "", 0, 1},  // too wide too, but refused first
      {"2", "0", "210", "", 0, 1},
      {"2", "abc", "210", "", 0, 1},
      {"2", "0.5", "210", "", 0, 1},
      {"-2", "3", "210", "", 0, 1},
      {"2", "30000", "0", "", 0, 1},
      {"2", "3", "-210", "", 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rows) + " x " + c.columns + " of " + c.width);
    SheetState sheet;
    const MultiUpDiagram d = drawn(multiUp(c.rows, c.columns, c.width), 13, sheet);
    EXPECT_TRUE(d.corrections.empty());
    EXPECT_EQ(d.sizeLabel, QString::fromUtf8(c.size));
    EXPECT_EQ(itemsOfKind(d.diagram, ItemKind::Outline).size(), c.cells ? 1 + c.cells : 0);
    EXPECT_EQ(std::size_t(sheet.pageNumberLabels.size()), c.cells);
    EXPECT_EQ(sheet.totalSpread, c.sides);
  }
}

// Neither 片面 nor 両面 on (a template can leave both off): the run refuses
// the job, so the diagram draws the ground alone, one side of it, with no
// size and no labels; リピート takes no side and draws its sheet.
TEST(MultiUpDiagram, NoSideChosenDrawsOnlyTheGround) {
  for (MultiUpOrder order : {MultiUpOrder::Vertical, MultiUpOrder::Horizontal, MultiUpOrder::None}) {
    SCOPED_TRACE(int(order));
    JobSettings s = multiUp("2", "3");
    s.multiUpOrder = order;
    s.multiUpSides = std::nullopt;
    SheetState sheet;
    sheet.spread = 3;
    const MultiUpDiagram d = drawn(s, 13, sheet);
    EXPECT_TRUE(d.diagram.items.empty());
    EXPECT_TRUE(d.sizeLabel.isEmpty());
    EXPECT_TRUE(d.corrections.empty());
    EXPECT_TRUE(sheet.pageNumberLabels.isEmpty());
    EXPECT_EQ(sheet.totalSpread, 1);
    EXPECT_EQ(sheet.spread, 1);
    EXPECT_TRUE(multiUpSizeLabel(readMultiUpSettings(s), 13).isEmpty());
  }
  JobSettings repeat = multiUp("2", "3");
  repeat.multiUpOrder = MultiUpOrder::Repeat;
  repeat.multiUpSides = std::nullopt;
  SheetState sheet;
  const MultiUpDiagram d = drawn(repeat, 13, sheet);
  EXPECT_EQ(itemsOfKind(d.diagram, ItemKind::Outline).size(), 1u + 6u);
  EXPECT_EQ(sheet.totalSpread, 13);
}

// list rows -> sides of 2 × 3 cells, one-sided and two-sided; repeat: a side a row
TEST(MultiUpDiagram, SheetSides) {
  const struct {
    std::int64_t rows, oneSided, twoSided, repeat;
  } cases[] = {{0, 1, 2, 1},    {1, 1, 1, 1},    {2, 1, 2, 2},    {7, 2, 2, 7},
               {13, 3, 3, 13}, {14, 3, 4, 14}, {20, 4, 4, 20}, {5000, 834, 834, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    JobSettings s = multiUp("2", "3");
    EXPECT_EQ(multiUpSideCount(readMultiUpSettings(s), 3, 2, c.rows), c.oneSided);
    s.multiUpSides = Sides::TwoSided;
    EXPECT_EQ(multiUpSideCount(readMultiUpSettings(s), 3, 2, c.rows), c.twoSided);
    // Repeat counts whatever the sides show.
    s.multiUpOrder = MultiUpOrder::Repeat;
    EXPECT_EQ(multiUpSideCount(readMultiUpSettings(s), 3, 2, c.rows), c.repeat);
  }
}

// The sides the diagram shows are the sheets the engines make (a single row
// two-sided: its front alone), but for an empty list.
TEST(MultiUpDiagram, SidesAreTheEnginesSheets) {
  for (const bool oneSided : {true, false}) {
    JobSettings s = multiUp("2", "3");
    s.multiUpSides = oneSided ? Sides::OneSided : Sides::TwoSided;
    for (std::int64_t rows = 0; rows <= 40; ++rows) {
      const std::int64_t engines = multiUpSheetCount(readMultiUpSettings(s).layout, rows);
      // For an empty list the diagram keeps one sheet (one side or both) on
      // show.
      const bool keptSheet = rows == 0;
      EXPECT_EQ(multiUpSideCount(readMultiUpSettings(s), 3, 2, rows), keptSheet ? (oneSided ? 1 : 2) : engines)
          << rows << " rows, one-sided " << oneSided;
    }
  }
}

// order, sides, rows, side on show -> labels (rows separated by " / ")
TEST(MultiUpDiagram, LabelsOfTheSideOnShow) {
  const struct {
    bool vertical, horizontal, cutAndStack, repeat, oneSided;
    std::int64_t listRows;
    std::int64_t side;
    const char* labels;
  } cases[] = {
      {true, false, false, false, true, 12, 1, "1 3 5 / 2 4 6"},
      {true, false, false, false, true, 12, 2, "7 9 11 / 8 10 12"},
      {false, true, false, false, true, 12, 1, "1 2 3 / 4 5 6"},
      {true, false, true, false, true, 18, 2, "2 8 14 / 5 11 17"},
      {true, false, false, false, false, 24, 2, "10 6 2 / 12 8 4"},
      {true, false, false, false, false, 24, 3, "13 17 21 / 15 19 23"},
      {false, true, false, false, false, 24, 2, "6 4 2 / 12 10 8"},
      {true, false, true, false, false, 24, 2, "18 10 2 / 22 14 6"},
      {false, false, false, true, false, 5, 5, "5 5 5 / 5 5 5"},
      // No order: the cells stay unlabelled.
      {false, false, false, false, true, 12, 1, "   /   "},
      {false, false, true, false, true, 12, 1, "   /   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels);
    JobSettings s = multiUp("2", "3");
    s.multiUpOrder = c.vertical     ? MultiUpOrder::Vertical
                     : c.horizontal ? MultiUpOrder::Horizontal
                     : c.repeat     ? MultiUpOrder::Repeat
                                    : MultiUpOrder::None;
    s.cutAndStack = c.cutAndStack;
    s.multiUpSides = c.oneSided ? Sides::OneSided : Sides::TwoSided;
    SheetState sheet;
    sheet.spread = c.side;
    const MultiUpDiagram d = drawn(s, c.listRows, sheet);
    EXPECT_EQ(sheet.spread, c.side);
    EXPECT_EQ(labelsOf(sheet, 3), QString::fromLatin1(c.labels));
    // Each cell shows its label.
    const auto texts = textsOf(d.diagram);
    std::size_t labelled = 0;
    for (const QString& label : sheet.pageNumberLabels) labelled += label.isEmpty() ? 0 : 1;
    EXPECT_EQ(texts.size(), labelled);
  }
}

TEST(MultiUpDiagram, TheSideOnShowStaysWithinTheSides) {
  SheetState sheet;
  sheet.spread = 9;
  drawn(multiUp("2", "3"), 13, sheet);
  EXPECT_EQ(sheet.totalSpread, 3);
  EXPECT_EQ(sheet.spread, 3);
  EXPECT_EQ(labelsOf(sheet, 3), QStringLiteral("13 15 17 / 14 16 18"));
}
