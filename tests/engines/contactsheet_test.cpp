/*
 * Checks the contact-sheet engine, which puts each list row into one cell of an R × C grid, page
 * after page, with an optional caption band above or below each image. Most tests build settings
 * with contactSettings, run imposeContactSheet through EngineRun, and compare the recorded layout
 * calls and progress labels. Others call planContactSheet and contactSheetCells directly to check
 * the grid's sizes and each row's cell. Bad counts, unusable numbers and cells too small are all
 * refused before any layout call. A failing layout call stops the run, and the progress step that
 * call belonged to is not taken.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engines/pasteengines.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// A4 portrait, 4 rows of 3 columns, the window's defaults otherwise; the
// caption popup on row captionRow (a row it lacks chooses none).
JobSettings contactSettings(int captionRow) {
  JobSettings s = a4Settings();
  s.pasteKind = PasteKind::ContactSheet;
  s.contactRows = QStringLiteral("4");
  s.contactColumns = QStringLiteral("3");
  // Only 0, 1 and 2 become a CaptionPosition. Any other value, such as 7 in
  // AnUnknownCaptionRowCountsAsBelow, leaves the position unset, and captionPlace reads an unset
  // position as Below.
  s.captionPosition =
      captionRow >= 0 && captionRow < 3 ? std::optional(CaptionPosition(captionRow)) : std::nullopt;
  // Framing is on by default here, so each placement's stroke flag is true unless a test turns it
  // off.
  s.cellFrame = true;
  return s;
}

// Millimetre bounds are kept as strings because they are compared with the recorded calls' text
// arguments.
struct Span { const char* from; const char* to; };

// One caption position's expected image and caption bounds, given for each of the four grid rows.
struct ExampleCase {
  const char* name;
  int captionPosition;
  Span images[4];
  Span captions[4];  // {nullptr, nullptr}: none
};

// W 210, H 297, R 4, C 3, 30 rows: three pages, the third holding rows 25 to
// 30 in its first two grid rows.
TEST(ContactSheet, TheWorkedExampleForEveryCaptionPosition) {
  // The columns step by 64 mm: a 61 mm cell and 3 mm between cells. Three steps take 192 mm of the
  // 210, leaving 9 mm on each side, the leftMargin that TheGridOfTheWorkedExample expects. The
  // grid rows likewise step by 70 mm (67 mm of cell plus 3 mm).
  const Span columns[3] = {{"10.5", "71.5"}, {"74.5", "135.5"}, {"138.5", "199.5"}};
  const ExampleCase cases[] = {
      {"below", 0,
       {{"10", "72"}, {"80", "142"}, {"150", "212"}, {"220", "282"}},
       {{"72", "77"}, {"142", "147"}, {"212", "217"}, {"282", "287"}}},
      {"above", 1,
       {{"15", "77"}, {"85", "147"}, {"155", "217"}, {"225", "287"}},
       {{"10", "15"}, {"80", "85"}, {"150", "155"}, {"220", "225"}}},
      {"none", 2,
       {{"10", "77"}, {"80", "147"}, {"150", "217"}, {"220", "287"}},
       {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRun r;
    r.job.settings = contactSettings(c.captionPosition);
    r.job.rows = numberedRows(30);
    ASSERT_TRUE(r.run(imposeContactSheet));

    QList<RecordedCall> expected;
    // The document is asked for 3 pages of 210 × 297. The fourth argument is the bleed: 3 here,
    // and 0 with bleed off, as BleedChangesTheDocumentOnly shows.
    expected << RecordedCall{"makeSinglePageDocument", {"3", "210", "297", "3", "0", "0"}};
    // Rows fill cells in reading order, twelve per page. For example, j = 25 gives page 3, grid
    // row (25 % 12) / 3 = 0 and column 1. With captions below, its image then spans 74.5–135.5
    // across and 10–72 down.
    for (int j = 0; j < 30; ++j) {
      const QString page = QString::number(j / 12 + 1);
      const int gridRow = (j % 12) / 3;
      const Span column = columns[j % 3];
      const Span image = c.images[gridRow];
      expected << RecordedCall{"placePage",
                               defaultPlacement(page, "/src/a.pdf", QString::number(j + 1),
                                                {column.from, image.from, column.to, image.to},
                                                "1", "1")};
      // Without a caption the image grows into the band (10–77 instead of 10–72), and no
      // addCaption call follows the placement.
      const Span caption = c.captions[gridRow];
      if (caption.from) {
        expected << RecordedCall{"addCaption",
                                 {page, column.from, caption.from, column.to, caption.to,
                                  QStringLiteral("a.pdf-%1").arg(j + 1), "Black", "10"}};
      }
    }
    // The sizes are compared first, so a missing or extra call fails at once instead of indexing
    // past the end of calls.
    ASSERT_EQ(r.layout.calls.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(r.layout.calls[i].toString(), expected[i].toString()) << "call " << i;
    }
    // The labels run from "0 / 30" before any row to "30 / 30" after the last, with one repainted
    // label for each row.
    EXPECT_EQ(r.sink.labels.first(), QStringLiteral("0 / 30"));
    EXPECT_EQ(r.sink.labels.last(), QStringLiteral("30 / 30"));
    // The value is compared exactly, against the floating expression of 100 / 30 per step times 30
    // steps rather than a literal 100.
    EXPECT_EQ(r.sink.value, 100.0 / 30.0 * 30.0);
    EXPECT_EQ(r.sink.repaintedLabels.size(), 30);
  }
}

TEST(ContactSheet, TheGridOfTheWorkedExample) {
  // The band is 5 with captions on either side and 0 without. The cell is ⌊(297 − 17 − 3 × 4) ÷ 4⌋
  // = 67 high, leaving 62 for the image beside a band. The width is ⌊(210 − 17 − 3 × 3) ÷ 3⌋ = 61,
  // and the top margin is (297 − 4 × 70) ÷ 2 = 8.5.
  struct Case { int caption; double band, w, h, L, T; };
  const Case cases[] = {{0, 5, 61, 62, 9, 8.5}, {1, 5, 61, 62, 9, 8.5}, {2, 0, 61, 67, 9, 8.5}};
  for (const Case& c : cases) {
    // This only plans, without running: 30 rows on 12 cells per page need ⌈30 ÷ 12⌉ = 3 pages.
    const ContactSheetPlan plan = planContactSheet(readContactSheetSettings(contactSettings(c.caption)), 30);
    ASSERT_TRUE(plan.refusal.isEmpty());
    EXPECT_EQ(plan.grid.pages, 3);
    EXPECT_EQ(plan.grid.band, c.band);
    EXPECT_EQ(plan.grid.cellWidth, c.w);
    EXPECT_EQ(plan.grid.imageHeight, c.h);
    EXPECT_EQ(plan.grid.leftMargin, c.L);
    EXPECT_EQ(plan.grid.topMargin, c.T);
  }
}

TEST(ContactSheet, CaptionTextIsNameDashPage) {
  EngineRun r;
  r.job.settings = contactSettings(0);
  // File names, including a non-ASCII one, pass through unchanged. The caption is the file name, a
  // dash and the row's page number.
  r.job.rows = {fileRow("report.pdf", 12), fileRow("photo.jpg", 1), fileRow("見積書.pdf", 3)};
  EXPECT_TRUE(r.run(imposeContactSheet));
  ASSERT_EQ(r.layout.captions.size(), 3);
  EXPECT_EQ(r.layout.captions[0].text, QStringLiteral("report.pdf-12"));
  EXPECT_EQ(r.layout.captions[1].text, QStringLiteral("photo.jpg-1"));
  EXPECT_EQ(r.layout.captions[2].text, QStringLiteral("見積書.pdf-3"));
  // Every caption uses the fixed colour name Black at 10 points.
  for (const CaptionRequest& c : r.layout.captions) {
    EXPECT_EQ(c.colour, QStringLiteral("Black"));
    EXPECT_EQ(c.pointSize, 10);
  }
}

TEST(ContactSheet, BlankRowsKeepTheirCellEmptyAndCount) {
  EngineRun r;
  r.job.settings = contactSettings(0);
  r.job.rows = {fileRow("a.pdf", 1), blankRow(), fileRow("a.pdf", 3)};
  EXPECT_TRUE(r.run(imposeContactSheet));
  // The blank row makes neither a placePage nor an addCaption call, yet the four labels show it
  // still takes a progress step.
  EXPECT_EQ(r.layout.operations(),
            (QStringList{"makeSinglePageDocument", "placePage", "addCaption", "placePage", "addCaption"}));
  // The third row sits in the third cell: the blank one kept its place.
  EXPECT_EQ(r.layout.placements[1].frame.left, 138.5);
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 3", "1 / 3", "2 / 3", "3 / 3"}));
}

TEST(ContactSheet, FrameSwitchGivesTheStrokeFlag) {
  // The stroke flag of every placement follows cellFrame.
  for (bool framed : {true, false}) {
    EngineRun r;
    r.job.settings = contactSettings(0);
    r.job.settings.cellFrame = framed;
    r.job.rows = numberedRows(2);
    EXPECT_TRUE(r.run(imposeContactSheet));
    for (const PlacementRequest& p : r.layout.placements) {
      EXPECT_EQ(p.stroke, framed);
    }
  }
}

TEST(ContactSheet, BleedChangesTheDocumentOnly) {
  // Both runs' placements are kept so that they can be compared after the loop.
  QList<PlacementRequest> placements[2];
  for (int i = 0; i < 2; ++i) {
    EngineRun r;
    r.job.settings = contactSettings(0);
    r.job.settings.bleed = i == 0 ? Bleed::On : Bleed::Off;
    r.job.rows = numberedRows(5);
    EXPECT_TRUE(r.run(imposeContactSheet));
    // Only the document's fourth argument, the bleed, changes. The equal placements compared after
    // the loop show the grid ignores bleed.
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(3), i == 0 ? QStringLiteral("3") : QStringLiteral("0"));
    placements[i] = r.layout.placements;
  }
  EXPECT_EQ(placements[0], placements[1]);
}

TEST(ContactSheet, OffsetsAreReadAsNumbers) {
  EngineRun r;
  r.job.settings = contactSettings(0);
  r.job.settings.fit = {};  // no fit toggle on: scales and offsets apply
  // "2.50" and "0.0" come back as "2.5" and "0". The offsets are read as numbers and written out
  // again, not passed through as typed.
  r.job.settings.offsetHorizontalMm = "2.50";
  r.job.settings.offsetVerticalMm = "0.0";
  r.job.rows = numberedRows(1);
  EXPECT_TRUE(r.run(imposeContactSheet));
  ASSERT_EQ(r.layout.placements.size(), 1);
  const QStringList arguments = RecordingLayout::arguments(r.layout.placements[0]);
  // Arguments 12 and 13 of a placement are its horizontal and vertical offsets.
  EXPECT_EQ(arguments.mid(12, 2), (QStringList{"2.5", "0"}));
}

TEST(ContactSheet, PageCountAndWhereTheListEnds) {
  struct Case { int rows; const char* pages; int lastPage; const char* lastLeft; const char* lastTop; };
  const Case cases[] = {
      {12, "1", 1, "138.5", "220"},  // R × C rows fill one page
      {13, "2", 2, "10.5", "10"},    // one more: the second page's top-left cell
      {1, "1", 1, "10.5", "10"},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = contactSettings(0);
    r.job.rows = numberedRows(c.rows);
    EXPECT_TRUE(r.run(imposeContactSheet));
    // Argument 0 of the document call is the page count.
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QString::fromUtf8(c.pages));
    ASSERT_EQ(r.layout.placements.size(), c.rows);
    // In a placement's arguments, 0 is its page, 6 its left edge and 7 its top. Twelve rows end in
    // the bottom-right cell (138.5, 220); a thirteenth starts page 2 at its top-left cell.
    const QStringList last = RecordingLayout::arguments(r.layout.placements.last());
    EXPECT_EQ(last.value(0), QString::number(c.lastPage));
    EXPECT_EQ(last.value(6), QString::fromUtf8(c.lastLeft));
    EXPECT_EQ(last.value(7), QString::fromUtf8(c.lastTop));
    EXPECT_EQ(r.sink.labels.last(), QStringLiteral("%1 / %1").arg(c.rows));
  }
}

TEST(ContactSheet, NoCaptionMeansNoCaptionCallAndTallerImages) {
  EngineRun r;
  r.job.settings = contactSettings(2);
  r.job.rows = numberedRows(4);
  EXPECT_TRUE(r.run(imposeContactSheet));
  EXPECT_EQ(r.layout.count("addCaption"), 0);
  const PlacementRequest& p = r.layout.placements[0];
  // The image is 67 mm high, the whole cell, with no 5 mm band taken out.
  EXPECT_EQ(p.frame.bottom - p.frame.top, 67.0);
}

TEST(ContactSheet, AnUnknownCaptionRowCountsAsBelow) {
  EngineRun below;
  below.job.settings = contactSettings(0);
  below.job.rows = numberedRows(4);
  EngineRun other;
  other.job.settings = contactSettings(7);
  other.job.rows = numberedRows(4);
  EXPECT_TRUE(below.run(imposeContactSheet));
  EXPECT_TRUE(other.run(imposeContactSheet));
  // The calls compare equal, arguments included, so an out-of-range row behaves exactly like
  // Below.
  EXPECT_EQ(other.layout.calls, below.layout.calls);
}

TEST(ContactSheet, EmptyListAsksForNoPages) {
  // The empty list is run once with the document call succeeding and once with it failing.
  for (bool documentMade : {true, false}) {
    EngineRun r;
    r.job.settings = contactSettings(0);
    if (!documentMade) r.layout.failOn("makeSinglePageDocument");
    // With no rows the run still asks for a zero-page document, and its result is that call's.
    // Progress shows only "0 / 0", and only when the call succeeded.
    EXPECT_EQ(r.run(imposeContactSheet), documentMade);
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QStringLiteral("0"));
    if (documentMade) {
      EXPECT_EQ(r.sink.labels, QStringList{"0 / 0"});
    }
  }
}

TEST(ContactSheet, CountsThatAreNotWholeNumbersOfAtLeastOneAreRefusedBeforeAnyScript) {
  struct Case { const char* rows; const char* columns; };
  // Each case breaks the rule: zeros, fractions, a negative, text, empty strings, and 1e400, which
  // overflows a double.
  const Case cases[] = {{"0", "3"}, {"4", "0"}, {"2.5", "3"}, {"4", "1.5"}, {"-1", "3"},
                        {"abc", "3"}, {"", ""}, {"4", "1e400"}};
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = contactSettings(0);
    r.job.settings.contactRows = QString::fromUtf8(c.rows);
    r.job.settings.contactColumns = QString::fromUtf8(c.columns);
    r.job.rows = numberedRows(15);
    EXPECT_FALSE(r.run(imposeContactSheet)) << c.rows << " x " << c.columns;
    EXPECT_TRUE(r.layout.calls.isEmpty()) << c.rows << " x " << c.columns;
    // There are no progress events either: the refusal comes before the progress begins.
    EXPECT_TRUE(r.sink.events.isEmpty());
    // told() lists what the run reported to the user. Exactly one refusal is expected, carrying
    // the count message.
    EXPECT_EQ(r.told(), QStringList{"refusal: " + contactSheetCountMessage()}) << c.rows << " x " << c.columns;
  }
}

TEST(ContactSheet, CellsTooSmallForAnImageAreRefusedBeforeAnyScript) {
  struct Case { const char* rows; const char* columns; const char* width; const char* height; int caption;
                QString message; };
  const Case cases[] = {
      {"4", "60", "210", "297", 0, contactSheetFitMessage()},  // (210 − 17 − 180) ÷ 60 rounds down to 0
      {"40", "3", "210", "297", 0, contactSheetFitMessage()},  // ⌊(297 − 17 − 120) ÷ 40⌋ − 5 < 1
      {"1000000000", "3", "210", "297", 2, contactSheetFitMessage()},
      {"4", "3", "210", "20", 2, contactSheetFitMessage()},
      // No page size, or one that is no number, is refused as such.
      {"4", "3", "", "297", 0, unusableNumberMessage()},
      {"4", "3", "210", "INF", 0, unusableNumberMessage()},
      {"4", "3", "abc", "297", 0, unusableNumberMessage()},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = contactSettings(c.caption);
    r.job.settings.contactRows = QString::fromUtf8(c.rows);
    r.job.settings.contactColumns = QString::fromUtf8(c.columns);
    r.job.settings.pageWidthMm = QString::fromUtf8(c.width);
    r.job.settings.pageHeightMm = QString::fromUtf8(c.height);
    r.job.rows = numberedRows(3);
    EXPECT_FALSE(r.run(imposeContactSheet)) << c.rows << " x " << c.columns;
    EXPECT_TRUE(r.layout.calls.isEmpty());
    EXPECT_EQ(r.told(), QStringList{"refusal: " + c.message});
  }
}

TEST(ContactSheet, TheSmallestCellThatStillFitsIsAccepted) {
  // (210 − 17 − 3 × 48) ÷ 48 = 1.02: cells of 1 mm are made.
  EngineRun r;
  r.job.settings = contactSettings(2);
  r.job.settings.contactColumns = QStringLiteral("48");
  r.job.rows = numberedRows(2);
  EXPECT_TRUE(r.run(imposeContactSheet));
  ASSERT_EQ(r.layout.placements.size(), 2);
  const PlacementRequest& p = r.layout.placements[0];
  // ⌊1.02⌋ gives a cell 1 mm wide.
  EXPECT_EQ(p.frame.right - p.frame.left, 1.0);
}

TEST(ContactSheet, EveryRowGetsExactlyOneCellForAnyGrid) {
  for (int rows = 1; rows <= 5; ++rows) {
    for (int columns = 1; columns <= 4; ++columns) {
      // n covers the empty list, one row, one short of a full page, a full page, one over, and
      // three pages plus two.
      for (int n : {0, 1, rows * columns - 1, rows * columns, rows * columns + 1, 3 * rows * columns + 2}) {
        if (n < 0) continue;
        JobSettings s = contactSettings(0);
        s.contactRows = QString::number(rows);
        s.contactColumns = QString::number(columns);
        const ContactSheetPlan plan = planContactSheet(readContactSheetSettings(s), n);
        ASSERT_TRUE(plan.refusal.isEmpty());
        const QList<ContactSheetCell> cells = contactSheetCells(plan.grid, n);
        ASSERT_EQ(cells.size(), n) << rows << "x" << columns << " n=" << n;
        // Pages are ⌈n ÷ (R × C)⌉, which is 0 for an empty list.
        EXPECT_EQ(plan.grid.pages, (n + rows * columns - 1) / (rows * columns));
        for (int j = 0; j < n; ++j) {
          // Cells come in list order, each on page j ÷ (R × C) + 1.
          EXPECT_EQ(cells[j].listIndex, j);
          EXPECT_EQ(cells[j].page, j / (rows * columns) + 1);
        }
      }
    }
  }
}

TEST(ContactSheet, PlacementFailureSkipsTheCaptionAndTheStep) {
  EngineRun r;
  r.job.settings = contactSettings(0);
  r.job.rows = numberedRows(4);
  // Only the second placePage call fails.
  r.layout.failOn("placePage", 2);
  EXPECT_FALSE(r.run(imposeContactSheet));
  // The first row is placed and captioned. The second placement fails and nothing follows: no
  // caption for it and no further rows.
  EXPECT_EQ(r.layout.operations(),
            (QStringList{"makeSinglePageDocument", "placePage", "addCaption", "placePage"}));
  // Only the first row's step is counted.
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 4", "1 / 4"}));
}

TEST(ContactSheet, CaptionFailureKeepsTheImageButSkipsTheStep) {
  EngineRun r;
  r.job.settings = contactSettings(1);
  r.job.rows = numberedRows(4);
  // The first caption fails after its image has been placed. The run stops there, and that row's
  // step is not taken.
  r.layout.failOn("addCaption", 1);
  EXPECT_FALSE(r.run(imposeContactSheet));
  EXPECT_EQ(r.layout.operations(),
            (QStringList{"makeSinglePageDocument", "placePage", "addCaption"}));
  EXPECT_EQ(r.sink.labels, QStringList{"0 / 4"});
}

TEST(ContactSheet, DocumentFailureStopsBeforeOptionsAndProgress) {
  EngineRun r;
  r.job.settings = contactSettings(0);
  r.job.rows = numberedRows(4);
  r.layout.failOn("makeSinglePageDocument");
  EXPECT_FALSE(r.run(imposeContactSheet));
  EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
  // A failed document call ends the run before any progress event and without any dialog message.
  EXPECT_TRUE(r.sink.events.isEmpty());
  EXPECT_TRUE(r.dialogs->messages.isEmpty());
}

TEST(ContactSheet, CaptionPlaceOfEachPopupRow) {
  // captionPlace returns each set position unchanged, and Below for an unset one.
  EXPECT_EQ(captionPlace(CaptionPosition::Below), CaptionPosition::Below);
  EXPECT_EQ(captionPlace(CaptionPosition::Above), CaptionPosition::Above);
  EXPECT_EQ(captionPlace(CaptionPosition::None), CaptionPosition::None);
  EXPECT_EQ(captionPlace(std::nullopt), CaptionPosition::Below);
}

TEST(ContactSheet, AnOverflowingScaleStopsTheRunFirst) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.settings.pasteKind = PasteKind::ContactSheet;
  // 400 nines exceed the largest double (about 1.8 × 10^308). The run is refused with the
  // unusable-number message before any layout call.
  r.job.settings.scaleWidthPercent = QString(400, u'9');  // too large for a double
  r.job.rows = numberedRows(2);
  EXPECT_FALSE(r.run(imposeContactSheet));
  EXPECT_TRUE(r.layout.calls.isEmpty());
  EXPECT_EQ(r.told(), QStringList{"refusal: " + unusableNumberMessage()});
}

}  // namespace
}  // namespace plakato
