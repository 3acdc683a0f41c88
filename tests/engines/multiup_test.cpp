#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <limits>
#include <tuple>

#include "common/numbers.h"
#include "engines/dispatcher.h"
#include "engines/multiupengines.h"
#include "engines/multiupsheets.h"
#include "enginetesting.h"
#include "multiupcases.h"

namespace plakato {
namespace {

using namespace plakato::testing;
using K = EngineKind;
using O = MultiUpOrder;

// The nine multi-up kinds.
const EngineKind kMultiUpKinds[] = {
    K::MultiUpVerticalOneSided,           K::MultiUpVerticalTwoSided,
    K::MultiUpVerticalCutStackOneSided,   K::MultiUpVerticalCutStackTwoSided,
    K::MultiUpHorizontalOneSided,         K::MultiUpHorizontalTwoSided,
    K::MultiUpHorizontalCutStackOneSided, K::MultiUpHorizontalCutStackTwoSided,
    K::MultiUpRepeat};

// A multi-up run of `listRows` rows of a.pdf (row n is page n) on A4 with
// 3 mm of bleed, the grid given as typed; blank rows by their 1-based number.
struct MultiUpRun : EngineRun {
  MultiUpRun(const char* rows, const char* columns, int listRows, const QSet<int>& blank = {}) {
    job.settings = a4Settings();
    job.settings.mode = Mode::MultiUp;
    job.settings.multiUpRows = QString::fromUtf8(rows);
    job.settings.multiUpColumns = QString::fromUtf8(columns);
    job.rows = numberedRows(listRows);
    for (int n : blank) job.rows[n - 1] = blankRow();
  }
};

// The sheets as the recorded placements fill them, each row by row ("1 3 /
// 2 4", "." an empty slot), every slot found by its frame. The placements
// must come sheet by sheet in slot order (grid rows from the top, slots from
// the left), each frame exactly one slot of the grid.
QStringList placedSheets(const RecordingLayout& layout, int rows, int columns) {
  const SinglePageDocumentRequest& document = layout.singlePageDocuments.value(0);
  const double b = document.bleedMm;
  const double pitchX = (document.widthMm + 2 * b) / columns;  // W + 2b
  const double pitchY = (document.heightMm + 2 * b) / rows;    // H + 2b
  QList<QStringList> cells(document.pages, QStringList(rows * columns, QStringLiteral(".")));
  std::tuple<std::int64_t, int, int> previous{0, 0, 0};
  for (const PlacementRequest& p : layout.placements) {
    const int c = int(std::lround((p.frame.left + b) / pitchX)) + 1;
    const int r = int(std::lround((p.frame.top + b) / pitchY)) + 1;
    const FrameEdges slot{-b + (c - 1) * pitchX, -b + (r - 1) * pitchY, -b + c * pitchX,
                          -b + r * pitchY};
    EXPECT_NEAR(p.frame.left, slot.left, 1e-9);
    EXPECT_NEAR(p.frame.top, slot.top, 1e-9);
    EXPECT_NEAR(p.frame.right, slot.right, 1e-9);
    EXPECT_NEAR(p.frame.bottom, slot.bottom, 1e-9);
    EXPECT_EQ(p.placeOn, PlaceOn::Page);
    const std::tuple<std::int64_t, int, int> at{p.target, r, c};
    EXPECT_LT(previous, at) << "placed out of slot order";
    previous = at;
    if (p.target < 1 || p.target > document.pages || r < 1 || r > rows || c < 1 || c > columns) {
      ADD_FAILURE() << "placement outside the sheets";
      continue;
    }
    cells[p.target - 1][(r - 1) * columns + (c - 1)] = QString::number(p.sourcePage);
  }
  QStringList sheets;
  for (const QStringList& sheet : cells) {
    QStringList gridRows;
    for (int r = 0; r < rows; ++r) gridRows << sheet.mid(r * columns, columns).join(u' ');
    sheets << gridRows.join(QStringLiteral(" / "));
  }
  return sheets;
}

// ---------------------------------------------------------------------------
// Sheet counts

TEST(MultiUpSheets, CountOfEveryVariant) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  struct Case { std::int64_t rows, columns; O order; bool twoSided, cut; std::int64_t list, sheets; };
  const Case cases[] = {
      // one-sided: ⌈N ÷ S⌉, with or without cut-and-stack
      {2, 2, O::Vertical, false, false, 1, 1},
      {2, 2, O::Vertical, false, false, 4, 1},
      {2, 2, O::Vertical, false, false, 5, 2},
      {2, 2, O::Horizontal, false, true, 10, 3},
      {2, 3, O::Vertical, false, true, 14, 3},
      {1, 1, O::Horizontal, false, false, 7, 7},
      // two-sided on 2 x 3: pairs of 12 rows, 2 rows left over need both sides
      {2, 3, O::Vertical, true, false, 14, 4},
      {2, 3, O::Horizontal, true, true, 13, 3},
      {1, 1, O::Vertical, true, false, 3, 3},
      // step and repeat: one sheet per row, whatever the side
      {2, 3, O::Repeat, false, false, 14, 14},
      {5, 2, O::Repeat, true, true, 3, 3},
      // nothing to count
      {2, 2, O::Vertical, false, false, 0, 0},
      {2, 2, O::Repeat, false, false, 0, 0},
      {0, 2, O::Vertical, false, false, 5, 0},
      {2, -1, O::Repeat, false, false, 5, 0},
      {2, 2, O::None, false, false, 5, 0},
      // a grid too large for a product in 64 bits holds any list
      {kMost, 2, O::Vertical, false, false, 5, 1},
      {kMost, 2, O::Vertical, true, true, 1, 1},
      {kMost, 2, O::Horizontal, true, false, 5, 2},
  };
  for (const Case& c : cases) {
    const MultiUpLayout layout{c.rows, c.columns, c.order, c.twoSided, c.cut};
    EXPECT_EQ(multiUpSheetCount(layout, c.list), c.sheets)
        << c.rows << " x " << c.columns << " order " << int(c.order) << " two-sided " << c.twoSided
        << " list " << c.list;
  }
}

// 2 x 2, two-sided: 1 row a lone front, 2 to 8 a front and its back, 9 a
// third (lone) front, 10 to 16 two pairs, 17 a fifth side. The engines ask
// for exactly that many pages, in either flow, with or without cut-and-stack.
TEST(MultiUpSheets, TwoSidedCountsForOneToSeventeenRows) {
  const std::int64_t expected[] = {1, 2, 2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4, 5};
  for (std::int64_t n = 1; n <= 17; ++n) {
    for (EngineKind kind : {K::MultiUpVerticalTwoSided, K::MultiUpHorizontalTwoSided,
                            K::MultiUpVerticalCutStackTwoSided, K::MultiUpHorizontalCutStackTwoSided}) {
      MultiUpLayout layout = multiUpVariant(kind);
      layout.rows = layout.columns = 2;
      EXPECT_EQ(multiUpSheetCount(layout, n), expected[n - 1]) << n;
      MultiUpRun r("2", "2", int(n));
      EXPECT_TRUE(r.run(multiUpEngine(kind)));
      EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QString::number(expected[n - 1]))
          << n << " rows, " << engineIdentifier(kind).toStdString();
      EXPECT_EQ(r.layout.count("placePage"), n);  // every row once
    }
  }
}

// ---------------------------------------------------------------------------
// The document and the frames

// A4 with 3 mm of bleed, 2 x 2, eight rows down the columns: two sheets of
// 426 x 600 mm; the slots touch, so neighbouring pages lie 6 mm apart and
// the outer frames end 3 mm outside the sheet, in its bleed.
TEST(MultiUp, A4TwoByTwoSheetAndItsSlotFrames) {
  MultiUpRun r("2", "2", 8);
  EXPECT_TRUE(r.run(multiUpEngine(K::MultiUpVerticalOneSided)));
  const QStringList topLeft{"-3", "-3", "213", "300"}, topRight{"213", "-3", "429", "300"},
      bottomLeft{"-3", "300", "213", "603"}, bottomRight{"213", "300", "429", "603"};
  const QList<RecordedCall> expected{
      {"makeSinglePageDocument", {"2", "426", "600", "3", "0", "0"}},
      {"placePage", defaultPlacement("1", "/src/a.pdf", "1", topLeft, "0", "1")},
      {"placePage", defaultPlacement("1", "/src/a.pdf", "3", topRight, "0", "1")},
      {"placePage", defaultPlacement("1", "/src/a.pdf", "2", bottomLeft, "0", "1")},
      {"placePage", defaultPlacement("1", "/src/a.pdf", "4", bottomRight, "0", "1")},
      {"placePage", defaultPlacement("2", "/src/a.pdf", "5", topLeft, "0", "1")},
      {"placePage", defaultPlacement("2", "/src/a.pdf", "7", topRight, "0", "1")},
      {"placePage", defaultPlacement("2", "/src/a.pdf", "6", bottomLeft, "0", "1")},
      {"placePage", defaultPlacement("2", "/src/a.pdf", "8", bottomRight, "0", "1")},
  };
  EXPECT_EQ(r.layout.calls, expected);
  EXPECT_EQ(r.sink.labels, countedLabels(8));
  EXPECT_EQ(r.sink.repaintedLabels, countedLabels(8).mid(1));
  EXPECT_DOUBLE_EQ(r.sink.value, 100);
}

TEST(MultiUp, SheetAndFramesFollowPageSizeAndBleed) {
  struct Case { const char* width; const char* height; bool bleedOn; const char* bleed;
                const char* rows; const char* columns; QStringList document; QStringList lastFrame; };
  const Case cases[] = {
      // bleed off: every frame is the page, the slots abut
      {"210", "297", false, "3", "2", "2", {"1", "420", "594", "0", "0", "0"}, {"210", "297", "420", "594"}},
      // business cards: 3 x (91 + 5) − 5 across, 2 x (55 + 5) − 5 down
      {"91", "55", true, "2.5", "2", "3", {"1", "283", "115", "2.5", "0", "0"},
       {"189.5", "57.5", "285.5", "117.5"}},
      // one slot: the sheet is the page, the frame the page and its bleed
      {"100", "150", true, "3", "1", "1", {"1", "100", "150", "3", "0", "0"}, {"-3", "-3", "103", "153"}},
      // a bleed of 0 while on
      {"50", "40", true, "0", "3", "1", {"1", "50", "120", "0", "0", "0"}, {"0", "80", "50", "120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height + ", bleed " + c.bleed);
    MultiUpRun r(c.rows, c.columns, 1);
    r.job.settings.pageWidthMm = QString::fromUtf8(c.width);
    r.job.settings.pageHeightMm = QString::fromUtf8(c.height);
    r.job.settings.bleed = c.bleedOn ? Bleed::On : Bleed::Off;
    r.job.settings.bleedMm = QString::fromUtf8(c.bleed);
    // Repeat fills every slot, so the last placement is the last slot.
    EXPECT_TRUE(r.run(multiUpEngine(K::MultiUpRepeat)));
    EXPECT_EQ(r.arguments("makeSinglePageDocument"), c.document);
    const int slotCount = int(readInteger(r.job.settings.multiUpRows) * readInteger(r.job.settings.multiUpColumns));
    ASSERT_EQ(r.layout.count("placePage"), slotCount);
    EXPECT_EQ(r.arguments("placePage", slotCount - 1).mid(6, 4), c.lastFrame);
  }
}

// ---------------------------------------------------------------------------
// Which row goes into which slot, and the progress

struct OrderCase {
  const char* name;
  EngineKind kind;
  const char* rows;
  const char* columns;
  int listRows;
  QSet<int> blank;
  QStringList sheets;
};

const OrderCase kOrderCases[] = {
    {"vertical, 5 rows", K::MultiUpVerticalOneSided, "2", "2", 5, {}, {"1 3 / 2 4", "5 . / . ."}},
    {"vertical, one sheet not full", K::MultiUpVerticalOneSided, "2", "3", 4, {}, {"1 3 . / 2 4 ."}},
    {"vertical cut-and-stack, 5 rows: empty slots on both sheets", K::MultiUpVerticalCutStackOneSided,
     "2", "2", 5, {}, {"1 5 / 3 .", "2 . / 4 ."}},
    {"vertical cut-and-stack over one sheet is the plain order", K::MultiUpVerticalCutStackOneSided,
     "2", "3", 4, {}, {"1 3 . / 2 4 ."}},
    {"horizontal cut-and-stack, 10 rows, row 5 blank", K::MultiUpHorizontalCutStackOneSided, "2", "2",
     10, {5}, {"1 4 / 7 10", "2 . / 8 .", "3 6 / 9 ."}},
    {"list order, 14 rows on 2 x 3", K::MultiUpHorizontalOneSided, "2", "3", 14, {},
     {"1 2 3 / 4 5 6", "7 8 9 / 10 11 12", "13 14 . / . . ."}},
    {"list order, 5 rows", K::MultiUpHorizontalOneSided, "2", "2", 5, {}, {"1 2 / 3 4", "5 . / . ."}},
    {"two-sided, 5 rows: the back holds 2 and 4 behind 1 and 3", K::MultiUpVerticalTwoSided, "2", "2",
     5, {}, {"1 5 / 3 .", ". 2 / . 4"}},
    {"two-sided, one row: a lone front", K::MultiUpHorizontalTwoSided, "2", "2", 1, {}, {"1 . / . ."}},
    {"two-sided, exactly one pair", K::MultiUpHorizontalTwoSided, "2", "2", 8, {},
     {"1 3 / 5 7", "4 2 / 8 6"}},
    {"two-sided, a single row of slots reverses on the back", K::MultiUpVerticalTwoSided, "1", "3", 6,
     {}, {"1 3 5", "6 4 2"}},
    {"two-sided cut-and-stack, 9 rows: the third sheet holds 3, 6, 9",
     K::MultiUpVerticalCutStackTwoSided, "2", "2", 9, {}, {"1 7 / 4 .", "8 2 / . 5", "3 9 / 6 ."}},
    {"two-sided, one slot: fronts and backs alternate", K::MultiUpVerticalTwoSided, "1", "1", 3, {},
     {"1", "2", "3"}},
    {"repeat, a blank row's sheet stays empty", K::MultiUpRepeat, "2", "2", 3, {2},
     {"1 1 / 1 1", ". . / . .", "3 3 / 3 3"}},
    {"repeat, one row", K::MultiUpRepeat, "1", "3", 1, {}, {"1 1 1"}},
};

TEST(MultiUp, RowsFillTheSlotsInTheOrderOfEachVariant) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    MultiUpRun r(c.rows, c.columns, c.listRows, c.blank);
    EXPECT_TRUE(r.run(multiUpEngine(c.kind)));
    const int rows = int(readInteger(QString::fromUtf8(c.rows)));
    const int columns = int(readInteger(QString::fromUtf8(c.columns)));
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QString::number(c.sheets.size()));
    EXPECT_EQ(placedSheets(r.layout, rows, columns), c.sheets);
    // One step for every slot that takes a row, blank rows too; repeat
    // counts every slot of every sheet.
    const int total = c.kind == K::MultiUpRepeat ? c.listRows * rows * columns : c.listRows;
    EXPECT_EQ(r.sink.labels, countedLabels(total));
    EXPECT_EQ(r.sink.repaintedLabels, countedLabels(total).mid(1));
    EXPECT_LE(r.sink.value, 100);
    EXPECT_NEAR(r.sink.value, 100, 1e-9);
    EXPECT_TRUE(r.dialogs->messages.isEmpty());
  }
}

// The label counts the rows met, not the row placed: cut-and-stack down the
// columns puts row 7 in row 1, column 2 of sheet 1, the second slot handled.
TEST(MultiUp, ProgressCountsSlotsHandledNotRowNumbers) {
  MultiUpRun r("2", "2", 10);
  QStringList shownAtPlacement;
  r.layout.beforeAnswer = [&](const RecordedCall& call) {
    if (call.operation == QLatin1String("placePage")) shownAtPlacement << r.sink.label;
  };
  EXPECT_TRUE(r.run(multiUpEngine(K::MultiUpVerticalCutStackOneSided)));
  ASSERT_EQ(r.layout.placements.size(), 10);
  EXPECT_EQ(r.layout.placements[1].sourcePage, 7);
  EXPECT_EQ(shownAtPlacement[1], QStringLiteral("1 / 10"));
  EXPECT_EQ(shownAtPlacement[2], QStringLiteral("2 / 10"));
  // Sheet 1 counts 1 to 4, sheet 2 5 to 7, sheet 3 8 to 10.
  QStringList sheetOfStep;
  for (const PlacementRequest& p : r.layout.placements) sheetOfStep << QString::number(p.target);
  EXPECT_EQ(sheetOfStep.join(u' '), QStringLiteral("1 1 1 1 2 2 2 3 3 3"));
}

// Business cards of 91 x 55 mm, 3 mm of bleed, 5 rows x 2 columns, repeated:
// three sheets of 188 x 299 mm, sheet 2 holding row 2 in all ten slots, the
// label running 1 / 30 to 30 / 30.
TEST(MultiUp, StepAndRepeatBusinessCards) {
  MultiUpRun r("5", "2", 3);
  r.job.settings.pageWidthMm = "91";
  r.job.settings.pageHeightMm = "55";
  r.job.rows = {fileRow("a.pdf", 4), fileRow("b.pdf", 1), fileRow("c.pdf", 2)};
  EXPECT_TRUE(r.run(multiUpEngine(K::MultiUpRepeat)));
  EXPECT_EQ(r.arguments("makeSinglePageDocument"), (QStringList{"3", "188", "299", "3", "0", "0"}));
  ASSERT_EQ(r.layout.placements.size(), 30);
  for (int i = 10; i < 20; ++i) {
    EXPECT_EQ(r.layout.placements[i].target, 2);
    EXPECT_EQ(r.layout.placements[i].file, QStringLiteral("/src/b.pdf"));
    EXPECT_EQ(r.layout.placements[i].sourcePage, 1);
  }
  // The last slot, row 5 column 2: x from 97 − 3 to 91 + 3 + 97, y from
  // 4 × 61 − 3 to 55 + 3 + 4 × 61.
  EXPECT_EQ(r.arguments("placePage", 29).mid(6, 4), (QStringList{"94", "241", "191", "302"}));
  EXPECT_EQ(r.sink.labels, countedLabels(30));
  EXPECT_EQ(r.sink.repaintedLabels.first(), QStringLiteral("1 / 30"));
}

// The dispatcher reaches the variant of every state of the tab's toggles.
TEST(MultiUp, EveryToggleStateReachesItsOrder) {
  for (const MultiUpToggleCase& c : tenRowMultiUpCases()) {
    SCOPED_TRACE(c.name);
    Job job;
    job.settings = a4Settings();
    c.apply(job.settings);
    job.rows = numberedRows(10);
    RecordingLayout layout;
    RecordingProgress sink;
    ScopedDialogs dialogs;
    EXPECT_TRUE(impose(job, layout, sink).imposed);
    EXPECT_EQ(placedSheets(layout, 2, 2), c.sheets);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(sink.events.last(), QStringLiteral("hide"));
  }
}

// A single row with a file called 白ページ is placed; only a row without a
// path is blank.
TEST(MultiUp, ARowWithAFileIsPlacedWhateverItsName) {
  MultiUpRun r("1", "2", 0);
  r.job.rows = {FileListRow{QString(), kBlankPageName, "1", "/src/白ページ"}, blankRow()};
  EXPECT_TRUE(r.run(multiUpEngine(K::MultiUpHorizontalOneSided)));
  ASSERT_EQ(r.layout.placements.size(), 1);
  EXPECT_EQ(r.layout.placements[0].file, QStringLiteral("/src/白ページ"));
  EXPECT_EQ(r.sink.labels.last(), QStringLiteral("2 / 2"));
}

TEST(MultiUp, OptionsReachEveryPlacementAsNumbers) {
  MultiUpRun r("2", "1", 2);
  r.job.settings.fit = {};  // no fit toggle on: the scales and offsets apply
  r.job.settings.scaleHeightPercent = "80.0";
  r.job.settings.offsetHorizontalMm = "-1.50";
  r.job.settings.offsetVerticalMm = "2";
  r.job.settings.transparentBackground = true;
  r.job.settings.pdfCrop = PdfCrop::Media;
  EXPECT_TRUE(r.run(multiUpEngine(K::MultiUpVerticalOneSided)));
  ASSERT_EQ(r.layout.placements.size(), 2);
  for (const PlacementRequest& p : r.layout.placements) {
    const QStringList arguments = RecordingLayout::arguments(p);
    // transparent, crop, fit; scales, offsets, rotation, stroke, page mode
    EXPECT_EQ(arguments.mid(3, 3) + arguments.mid(10, 7),
              (QStringList{"1", "6", "0", "100", "80", "-1.5", "2", "0", "0", "1"}));
  }
}

// ---------------------------------------------------------------------------
// Refusals and failures

// Grid counts must be whole numbers of at least 1: a count of 0 has no sheet
// count, and a fractional count would leave rows out while the run reported
// success. Checked before any script, for every variant.
TEST(MultiUp, GridCountsThatAreNotWholeNumbersOfAtLeastOneStopTheRunFirst) {
  struct Case { const char* rows; const char* columns; bool refused; };
  const Case cases[] = {
      {"0", "2", true},  {"2", "0", true},   {"2.5", "2", true}, {"2", "1.5", true},
      {"0.5", "1", true}, {"-1", "2", true},  {"abc", "2", true}, {"2", "", true},
      {"2", "INF", true}, {"2.0", "1", false}, {" 3", "2 ", false},
  };
  for (EngineKind kind : kMultiUpKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(engineIdentifier(kind).toStdString() + " rows '" + c.rows + "' columns '" +
                   c.columns + "'");
      MultiUpRun r(c.rows, c.columns, 7);
      EXPECT_EQ(r.run(multiUpEngine(kind)), !c.refused);
      if (c.refused) {
        EXPECT_TRUE(r.layout.calls.isEmpty());
        EXPECT_TRUE(r.sink.events.isEmpty());
        EXPECT_EQ(r.told(), QStringList{"refusal: " + multiUpCountMessage()});
      } else {
        EXPECT_TRUE(r.dialogs->messages.isEmpty());
        EXPECT_GE(r.layout.count("placePage"), 7);
      }
    }
  }
  EXPECT_EQ(multiUpCountMessage(),
            QStringLiteral("多丁付の縦と横の個数は、1以上の整数で指定してください。"));
}

// Neither 片面 nor 両面 on: the plan of every order but リピート is refused
// (its sheet count depends on the side), before the counts are looked at;
// リピート takes no side.
TEST(MultiUp, APlanWithoutASideIsRefusedButRepeatNeedsNone) {
  JobSettings s = testing::a4Settings();
  s.multiUpRows = QStringLiteral("2");
  s.multiUpColumns = QStringLiteral("2.5");  // refused too, but the side is told first
  s.multiUpSides = std::nullopt;
  for (EngineKind kind : kMultiUpKinds) {
    SCOPED_TRACE(engineIdentifier(kind).toStdString());
    const MultiUpLayout variant = multiUpVariant(kind);
    const MultiUpPlan plan = planMultiUp(readMultiUpSettings(s), variant, 7);
    EXPECT_EQ(plan.refusal, variant.order == MultiUpOrder::Repeat ? multiUpCountMessage() : multiUpSidesMessage());
  }
  s.multiUpColumns = QStringLiteral("3");
  const MultiUpPlan repeat = planMultiUp(readMultiUpSettings(s), multiUpVariant(EngineKind::MultiUpRepeat), 7);
  EXPECT_TRUE(repeat.refusal.isEmpty());
  EXPECT_EQ(repeat.sheetCount, 7);
  EXPECT_EQ(multiUpSidesMessage(), QStringLiteral("多丁付の片面か両面を選択してください。"));
}

// On the default 1 x 1 grid, so that each of the two rows takes a sheet.
TEST(MultiUp, NumbersNoScriptMayReceiveStopTheRunFirst) {
  const QString tooLarge = QString(400, u'9');
  const NumberCase cases[] = {
      {"width abc", [](JobSettings& s) { s.pageWidthMm = "abc"; }, true},
      {"height with a unit", [](JobSettings& s) { s.pageHeightMm = "297mm"; }, true},
      {"bleed empty while on", [](JobSettings& s) { s.bleedMm = ""; }, true},
      {"bleed abc while off", [](JobSettings& s) { s.bleedMm = "abc"; s.bleed = Bleed::Off; }, false},
      {"enabled scale 50%", [](JobSettings& s) { s.scaleWidthPercent = "50%"; }, true},
      {"disabled offset 1+1", [](JobSettings& s) { s.offsetHorizontalMm = "1+1"; }, false},
      {"width too large for a double", [&](JobSettings& s) { s.pageWidthMm = tooLarge; }, true},
      // each page is a double, the sheet of a hundred is not
      {"sheet width overflows", [](JobSettings& s) {
         s.pageWidthMm = QStringLiteral("1") + QString(307, u'0');
         s.multiUpColumns = "100";
       }, true},
  };
  for (const NumberCase& c : cases) {
    expectRefusedFirst(multiUpEngine(K::MultiUpVerticalCutStackTwoSided), c);
  }
}

TEST(MultiUp, DocumentFailureStopsBeforeProgressAndPlacement) {
  for (EngineKind kind : kMultiUpKinds) {
    MultiUpRun r("2", "2", 5);
    r.layout.failOn("makeSinglePageDocument");
    EXPECT_FALSE(r.run(multiUpEngine(kind))) << engineIdentifier(kind).toStdString();
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
    EXPECT_TRUE(r.sink.events.isEmpty());
    EXPECT_TRUE(r.dialogs->messages.isEmpty());  // the script builder shows its own reply
  }
}

TEST(MultiUp, PlacementFailureStopsAtOnce) {
  MultiUpRun r("2", "2", 8);
  r.layout.failOn("placePage", 3);
  EXPECT_FALSE(r.run(multiUpEngine(K::MultiUpHorizontalTwoSided)));
  EXPECT_EQ(r.layout.count("placePage"), 3);
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 8", "1 / 8", "2 / 8"}));
  EXPECT_TRUE(r.dialogs->messages.isEmpty());

  MultiUpRun first("2", "2", 8);
  first.layout.failOn("placePage", 1);
  EXPECT_FALSE(first.run(multiUpEngine(K::MultiUpRepeat)));
  EXPECT_EQ(first.sink.labels, QStringList{"0 / 32"});
}

// An empty list asks for a document of no pages; the run's outcome is that
// call's (the page-layout application refuses it).
TEST(MultiUp, EmptyListAsksForNoPagesAndReturnsThatCallsResult) {
  for (EngineKind kind : kMultiUpKinds) {
    for (bool documentMade : {true, false}) {
      MultiUpRun r("2", "3", 0);
      if (!documentMade) r.layout.failOn("makeSinglePageDocument");
      EXPECT_EQ(r.run(multiUpEngine(kind)), documentMade);
      EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QStringLiteral("0"));
      EXPECT_EQ(r.layout.calls.size(), 1);
      EXPECT_EQ(r.sink.labels, documentMade ? QStringList{"0 / 0"} : QStringList());
    }
  }
}

TEST(MultiUp, VariantOfEachKind) {
  struct Case { EngineKind kind; O order; bool twoSided; bool cut; };
  const Case cases[] = {
      {K::MultiUpVerticalOneSided, O::Vertical, false, false},
      {K::MultiUpVerticalTwoSided, O::Vertical, true, false},
      {K::MultiUpVerticalCutStackOneSided, O::Vertical, false, true},
      {K::MultiUpVerticalCutStackTwoSided, O::Vertical, true, true},
      {K::MultiUpHorizontalOneSided, O::Horizontal, false, false},
      {K::MultiUpHorizontalTwoSided, O::Horizontal, true, false},
      {K::MultiUpHorizontalCutStackOneSided, O::Horizontal, false, true},
      {K::MultiUpHorizontalCutStackTwoSided, O::Horizontal, true, true},
      {K::MultiUpRepeat, O::Repeat, false, false},
      {K::SinglePages, O::None, false, false},
  };
  for (const Case& c : cases) {
    const MultiUpLayout v = multiUpVariant(c.kind);
    EXPECT_EQ(v.order, c.order) << engineIdentifier(c.kind).toStdString();
    EXPECT_EQ(v.twoSided, c.twoSided) << engineIdentifier(c.kind).toStdString();
    EXPECT_EQ(v.cutAndStack, c.cut) << engineIdentifier(c.kind).toStdString();
  }
}

}  // namespace
}  // namespace plakato
