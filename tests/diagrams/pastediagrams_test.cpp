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

// The contact sheet of a job, read as the run reads it, for a list of
// listRows rows.
ContactSheetDiagram drawn(const JobSettings& s, std::int64_t listRows = 12) {
  return contactSheetDiagram(readContactSheetSettings(s), listRows);
}

// A4 pages with the default bleed and scales.
JobSettings a4() {
  JobSettings s;
  s.pageHeightMm = QStringLiteral("297");
  s.pageWidthMm = QStringLiteral("210");
  return s;
}

}  // namespace

TEST(SinglePageDiagram, TwoPagesNumberedOneAndTwo) {
  const Diagram d = singlePageDiagram(planSinglePages(a4()));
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
    JobSettings s = a4();
    s.spreadBinding = c.binding >= 0 ? std::optional(BindingSide(c.binding)) : std::nullopt;
    const Diagram d = spreadDiagram(planSpreads(s));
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
  const QImage first = paintDiagram(singlePageDiagram(planSinglePages(a4())));
  const QImage second = paintDiagram(singlePageDiagram(planSinglePages(a4())));
  EXPECT_EQ(first.size(), kSmallPicture);
  EXPECT_NE(first.cacheKey(), second.cacheKey());
  EXPECT_EQ(first, second);
}

// A4 portrait, 4 rows × 3 columns, captions below, frames on. The cells are
// the run's: images of ⌊(210 − 17 − 9) ÷ 3⌋ = 61 by ⌊(297 − 17 − 12) ÷ 4⌋ − 5
// = 62 mm, the grid centred (margins 9 and 8.5 mm), the first image at 10.5,
// 10 mm; one mm is 4k = 760 ÷ 297 pixels.
TEST(ContactSheetDiagram, GridOfTheWorkedExample) {
  const ContactSheetDiagram c = drawn(contactSheet("297", "210", "4", "3"), 30);
  EXPECT_TRUE(c.corrections.empty());
  EXPECT_EQ(c.columns, 3);
  EXPECT_EQ(c.rows, 4);
  EXPECT_EQ(c.sheets, 3);
  EXPECT_EQ(c.diagram.size, kLargePicture);
  EXPECT_TRUE(c.diagram.base.isEmpty());
  ASSERT_GE(c.diagram.items.size(), 2u);
  EXPECT_EQ(c.diagram.items[0].kind, ItemKind::Fill);
  EXPECT_EQ(c.diagram.items[0].colour, kSheet);
  EXPECT_RECT_NEAR(c.diagram.items[0].rect, 331.31, 20, 537.37, 760);
  EXPECT_EQ(c.diagram.items[1].kind, ItemKind::Outline);
  EXPECT_EQ(c.diagram.items[1].penWidth, 8);

  const double mm = 760.0 / 297;
  const auto boxes = itemsOfKind(c.diagram, ItemKind::Outline);
  ASSERT_EQ(boxes.size(), 1u + 12u);  // the page and the cells
  EXPECT_RECT_NEAR(boxes[1].rect, 331.31 + 10.5 * mm, 20 + 10 * mm, 61 * mm, 62 * mm);
  EXPECT_EQ(boxes[1].penWidth, 4);
  const auto captions = itemsOfKind(c.diagram, ItemKind::Line);
  ASSERT_EQ(captions.size(), 12u);
  // 2 mm under the image, 3 mm shorter than it.
  EXPECT_NEAR(captions[0].line.y1(), 20 + 74 * mm, 0.01);
  EXPECT_NEAR(captions[0].line.y2(), 20 + 74 * mm, 0.01);
  EXPECT_NEAR(captions[0].line.x1(), 331.31 + 10.5 * mm, 0.01);
  EXPECT_NEAR(captions[0].line.x2(), 331.31 + 68.5 * mm, 0.01);
  EXPECT_EQ(captions[0].colour, kGround);
  EXPECT_EQ(captions[0].penWidth, 8);
  // The last cell, row 4, column 3: pitches of 64 and 70 mm.
  EXPECT_NEAR(boxes[12].rect.left(), 331.31 + (10.5 + 2 * 64) * mm, 0.01);
  EXPECT_NEAR(boxes[12].rect.top(), 20 + (10 + 3 * 70) * mm, 0.01);
}

// height, width, caption, rows, columns -> the texts written (empty: none),
// the grid drawn (0 × 0: the ground alone)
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
  } cases[] = {
      {"91", "55", 0, "4", "3", "2", "1", 2, 1},
      {"91", "55", 2, "4", "3", "3", "1", 3, 1},
      {"297", "297", 0, "20", "20", "10", "12", 10, 12},
      {"297", "297", 1, "20", "20", "10", "12", 10, 12},
      {"297", "297", 2, "20", "20", "12", "12", 12, 12},
      // A count within its most stays as typed; a fraction, which the run
      // refuses, draws the ground alone (not 2 columns the run never lays
      // out). A larger fraction is lowered to the most, which the run takes.
      {"297", "210", 0, "4", "2.5", "", "", 0, 0},
      {"297", "210", 0, "4", "12.5", "", "8", 4, 8},
      {"297", "210", 0, "10", "8", "", "", 10, 8},
      {"297", "210", 0, "4", "3.0", "", "", 4, 3},
      // 40 mm takes one column exactly; narrower takes none, and the most
      // never goes below 0.
      {"297", "40", 0, "4", "3", "", "1", 4, 1},
      {"297", "30", 0, "4", "3", "", "0", 0, 0},
      {"297", "10", 0, "4", "3", "", "0", 0, 0},
      // No page, a page the run refuses, or no cells asked for: nothing
      // lowered, only the ground.
      {"297", "0", 0, "40", "30", "", "", 0, 0},
      {"-5", "210", 0, "40", "30", "", "", 0, 0},
      {"297", "210mm", 0, "40", "30", "", "", 0, 0},
      {"297", "210", 0, "40", "0", "", "", 0, 0},
      {"297", "210", 0, "40", "abc", "", "", 0, 0},
      {"297", "210", 0, "40", "0.5", "", "", 0, 0},
      {"297", "210", 0, "", "3", "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " x " + c.width + ", " + c.rows + " x " + c.columns + ", caption " +
                 std::to_string(c.caption));
    const ContactSheetDiagram d = drawn(contactSheet(c.height, c.width, c.rows, c.columns, c.caption));
    std::vector<Correction> expected;
    if (*c.columnsWritten) {
      expected.push_back(Correction::write(SettingField::ContactColumns, QString::fromUtf8(c.columnsWritten)));
    }
    if (*c.rowsWritten) expected.push_back(Correction::write(SettingField::ContactRows, QString::fromUtf8(c.rowsWritten)));
    EXPECT_EQ(d.corrections, expected);
    EXPECT_EQ(d.columns, c.gridColumns);
    EXPECT_EQ(d.rows, c.gridRows);
    if (c.gridRows > 0) {
      EXPECT_EQ(itemsOfKind(d.diagram, ItemKind::Outline).size(), 1u + std::size_t(c.gridRows * c.gridColumns));
    } else {
      EXPECT_TRUE(d.diagram.items.empty());
      EXPECT_EQ(d.sheets, 0);
    }
  }
}

TEST(ContactSheetDiagram, FramesOffFillTheCellsWithTheGround) {
  JobSettings s = contactSheet("297", "210", "4", "3");
  s.cellFrame = false;
  const ContactSheetDiagram d = drawn(s);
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
  } cases[] = {{0, 10, 74}, {1, 15, 10}, {2, 10, -1},
               // No row chosen (a template can leave none): below, as the
               // run places the captions.
               {-1, 10, 74}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const ContactSheetDiagram d = drawn(contactSheet("297", "210", "4", "3", c.caption));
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

// list rows, columns, rows -> sheets: the pages of the run's plan, none
// where it lays out no grid
TEST(ContactSheetDiagram, SheetsAreTheRowsOverTheCells) {
  const struct {
    std::int64_t listRows;
    const char* columns;
    const char* rows;
    std::int64_t sheets;
  } cases[] = {
      {12, "3", "4", 1}, {13, "3", "4", 2}, {0, "3", "4", 0}, {24, "3", "4", 2}, {25, "3", "4", 3},
      {5, "0", "4", 0},  {5, "3", "0", 0},  {5, "2.5", "4", 0},
      // Counts too large for any page are lowered first (to 8 × 10).
      {5, "9000000000000000000", "9000000000000000000", 1}, {81, "9000000000000000000", "9000000000000000000", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(contactSheet("297", "210", c.rows, c.columns), c.listRows).sheets, c.sheets)
        << c.listRows << " rows, " << c.columns << " x " << c.rows;
  }
}
