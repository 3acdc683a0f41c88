// The diagrams of the 貼り込み tab: the fixed numbers of the single-page and
// spread sketches, and the contact sheet's grid, its limits and its sheets.

#include <gtest/gtest.h>

#include "diagramchecks.h"
#include "diagrams/pastediagrams.h"
#include "support/guiapplication.h"

using namespace plakato;
using namespace plakato::diagrams;

namespace {

// The caption popup on row caption; a row it lacks chooses none.
JobSettings contactSheet(const char* height, const char* width, const char* rows, const char* columns,
                         int caption = 0) {
  JobSettings s;
  s.pageHeightMm = QString::fromUtf8(height);
  s.pageWidthMm = QString::fromUtf8(width);
  s.contactRows = QString::fromUtf8(rows);
  s.contactColumns = QString::fromUtf8(columns);
  s.captionPosition = caption >= 0 && caption < 3 ? std::optional(CaptionPosition(caption)) : std::nullopt;
  return s;
}

}  // namespace

TEST(SinglePageDiagram, TwoPagesNumberedOneAndTwo) {
  const Diagram d = singlePageDiagram();
  EXPECT_EQ(d.base, QStringLiteral("tanpageZu"));
  EXPECT_EQ(d.size, kSmallPicture);
  const auto texts = textsOf(d);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, QStringLiteral("1"));
  EXPECT_POINT_NEAR(texts[0].anchor, 135, 70);
  EXPECT_EQ(texts[1].text, QStringLiteral("2"));
  EXPECT_POINT_NEAR(texts[1].anchor, 135, 160);
  for (const auto& t : texts) {
    EXPECT_EQ(t.size, 48);
    EXPECT_EQ(t.font, DiagramFont::Helvetica);
    EXPECT_EQ(t.colour, kInk);
  }
}

// binding row -> upper left, upper right, lower left, lower right
TEST(SpreadDiagram, ReadsAlongTheBinding) {
  const struct {
    int binding;
    const char* numbers[4];
  } cases[] = {{0, {"1", "2", "3", "4"}}, {1, {"2", "1", "4", "3"}}, {-1, {"2", "1", "4", "3"}}};
  const QPointF places[4] = {{102, 73}, {170, 73}, {102, 163}, {170, 163}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.binding);
    JobSettings s;
    s.spreadBinding = c.binding >= 0 ? std::optional(BindingSide(c.binding)) : std::nullopt;
    const Diagram d = spreadDiagram(s);
    EXPECT_EQ(d.base, QStringLiteral("mihirakiZu"));
    const auto texts = textsOf(d);
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(texts[i].text, QString::fromLatin1(c.numbers[i]));
      EXPECT_POINT_NEAR(texts[i].anchor, places[i].x(), places[i].y());
    }
  }
}

TEST(SinglePageDiagram, DrawnTwiceGivesTheSamePixels) {
  plakato::testing::ensureGuiApplication();
  const QImage first = paintDiagram(singlePageDiagram());
  const QImage second = paintDiagram(singlePageDiagram());
  EXPECT_EQ(first.size(), kSmallPicture);
  EXPECT_NE(first.cacheKey(), second.cacheKey());
  EXPECT_EQ(first, second);
}

// A4 portrait, 4 rows × 3 columns, captions below, frames on.
TEST(ContactSheetDiagram, GridOfTheWorkedExample) {
  const ContactSheetDiagram c = contactSheetDiagram(contactSheet("297", "210", "4", "3"));
  EXPECT_TRUE(c.corrections.empty());
  EXPECT_EQ(c.columns, 3);
  EXPECT_EQ(c.rows, 4);
  EXPECT_EQ(c.diagram.size, kLargePicture);
  EXPECT_TRUE(c.diagram.base.isEmpty());
  ASSERT_GE(c.diagram.items.size(), 2u);
  EXPECT_EQ(c.diagram.items[0].kind, ItemKind::Fill);
  EXPECT_EQ(c.diagram.items[0].colour, kSheet);
  EXPECT_RECT_NEAR(c.diagram.items[0].rect, 331.31, 20, 537.37, 760);
  EXPECT_EQ(c.diagram.items[1].kind, ItemKind::Outline);
  EXPECT_EQ(c.diagram.items[1].penWidth, 8);

  const auto boxes = itemsOfKind(c.diagram, ItemKind::Outline);
  ASSERT_EQ(boxes.size(), 1u + 12u);  // the page and the cells
  EXPECT_RECT_NEAR(boxes[1].rect, 356.90, 45.59, 156.95, 158.65);
  EXPECT_EQ(boxes[1].penWidth, 4);
  const auto captions = itemsOfKind(c.diagram, ItemKind::Line);
  ASSERT_EQ(captions.size(), 12u);
  EXPECT_NEAR(captions[0].line.y1(), 209.36, 0.01);
  EXPECT_NEAR(captions[0].line.y2(), 209.36, 0.01);
  EXPECT_NEAR(captions[0].line.x1(), 356.90, 0.01);
  EXPECT_NEAR(captions[0].line.x2(), 506.17, 0.01);
  EXPECT_EQ(captions[0].colour, kGround);
  EXPECT_EQ(captions[0].penWidth, 8);
  // The last cell: row 4, column 3.
  EXPECT_NEAR(boxes[12].rect.left(), 356.90 + 2 * 164.624, 0.01);
  EXPECT_NEAR(boxes[12].rect.top(), 45.59 + 3 * 179.125, 0.01);
}

// height, width, caption, rows, columns -> the texts written (empty: none),
// the grid drawn, whether anything but the ground is drawn
TEST(ContactSheetDiagram, CountsLoweredToWhatFits) {
  const struct {
    const char* height;
    const char* width;
    int caption;
    const char* rows;
    const char* columns;
    const char* rowsWritten;
    const char* columnsWritten;
    int gridRows;
    int gridColumns;
    bool drawn;
  } cases[] = {
      {"91", "55", 0, "4", "3", "2", "1", 2, 1, true},
      {"91", "55", 2, "4", "3", "3", "1", 3, 1, true},
      {"297", "297", 0, "20", "20", "10", "12", 10, 12, true},
      {"297", "297", 1, "20", "20", "10", "12", 10, 12, true},
      {"297", "297", 2, "20", "20", "12", "12", 12, 12, true},
      // A count within its most stays as typed, even a fraction.
      {"297", "210", 0, "4", "2.5", "", "", 4, 2, true},
      {"297", "210", 0, "4", "12.5", "", "8", 4, 8, true},
      {"297", "210", 0, "10", "8", "", "", 10, 8, true},
      // 40 mm takes one column exactly; narrower takes none, and the most
      // never goes below 0.
      {"297", "40", 0, "4", "3", "", "1", 4, 1, true},
      {"297", "30", 0, "4", "3", "", "0", 4, 0, false},
      {"297", "10", 0, "4", "3", "", "0", 4, 0, false},
      // No page, or no cells asked for: nothing lowered, only the ground.
      {"297", "0", 0, "40", "30", "", "", 40, 30, false},
      {"-5", "210", 0, "40", "30", "", "", 40, 30, false},
      {"297", "210", 0, "40", "0", "", "", 40, 0, false},
      {"297", "210", 0, "40", "abc", "", "", 40, 0, false},
      {"297", "210", 0, "40", "0.5", "", "", 40, 0, false},
      {"297", "210", 0, "", "3", "", "", 0, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " x " + c.width + ", " + c.rows + " x " + c.columns + ", caption " +
                 std::to_string(c.caption));
    const ContactSheetDiagram d = contactSheetDiagram(contactSheet(c.height, c.width, c.rows, c.columns, c.caption));
    std::vector<Correction> expected;
    if (*c.columnsWritten) {
      expected.push_back(Correction::write(SettingField::ContactColumns, QString::fromUtf8(c.columnsWritten)));
    }
    if (*c.rowsWritten) expected.push_back(Correction::write(SettingField::ContactRows, QString::fromUtf8(c.rowsWritten)));
    EXPECT_EQ(d.corrections, expected);
    EXPECT_EQ(d.columns, c.gridColumns);
    EXPECT_EQ(d.rows, c.gridRows);
    if (c.drawn) {
      EXPECT_EQ(itemsOfKind(d.diagram, ItemKind::Outline).size(), 1u + std::size_t(c.gridRows * c.gridColumns));
    } else {
      EXPECT_TRUE(d.diagram.items.empty());
    }
  }
}

TEST(ContactSheetDiagram, FramesOffFillTheCellsWithTheGround) {
  JobSettings s = contactSheet("297", "210", "4", "3");
  s.cellFrame = false;
  const ContactSheetDiagram d = contactSheetDiagram(s);
  const auto fills = itemsOfKind(d.diagram, ItemKind::Fill);
  ASSERT_EQ(fills.size(), 1u + 12u);
  for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_EQ(fills[i].colour, kGround);
  EXPECT_EQ(itemsOfKind(d.diagram, ItemKind::Outline).size(), 1u);  // the page alone
}

// Where the first row lies, in mm below the page's top edge.
TEST(ContactSheetDiagram, CaptionsAboveMoveTheCellsDown) {
  const struct {
    int caption;
    double boxTopMm;
    double lineMm;  // < 0: no caption line
  } cases[] = {{0, 10, 74}, {1, 15, 10}, {2, 10, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const ContactSheetDiagram d = contactSheetDiagram(contactSheet("297", "210", "4", "3", c.caption));
    const double pageTop = d.diagram.items[0].rect.top();
    const double pixelsPerMm = d.diagram.items[0].rect.height() / 297;
    const auto boxes = itemsOfKind(d.diagram, ItemKind::Outline);
    EXPECT_NEAR((boxes[1].rect.top() - pageTop) / pixelsPerMm, c.boxTopMm, 1e-9);
    const auto lines = itemsOfKind(d.diagram, ItemKind::Line);
    if (c.lineMm < 0) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_FALSE(lines.empty());
      EXPECT_NEAR((lines[0].line.y1() - pageTop) / pixelsPerMm, c.lineMm, 1e-9);
    }
  }
}

// list rows, columns, rows -> sheets
TEST(ContactSheetDiagram, SheetsAreTheRowsOverTheCells) {
  const struct {
    std::int64_t listRows, columns, rows, sheets;
  } cases[] = {
      {12, 3, 4, 1}, {13, 3, 4, 2}, {0, 3, 4, 0}, {24, 3, 4, 2}, {25, 3, 4, 3},
      {5, 0, 4, 0},  {5, 3, 0, 0},  {5, 9'000'000'000'000'000'000, 9'000'000'000'000'000'000, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contactSheetCount(c.listRows, c.columns, c.rows), c.sheets)
        << c.listRows << " rows, " << c.columns << " x " << c.rows;
  }
}
