/*
 * Runs the two 2-up engines, imposeTwoUpSamePage and imposeTwoUpDifferentPages, against a
 * RecordingLayout through EngineRun. It compares the recorded makeSinglePageDocument and placePage
 * calls, the progress labels and values written to the sink, and any dialog messages.
 * twoUpSettings builds each A4 job with its mode, sides and head direction. halfPlacement rebuilds
 * the exact arguments of one placement, and placed condenses placements into short sheet, side and
 * page strings. The tests go from sheet geometry (width, frames and shifts from centre cut, gap,
 * bleed and offset) to head rotations, then to each engine's row pairing, and end with failing
 * layout calls and refused numbers.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <functional>

#include "engines/twoupengines.h"
#include "engines/twoupsheets.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// The arguments of one half's placement on sheet `sheet` of a.pdf, with the
// window's default options: the frame, the half's shift and its rotation.
QStringList halfPlacement(const QString& sheet, const QString& sourcePage, const QStringList& edges,
                          const QString& shift, const QString& rotation) {
  // defaultPlacement fills every argument for a.pdf with zero shift and zero rotation. Indexes 12
  // and 14 are the only two the halves change; indexes 6 to 9 hold the frame edges, which is where
  // the geometry test reads them.
  QStringList arguments = defaultPlacement(sheet, "/src/a.pdf", sourcePage, edges, "0", "0");
  arguments[12] = shift;
  arguments[14] = rotation;
  return arguments;
}

// The head direction popup on row headRow; a row it lacks chooses none.
std::optional<HeadDirection> headDirectionRow(int headRow) {
  // Rows 0 to 5 become the six HeadDirection values by a plain cast. -1, 6 or 99 give nullopt,
  // which the rotation tests expect to turn nothing.
  return headRow >= 0 && headRow < 6 ? std::optional(HeadDirection(headRow)) : std::nullopt;
}

// The a4Settings base carries a 3 mm bleed, as the expected frames below show. The defaults,
// one-sided and row 0, give a left half at 0 and a right half at 180 on every sheet.
JobSettings twoUpSettings(bool twoSided = false, int headRow = 0) {
  JobSettings s = a4Settings();
  s.mode = Mode::TwoUp;
  s.twoUpSides = twoSided ? Sides::TwoSided : Sides::OneSided;
  s.headDirection = headDirectionRow(headRow);
  return s;
}

// Pairs each engine with its name for failure messages and its placement count for two rows. 2丁付
// places a row on both halves of its own sheet, so two rows make four placements; 2面付 places each
// row once, so two rows make two.
struct TwoUpEngine {
  const char* name;
  EngineFunction function;
  int placementsOfTwoRows;  // one-sided: 2丁付 fills two sheets, 2面付 one
};
const TwoUpEngine kEngines[] = {{"2丁付", imposeTwoUpSamePage, 4}, {"2面付", imposeTwoUpDifferentPages, 2}};

// Every placement as "<sheet><L|R><source page>", and "@<rotation>" with
// rotations, in call order.
QStringList placed(const RecordingLayout& layout, bool rotations = false) {
  QStringList seen;
  for (const PlacementRequest& p : layout.placements) {
    const bool left = p.frame.left < 0;  // the left frame starts in the bleed
    // With bleed off the left frame would start at 0 and read as R, so every caller of placed
    // keeps the default bleed.
    QString text = QString::number(p.target) + (left ? "L" : "R") + QString::number(p.sourcePage);
    if (rotations) text += "@" + QString::number(p.rotation);
    seen << text;
  }
  return seen;
}

// ---------------------------------------------------------------------------
// The sheet

TEST(TwoUpSheet, CentreCutOnA4AsExactCalls) {
  // Centre cut on A4 with bleed 3: the sheet is 2 × 210 = 420 wide with no gap. Each frame reaches
  // 3 mm into the outer bleed but stops at the cut, x = 210. The shifts of 1.5 are half the bleed,
  // signed toward the cut. The right half turns 180, as row 0 asks.
  EngineRun r;
  r.job.settings = twoUpSettings();
  r.job.settings.centreCut = true;
  r.job.settings.twoUpGapMm = "7";  // not read with the centre cut
  r.job.rows = {fileRow("a.pdf", 1)};
  EXPECT_TRUE(r.run(imposeTwoUpSamePage));
  // Exactly three calls: the document, then one placement per half of the single row.
  ASSERT_EQ(r.layout.calls.size(), 3);
  EXPECT_EQ(r.layout.calls[0],
            (RecordedCall{"makeSinglePageDocument", {"1", "420", "297", "3", "0", "0"}}));
  EXPECT_EQ(r.layout.calls[1],
            (RecordedCall{"placePage", halfPlacement("1", "1", {"-3", "-3", "210", "300"}, "1.5", "0")}));
  EXPECT_EQ(r.layout.calls[2],
            (RecordedCall{"placePage", halfPlacement("1", "1", {"210", "-3", "423", "300"}, "-1.5", "180")}));
}

// Gap 5 with bleed 3: 431 = 210 + 3 + 5 + 3 + 210, because each page keeps its own 3 mm of inner
// bleed and the 5 mm lie between the two bleeds, from 213 to 218. Each frame spans its page plus 3
// mm on every side, so it is centred and the shift stays 0.
TEST(TwoUpSheet, GapOfFiveOnA4AsExactCalls) {
  EngineRun r;
  r.job.settings = twoUpSettings();
  r.job.settings.twoUpGapMm = "5";
  r.job.rows = {fileRow("a.pdf", 1)};
  EXPECT_TRUE(r.run(imposeTwoUpDifferentPages));
  ASSERT_EQ(r.layout.calls.size(), 2);  // one row: the right half of the sheet stays empty
  EXPECT_EQ(r.layout.calls[0],
            (RecordedCall{"makeSinglePageDocument", {"1", "431", "297", "3", "0", "0"}}));
  EXPECT_EQ(r.layout.calls[1],
            (RecordedCall{"placePage", halfPlacement("1", "1", {"-3", "-3", "213", "300"}, "0", "0")}));
}

TEST(TwoUpSheet, WidthFramesAndShiftsFollowCutGapBleedAndOffset) {
  struct Case {
    const char* name;
    std::function<void(JobSettings&)> set;
    QStringList document;
    QStringList left;
    QString leftShift;
    QStringList right;
    QString rightShift;
  };
  auto bleedOff = [](JobSettings& s) { s.bleed = Bleed::Off; };
  auto offsetOn = [](JobSettings& s, const char* offset) {
    s.fit = {};  // no fit toggle on: the offsets apply
    s.offsetHorizontalMm = offset;
  };
  const Case cases[] = {
      {"centre cut, bleed 3", [](JobSettings& s) { s.centreCut = true; },
       {"1", "420", "297", "3", "0", "0"}, {"-3", "-3", "210", "300"}, "1.5", {"210", "-3", "423", "300"}, "-1.5"},
      {"gap 5, bleed 3", [](JobSettings& s) { s.twoUpGapMm = "5"; },
       {"1", "431", "297", "3", "0", "0"}, {"-3", "-3", "213", "300"}, "0", {"218", "-3", "434", "300"}, "0"},
      {"centre cut, bleed off", [&](JobSettings& s) { s.centreCut = true; bleedOff(s); },
       {"1", "420", "297", "0", "0", "0"}, {"0", "0", "210", "297"}, "0", {"210", "0", "420", "297"}, "0"},
      {"gap 5, bleed off", [&](JobSettings& s) { s.twoUpGapMm = "5"; bleedOff(s); },
       {"1", "425", "297", "0", "0", "0"}, {"0", "0", "210", "297"}, "0", {"215", "0", "425", "297"}, "0"},
      {"no gap, bleed 3", [](JobSettings& s) { s.twoUpGapMm = "0"; },
       {"1", "426", "297", "3", "0", "0"}, {"-3", "-3", "213", "300"}, "0", {"213", "-3", "429", "300"}, "0"},
      {"gap 5.9 taken whole", [](JobSettings& s) { s.twoUpGapMm = "5.9"; },
       {"1", "431.9", "297", "3", "0", "0"}, {"-3", "-3", "213", "300"}, "0", {"218.9", "-3", "434.9", "300"}, "0"},
      {"centre cut, offset 2.5", [&](JobSettings& s) { s.centreCut = true; offsetOn(s, "2.50"); },
       {"1", "420", "297", "3", "0", "0"}, {"-3", "-3", "210", "300"}, "4", {"210", "-3", "423", "300"}, "1"},
      {"gap 5, offset -2", [&](JobSettings& s) { s.twoUpGapMm = "5"; offsetOn(s, "-2"); },
       {"1", "431", "297", "3", "0", "0"}, {"-3", "-3", "213", "300"}, "-2", {"218", "-3", "434", "300"}, "-2"},
      {"centre cut, bleed 2.25, A5", [](JobSettings& s) { s.centreCut = true; s.bleedMm = "2.25"; s.pageWidthMm = "148"; s.pageHeightMm = "210"; },
       {"1", "296", "210", "2.25", "0", "0"}, {"-2.25", "-2.25", "148", "212.25"}, "1.125",
       {"148", "-2.25", "298.25", "212.25"}, "-1.125"},
  };
  // Each case runs 2丁付 on one row, so there are exactly two placements: index 0 is the left half
  // and index 1 the right.
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = twoUpSettings();
    c.set(r.job.settings);
    r.job.rows = {fileRow("a.pdf", 1)};
    EXPECT_TRUE(r.run(imposeTwoUpSamePage)) << c.name;
    EXPECT_EQ(r.arguments("makeSinglePageDocument"), c.document) << c.name;
    const QStringList left = r.arguments("placePage", 0);
    const QStringList right = r.arguments("placePage", 1);
    EXPECT_EQ(left.mid(6, 4), c.left) << c.name;
    EXPECT_EQ(left.value(12), c.leftShift) << c.name;
    EXPECT_EQ(right.mid(6, 4), c.right) << c.name;
    EXPECT_EQ(right.value(12), c.rightShift) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Head rotations

TEST(TwoUpHeadRotations, SixRowsOneAndTwoSided) {
  // Each pair gives the left then the right half's rotation. Rows 0 and 1 swap their two values on
  // the back, rows 2 and 3 keep them, and rows 4 and 5 turn both halves the other way, 270
  // becoming 90. Sheet 9999 shows that only the sheet's parity counts.
  struct Case {
    int row;
    HeadRotations front;  // every sheet one-sided, odd sheets two-sided
    HeadRotations back;   // even sheets two-sided
  };
  const Case cases[] = {
      {0, {0, 180}, {180, 0}},   {1, {180, 0}, {0, 180}},   {2, {90, 270}, {90, 270}},
      {3, {270, 90}, {270, 90}}, {4, {270, 270}, {90, 90}}, {5, {90, 90}, {270, 270}},
      // A row outside the popup (none chosen, or a template's stray value)
      // turns nothing.
      {-1, {0, 0}, {0, 0}},      {6, {0, 0}, {0, 0}},       {99, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    for (std::int64_t sheet : {1, 2, 3, 4, 9999}) {
      SCOPED_TRACE(::testing::Message() << "row " << c.row << ", sheet " << sheet);
      EXPECT_EQ(headRotations(headDirectionRow(c.row), /*twoSided=*/false, sheet), c.front);
      EXPECT_EQ(headRotations(headDirectionRow(c.row), /*twoSided=*/true, sheet),
                sheet % 2 == 1 ? c.front : c.back);
    }
  }
}

// Two-sided with four rows, every placement's rotation, argument 14, must stay 0. The count check,
// 8 placements for 2丁付 and 4 for 2面付, makes sure the loop really saw every placement.
TEST(TwoUpHeadRotations, ARowOutsideThePopupPlacesUnturnedInBothEngines) {
  for (const TwoUpEngine& engine : kEngines) {
    for (int row : {-1, 6}) {
      EngineRun r;
      r.job.settings = twoUpSettings(/*twoSided=*/true, row);
      r.job.rows = numberedRows(4);
      EXPECT_TRUE(r.run(engine.function)) << engine.name;
      EXPECT_EQ(r.layout.count("placePage"), engine.placementsOfTwoRows * 2) << engine.name;
      for (const PlacementRequest& p : r.layout.placements) {
        EXPECT_EQ(RecordingLayout::arguments(p).value(14), QStringLiteral("0")) << engine.name << " row " << row;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// 2丁付

TEST(TwoUpSamePage, EachRowTwiceOnItsSheetABlankRowCountedOnce) {
  // Each file row fills both halves of its own sheet, so three rows ask for three sheets and six
  // steps. The blank row makes no placement, yet it advances the count by two in a single step,
  // which is why the labels jump from 2 / 6 to 4 / 6.
  EngineRun r;
  r.job.settings = twoUpSettings(/*twoSided=*/true, 0);
  r.job.settings.centreCut = true;
  r.job.rows = {fileRow("a.pdf", 4), blankRow(), fileRow("a.pdf", 2)};
  EXPECT_TRUE(r.run(imposeTwoUpSamePage));
  const QStringList left{"-3", "-3", "210", "300"};
  const QStringList right{"210", "-3", "423", "300"};
  // The blank row keeps sheet 2 empty; sheet 3 is a front again.
  EXPECT_EQ(r.layout.calls,
            (QList<RecordedCall>{
                {"makeSinglePageDocument", {"3", "420", "297", "3", "0", "0"}},
                {"placePage", halfPlacement("1", "4", left, "1.5", "0")},
                {"placePage", halfPlacement("1", "4", right, "-1.5", "180")},
                {"placePage", halfPlacement("3", "2", left, "1.5", "0")},
                {"placePage", halfPlacement("3", "2", right, "-1.5", "180")},
            }));
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 6", "1 / 6", "2 / 6", "4 / 6", "5 / 6", "6 / 6"}));
  // Every label except the initial 0 / 6 is also repainted.
  EXPECT_EQ(r.sink.repaintedLabels, r.sink.labels.mid(1));
  QList<double> values;
  for (int k : {1, 2, 4, 5, 6}) values << 100.0 / 6 * k;
  // Only the last five values are compared: those after 0 / 6, each being 100 / 6 times the step's
  // count.
  EXPECT_EQ(r.sink.values.mid(r.sink.values.size() - 5), values);
}

TEST(TwoUpSamePage, EmptyListAsksForNoPagesAndReturnsThatCallsResult) {
  // An empty list still asks for a document of 0 pages, and the run returns that call's result.
  // The 0 / 0 label appears only if the document was made, since a failed document stops before
  // progress begins.
  for (bool documentMade : {true, false}) {
    EngineRun r;
    r.job.settings = twoUpSettings();
    if (!documentMade) r.layout.failOn("makeSinglePageDocument");
    EXPECT_EQ(r.run(imposeTwoUpSamePage), documentMade);
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QStringLiteral("0"));
    EXPECT_EQ(r.sink.labels, documentMade ? QStringList{"0 / 0"} : QStringList{});
  }
}

// ---------------------------------------------------------------------------
// 2面付


TEST(TwoUpDifferentPages, RowsPairWithTheRowsOfTheSecondRun) {
  // P is the sheet count, and row i shares sheet i + 1 with row P + i. One-sided, 6 rows give P =
  // 3 and the pairs 1|4, 2|5, 3|6. Two-sided, 6 rows need P = 4 so the job ends on a back. Sheets
  // 3 and 4 would take rows 7 and 8, which do not exist, leaving 3R3 and 4L4 alone. One row
  // two-sided gives P = 2.
  struct Case {
    int rows;
    bool twoSided;
    const char* pages;  // the document's pages
    QStringList placed;  // source page n is list row n − 1
  };
  const Case cases[] = {
      {6, false, "3", {"1L1", "1R4", "2L2", "2R5", "3L3", "3R6"}},
      {5, false, "3", {"1L1", "1R4", "2L2", "2R5", "3L3"}},
      // Two-sided: the first run is on the right of the fronts, on the left
      // of the backs.
      {8, true, "4", {"1L5", "1R1", "2L2", "2R6", "3L7", "3R3", "4L4", "4R8"}},
      {6, true, "4", {"1L5", "1R1", "2L2", "2R6", "3R3", "4L4"}},
      {1, false, "1", {"1L1"}},
      {1, true, "2", {"1R1"}},
      {9, false, "5", {"1L1", "1R6", "2L2", "2R7", "3L3", "3R8", "4L4", "4R9", "5L5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << (c.twoSided ? " rows two-sided" : " rows one-sided"));
    EngineRun r;
    r.job.settings = twoUpSettings(c.twoSided);
    r.job.rows = numberedRows(c.rows);
    EXPECT_TRUE(r.run(imposeTwoUpDifferentPages));
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QString::fromUtf8(c.pages));
    EXPECT_EQ(placed(r.layout), c.placed);
    // Every half counts, filled or empty.
    EXPECT_EQ(r.sink.labels, countedLabels(2 * QString::fromUtf8(c.pages).toInt()));
    EXPECT_DOUBLE_EQ(r.sink.values.last(), 100);
  }
}

TEST(TwoUpDifferentPages, EveryRowIsPlacedOnceWhateverTheListLength) {
  // The sheet count comes from the list the run imposes: no row is dropped
  // or doubled, and every placement lands on a page of the document.
  for (bool twoSided : {false, true}) {
    // Fourteen lengths cover odd and even row counts, odd and even sheet counts, and the empty
    // list.
    for (int n = 0; n <= 13; ++n) {
      SCOPED_TRACE(::testing::Message() << n << " rows, two-sided " << twoSided);
      EngineRun r;
      r.job.settings = twoUpSettings(twoSided);
      r.job.rows = numberedRows(n);
      EXPECT_TRUE(r.run(imposeTwoUpDifferentPages));
      // The document's page count must equal twoUpSheetCount for the same list, so that every
      // target lands on a page that exists.
      const std::int64_t sheets = twoUpSheetCount(n, TwoUpKind::DifferentPages, twoSided);
      ASSERT_EQ(r.layout.singlePageDocuments.size(), 1);
      EXPECT_EQ(r.layout.singlePageDocuments[0].pages, sheets);
      QList<std::int64_t> pages;
      QSet<QString> halves;
      for (const PlacementRequest& p : r.layout.placements) {
        pages << p.sourcePage;
        EXPECT_GE(p.target, 1);
        EXPECT_LE(p.target, sheets);
        halves << QString::number(p.target) + (p.frame.left < 0 ? "L" : "R");
      }
      std::sort(pages.begin(), pages.end());
      QList<std::int64_t> expected;
      for (int k = 1; k <= n; ++k) expected << k;
      EXPECT_EQ(pages, expected);
      EXPECT_EQ(halves.size(), n);  // no half holds two rows
    }
  }
}

TEST(TwoUpDifferentPages, BlankRowsAndRowsBeyondTheListLeaveTheirHalfEmpty) {
  EngineRun r;
  r.job.settings = twoUpSettings();
  // A file that happens to be called 白ページ has a path and is placed.
  const FileListRow named{QString(), kBlankPageName, "1", "/src/白ページ"};
  r.job.rows = {fileRow("a.pdf", 1), blankRow(), fileRow("a.pdf", 3), named, fileRow("a.pdf", 5)};
  EXPECT_TRUE(r.run(imposeTwoUpDifferentPages));
  // P = 3: sheet 1 rows 0 | 3, sheet 2 rows 1 | 4, sheet 3 rows 2 | (5).
  QStringList seen;
  // Only target and file are compared. The blank row's half on sheet 2 leaves no entry, while the
  // row named like the blank page, having a path, is placed on sheet 1.
  for (const PlacementRequest& p : r.layout.placements) seen << QString::number(p.target) + ":" + p.file;
  EXPECT_EQ(seen, (QStringList{"1:/src/a.pdf", "1:/src/白ページ", "2:/src/a.pdf", "3:/src/a.pdf"}));
  // Six labels for 2 × P halves: each half's step is written and repainted, whether the half was
  // filled or not.
  EXPECT_EQ(r.sink.labels.last(), QStringLiteral("6 / 6"));
  EXPECT_EQ(r.sink.repaintedLabels.size(), 6);
}

// Rotation follows the sheet's parity, never the row. In the two-sided row 4 case, row 5 lands on
// the left of sheet 1 and still takes that front's 270.
TEST(TwoUpEngines, EachHalfTurnsByItsSheetNotByItsRow) {
  struct Case {
    const char* name;
    EngineFunction engine;
    int rows;
    bool twoSided;
    int headDirection;
    QStringList placed;
  };
  const Case cases[] = {
      // Two-sided row 0: the backs turn both halves over.
      {"2丁付 両面 row 0", imposeTwoUpSamePage, 3, true, 0,
       {"1L1@0", "1R1@180", "2L2@180", "2R2@0", "3L3@0", "3R3@180"}},
      // One-sided: every sheet alike.
      {"2面付 片面 row 1", imposeTwoUpDifferentPages, 4, false, 1, {"1L1@180", "1R3@0", "2L2@180", "2R4@0"}},
      // Two-sided row 4: on the fronts the rows are exchanged, the
      // rotations are not.
      {"2面付 両面 row 4", imposeTwoUpDifferentPages, 8, true, 4,
       {"1L5@270", "1R1@270", "2L2@90", "2R6@90", "3L7@270", "3R3@270", "4L4@90", "4R8@90"}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = twoUpSettings(c.twoSided, c.headDirection);
    r.job.rows = numberedRows(c.rows);
    EXPECT_TRUE(r.run(c.engine)) << c.name;
    EXPECT_EQ(placed(r.layout, /*rotations=*/true), c.placed) << c.name;
  }
}

// With no rows, 2面付 still makes one sheet, or two when two-sided so the job ends on a back. It
// counts each empty half, so the last label is 2 / 2 or 4 / 4.
TEST(TwoUpDifferentPages, EmptyListMakesItsEmptySheets) {
  for (bool twoSided : {false, true}) {
    EngineRun r;
    r.job.settings = twoUpSettings(twoSided);
    EXPECT_TRUE(r.run(imposeTwoUpDifferentPages));
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
    const QString sheets = twoSided ? "2" : "1";
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), sheets);
    EXPECT_EQ(r.sink.labels.last(), QStringLiteral("%1 / %1").arg(2 * sheets.toInt()));
  }
}

// ---------------------------------------------------------------------------
// Failures and refusals

TEST(TwoUpEngines, DocumentFailureStopsBeforeProgressAndPlacement) {
  // When the document fails, the engine returns false at once, with no placement, no progress
  // event and no dialog of its own.
  for (const TwoUpEngine& engine : kEngines) {
    EngineRun r;
    r.job.settings = twoUpSettings();
    r.job.rows = numberedRows(4);
    r.layout.failOn("makeSinglePageDocument");
    EXPECT_FALSE(r.run(engine.function)) << engine.name;
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"}) << engine.name;
    EXPECT_TRUE(r.sink.events.isEmpty()) << engine.name;
    EXPECT_TRUE(r.dialogs->messages.isEmpty()) << engine.name;  // the script builder shows its own reply
  }
}

// failOn counts placePage calls from one, and the failing call is itself recorded, so count equals
// failing. Six rows make 12 halves for 2丁付 and 6 for 2面付 (P = 3). The failing placement's step is
// never written, so the labels stop at the number of placements that succeeded.
TEST(TwoUpEngines, PlacementFailureStopsWithoutItsStep) {
  struct Case {
    const char* name;
    EngineFunction engine;
    int failing;          // which placement fails
    QStringList labels;   // the progress until then
  };
  const Case cases[] = {
      // 2丁付: the left half of row 1 fails; row 0 stays placed.
      {"2丁付 left half", imposeTwoUpSamePage, 3, {"0 / 12", "1 / 12", "2 / 12"}},
      // 2丁付: the right half of row 1 fails; its left half stays placed.
      {"2丁付 right half", imposeTwoUpSamePage, 4, {"0 / 12", "1 / 12", "2 / 12", "3 / 12"}},
      // 2面付: the right half of sheet 2 fails after its left half's step.
      {"2面付 right half", imposeTwoUpDifferentPages, 4, {"0 / 6", "1 / 6", "2 / 6", "3 / 6"}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = twoUpSettings();
    r.job.rows = numberedRows(6);
    r.layout.failOn("placePage", c.failing);
    EXPECT_FALSE(r.run(c.engine)) << c.name;
    EXPECT_EQ(r.layout.count("placePage"), c.failing) << c.name;
    EXPECT_EQ(r.sink.labels, c.labels) << c.name;
    EXPECT_TRUE(r.dialogs->messages.isEmpty()) << c.name;
  }
}

// Each bad number must stop the run before any script is sent. The flag is false where the engine
// does not read the setting: a gap under the centre cut, a bleed that is off, an offset while a
// fit toggle is on. 9 followed by 307 zeros is a finite double, but twice it, the sheet width,
// exceeds the largest double, about 1.8e308; 400 nines overflow on their own.
TEST(TwoUpEngines, NumbersNoScriptMayReceiveStopTheRunFirst) {
  const QString tooLarge = QString(400, u'9');
  const NumberCase cases[] = {
      {"gap abc", [](JobSettings& s) { s.twoUpGapMm = "abc"; }, true},
      {"gap empty", [](JobSettings& s) { s.twoUpGapMm = ""; }, true},
      {"gap with a unit", [](JobSettings& s) { s.twoUpGapMm = "5mm"; }, true},
      {"gap 2*3", [](JobSettings& s) { s.twoUpGapMm = "2*3"; }, true},
      {"gap too large", [&](JobSettings& s) { s.twoUpGapMm = tooLarge; }, true},
      {"gap abc with the centre cut", [](JobSettings& s) { s.twoUpGapMm = "abc"; s.centreCut = true; }, false},
      {"width with a unit", [](JobSettings& s) { s.pageWidthMm = "210mm"; }, true},
      {"width too large for the sheet", [&](JobSettings& s) { s.pageWidthMm = QStringLiteral("9") + QString(307, u'0'); }, true},
      {"bleed abc", [](JobSettings& s) { s.bleedMm = "abc"; }, true},
      {"bleed abc while off", [](JobSettings& s) { s.bleedMm = "abc"; s.bleed = Bleed::Off; }, false},
      {"enabled offset 1,5", [](JobSettings& s) { s.fit = {}; s.offsetHorizontalMm = "1,5"; }, true},
      {"disabled offset 1,5", [](JobSettings& s) { s.offsetHorizontalMm = "1,5"; }, false},
  };
  for (const TwoUpEngine& engine : kEngines) {
    SCOPED_TRACE(engine.name);
    for (const NumberCase& c : cases) expectRefusedFirst(engine.function, c, engine.placementsOfTwoRows);
  }
}

}  // namespace
}  // namespace plakato
