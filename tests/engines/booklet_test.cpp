// The booklet tab's engines as plans: the document asked for, every placement
// in order with its spread or page, frame and shift, the blank-page question
// and the rows it adds, the progress, and the refusals before any script.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engines/bookletengines.h"
#include "enginetesting.h"
#include "support/capturedstderr.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// A5 pages (148 × 210 mm) with 3 mm of bleed and no gutter allowance, the
// window's other defaults.
JobSettings a5Settings() {
  JobSettings s = a4Settings();
  s.pageWidthMm = QStringLiteral("148");
  s.pageHeightMm = QStringLiteral("210");
  s.mode = Mode::Booklet;
  return s;
}

// The placements of a run as "<spread or page><half><source page>", the half
// read from the frame: L when it ends at the fold (x = W), R when it begins
// there or starts at 0 on a right-hand page alone.
QStringList placedHalves(const RecordingLayout& layout, double width) {
  QStringList out;
  for (const PlacementRequest& p : layout.placements) {
    const QChar half = p.frame.right == width ? u'L' : u'R';
    out << QString::number(p.target) + half + QString::number(p.sourcePage);
  }
  return out;
}

// The arguments of a placement of /src/a.pdf with the window's default
// options and the given frame edges and horizontal shift.
QStringList placement(const QString& target, int sourcePage, const QStringList& edges,
                      const QString& shift, const QString& pageMode) {
  QStringList arguments = defaultPlacement(target, QStringLiteral("/src/a.pdf"),
                                           QString::number(sourcePage), edges, QStringLiteral("0"),
                                           pageMode);
  arguments[12] = shift;
  return arguments;
}

// ---------------------------------------------------------------------------
// Saddle stitch and perfect binding

struct BookletEngine {
  const char* name;
  EngineFunction engine;
  BookletOrder order;
  BindingSide binding;
};

const BookletEngine kBooklets[] = {
    {"saddle stitch, left", imposeSaddleStitchLeft, BookletOrder::SaddleStitch, BindingSide::Left},
    {"saddle stitch, right", imposeSaddleStitchRight, BookletOrder::SaddleStitch, BindingSide::Right},
    {"perfect binding, left", imposePerfectBindingLeft, BookletOrder::PerfectBinding, BindingSide::Left},
    {"perfect binding, right", imposePerfectBindingRight, BookletOrder::PerfectBinding, BindingSide::Right},
};

TEST(BookletOrders, EachSpreadHoldsItsRowsInSlotOrder) {
  // Per printer spread: the row on its left half, then on its right half.
  struct Case { int rows; const char* expected[4]; };
  const Case cases[] = {
      {4, {"4|1 2|3", "1|4 3|2", "4|1 2|3", "1|4 3|2"}},
      {8, {"8|1 2|7 6|3 4|5", "1|8 7|2 3|6 5|4", "4|1 2|3 8|5 6|7", "1|4 3|2 5|8 7|6"}},
      {12,
       {"12|1 2|11 10|3 4|9 8|5 6|7", "1|12 11|2 3|10 9|4 5|8 7|6", "4|1 2|3 8|5 6|7 12|9 10|11",
        "1|4 3|2 5|8 7|6 9|12 11|10"}},
  };
  for (const Case& c : cases) {
    for (int e = 0; e < 4; ++e) {
      const BookletEngine& booklet = kBooklets[e];
      QStringList spreads;
      for (std::int64_t spread = 1; spread <= c.rows / 2; ++spread) {
        const SpreadRows pair = bookletSpreadRows(booklet.order, booklet.binding, c.rows, spread);
        spreads << QStringLiteral("%1|%2").arg(pair.left).arg(pair.right);
      }
      EXPECT_EQ(spreads.join(u' '), QString::fromUtf8(c.expected[e])) << booklet.name << ", " << c.rows;

      // The engine places them so, spread by spread, left half first.
      EngineRun r;
      r.job.settings = a5Settings();
      r.job.rows = numberedRows(c.rows);
      EXPECT_TRUE(r.run(booklet.engine)) << booklet.name;
      QStringList expectedPlacements;
      int spread = 0;
      for (const QString& pair : spreads) {
        ++spread;
        const QStringList rows = pair.split(u'|');
        expectedPlacements << QStringLiteral("%1L%2").arg(spread).arg(rows[0])
                           << QStringLiteral("%1R%2").arg(spread).arg(rows[1]);
      }
      EXPECT_EQ(placedHalves(r.layout, 148), expectedPlacements) << booklet.name << ", " << c.rows;
      EXPECT_EQ(r.arguments("makeSpreadDocument"),
                (QStringList{QString::number(c.rows / 2), "148", "210",
                             booklet.binding == BindingSide::Left ? "0" : "1", "3"}))
          << booklet.name;
    }
  }
}

TEST(BookletOrders, RightBindingExchangesTheHalvesOfEverySpread) {
  for (BookletOrder order : {BookletOrder::SaddleStitch, BookletOrder::PerfectBinding, BookletOrder::FoldBinding}) {
    for (std::int64_t spread = 1; spread <= 10; ++spread) {
      const SpreadRows left = bookletSpreadRows(order, BindingSide::Left, 20, spread);
      EXPECT_EQ(bookletSpreadRows(order, BindingSide::Right, 20, spread), (SpreadRows{left.right, left.left}));
    }
  }
}

// The frames and shifts of the layout: W 148, H 210, bleed on with 3 or off,
// gutter 0 or 2; four rows, imposed as a saddle stitch bound on the left and
// as fold binding bound on the right: the same frames and shifts, each engine
// with its own rows and binding.
TEST(BookletLayout, FramesStopAtTheFoldAndShiftsMoveAwayFromIt) {
  struct Case {
    const char* name;
    bool bleedOn;
    const char* gutter;
    const char* bleed;            // of the document
    QStringList left, right;      // frame edges
    const char* leftShift;
    const char* rightShift;
  };
  const Case cases[] = {
      {"bleed 3, gutter 0", true, "0", "3", {"-3", "-3", "148", "213"}, {"148", "-3", "299", "213"}, "1.5", "-1.5"},
      {"bleed 3, gutter 2", true, "2", "3", {"-3", "-3", "148", "213"}, {"148", "-3", "299", "213"}, "-0.5", "0.5"},
      {"bleed off, gutter 2", false, "2", "0", {"0", "0", "148", "210"}, {"148", "0", "296", "210"}, "-2", "2"},
  };
  struct Engine {
    const char* name;
    EngineFunction engine;
    const char* binding;
    int pages[4];  // spread 1 left, right; spread 2 left, right
  };
  const Engine engines[] = {
      {"saddle stitch, left", imposeSaddleStitchLeft, "0", {4, 1, 2, 3}},
      {"fold binding, right", imposeFoldBindingRight, "1", {2, 1, 4, 3}},
  };
  for (const Engine& e : engines) {
    for (const Case& c : cases) {
      EngineRun r;
      r.job.settings = a5Settings();
      r.job.settings.bleed = c.bleedOn ? Bleed::On : Bleed::Off;
      r.job.settings.gutterMm = QString::fromUtf8(c.gutter);
      r.job.rows = numberedRows(4);
      EXPECT_TRUE(r.run(e.engine)) << e.name << ", " << c.name;
      const QList<RecordedCall> expected{
          {"makeSpreadDocument", {"2", "148", "210", e.binding, c.bleed}},
          {"placePage", placement("1", e.pages[0], c.left, c.leftShift, "0")},
          {"placePage", placement("1", e.pages[1], c.right, c.rightShift, "0")},
          {"placePage", placement("2", e.pages[2], c.left, c.leftShift, "0")},
          {"placePage", placement("2", e.pages[3], c.right, c.rightShift, "0")},
      };
      EXPECT_EQ(r.layout.calls, expected) << e.name << ", " << c.name;
    }
  }
}

TEST(BookletLayout, HorizontalOffsetAddsToTheShiftOnlyWhileItsFieldIsEnabled) {
  // Bleed 3, gutter 2. No fit toggle on: the offset fields are enabled, the
  // horizontal one is a number added to the shift, the vertical one passes on.
  for (bool enabled : {true, false}) {
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.settings.gutterMm = QStringLiteral("2");
    r.job.settings.offsetHorizontalMm = QStringLiteral("5");
    r.job.settings.offsetVerticalMm = QStringLiteral(" 2.50 ");
    // No fit toggle on enables the offset fields, センター disables them.
    r.job.settings.fit = enabled ? FitButtons() : FitButtons(FitButton::Centre);
    r.job.rows = numberedRows(4);
    EXPECT_TRUE(r.run(imposePerfectBindingRight));
    QStringList shifts;
    for (const PlacementRequest& p : r.layout.placements) {
      const QStringList arguments = RecordingLayout::arguments(p);
      shifts << arguments[12] + QLatin1Char('/') + arguments[13];
    }
    const QStringList expected = enabled ? QStringList{"4.5/2.5", "5.5/2.5", "4.5/2.5", "5.5/2.5"}
                                         : QStringList{"-0.5/0", "0.5/0", "-0.5/0", "0.5/0"};
    EXPECT_EQ(shifts, expected);
  }
}

TEST(BookletRun, EightRowsAskNothingAndCountEverySlot) {
  EngineRun r;
  r.job.settings = a5Settings();
  r.job.rows = numberedRows(8);
  EXPECT_TRUE(r.run(imposeSaddleStitchRight));
  EXPECT_TRUE(r.dialogs->shown.isEmpty());
  EXPECT_TRUE(r.result.addedRows.isEmpty());
  EXPECT_EQ(r.layout.count("placePage"), 8);
  EXPECT_EQ(r.sink.labels.first(), QStringLiteral("0 / 8"));
  EXPECT_EQ(r.sink.repaintedLabels.size(), 8);
  EXPECT_EQ(r.sink.values, (QList<double>{0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100}));
}

TEST(BookletRun, ShortListsArePaddedWithBlankPagesAfterAsking) {
  struct Case {
    const char* name;
    EngineFunction engine;
    int rows;
    QList<FileListRow> added;
    QStringList placed;  // with the halves that stay empty left out
  };
  const QList<FileListRow> one{blankRow()};
  const QList<FileListRow> two{blankRow(), blankRow()};
  const QList<FileListRow> three{blankRow(), blankRow(), blankRow()};
  const Case cases[] = {
      // Rows 6, 7 and 8 are blank.
      {"saddle, 5 rows", imposeSaddleStitchLeft, 5, three, {"1R1", "2L2", "3R3", "4L4", "4R5"}},
      // Rows 7 and 8 are blank: the left half of spread 1 and the right half of spread 2.
      {"saddle, 6 rows", imposeSaddleStitchLeft, 6, two, {"1R1", "2L2", "3L6", "3R3", "4L4", "4R5"}},
      // …: the left half of spread 3 and the right half of spread 4.
      {"perfect, 6 rows", imposePerfectBindingLeft, 6, two, {"1L4", "1R1", "2L2", "2R3", "3R5", "4L6"}},
      {"perfect right, 7 rows", imposePerfectBindingRight, 7, one,
       {"1L1", "1R4", "2L3", "2R2", "3L5", "4L7", "4R6"}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.rows = numberedRows(c.rows);
    r.dialogs->yesNoAnswers.enqueue(true);
    EXPECT_TRUE(r.run(c.engine)) << c.name;
    EXPECT_EQ(r.dialogs->shown, QStringList{"question: " + bookletPaddingQuestion()}) << c.name;
    EXPECT_EQ(r.result.addedRows, c.added) << c.name;
    EXPECT_EQ(r.arguments("makeSpreadDocument").value(0), QStringLiteral("4")) << c.name;
    EXPECT_EQ(placedHalves(r.layout, 148), c.placed) << c.name;
    // Blank slots are counted like the others.
    EXPECT_EQ(r.sink.repaintedLabels.size(), 8) << c.name;
    EXPECT_EQ(r.sink.label, QStringLiteral("8 / 8")) << c.name;
  }
  EXPECT_EQ(bookletPaddingQuestion(),
            QStringLiteral("ブックレットは4の倍数のページが必要です。\n白ページを追加しますか？"));
}

TEST(BookletRun, DecliningTheBlankPagesChangesNothing) {
  for (const BookletEngine& booklet : kBooklets) {
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.rows = numberedRows(6);
    r.dialogs->yesNoAnswers.enqueue(false);
    EXPECT_FALSE(r.run(booklet.engine)) << booklet.name;
    EXPECT_TRUE(r.result.addedRows.isEmpty()) << booklet.name;
    EXPECT_TRUE(r.layout.calls.isEmpty()) << booklet.name;
    EXPECT_TRUE(r.sink.events.isEmpty()) << booklet.name;
  }
}

// With nobody at the screen the question takes はい, and the log says so.
TEST(BookletRun, UnattendedLogShowsTheBlankPagesAdded) {
  EngineRun r;
  r.job.settings = a5Settings();
  r.job.rows = numberedRows(6);
  NonInteractiveDialogs unattended;
  Dialogs* scripted = setDialogs(&unattended);
  CapturedStderr log;
  const bool imposed = r.run(imposeSaddleStitchLeft);
  setDialogs(scripted);
  EXPECT_TRUE(imposed);
  EXPECT_EQ(r.result.addedRows.size(), 2);
  QString question = bookletPaddingQuestion();
  question.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  const QStringList lines = log.text().split(QLatin1Char('\n'));
  EXPECT_TRUE(lines.contains(QStringLiteral("question: ") + question + QStringLiteral(" → はい")))
      << log.text().toStdString();
}

TEST(BookletRun, FailuresStopTheRunAndKeepTheAddedRows) {
  {  // The document: nothing placed, the progress untouched, the blank rows stay.
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.rows = numberedRows(5);
    r.layout.failOn("makeSpreadDocument");
    EXPECT_FALSE(r.run(imposeSaddleStitchLeft));
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSpreadDocument"});
    EXPECT_TRUE(r.sink.events.isEmpty());
    EXPECT_EQ(r.result.addedRows.size(), 3);
  }
  {  // The third placement of sheet 2: the count stands at the slot before.
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.rows = numberedRows(8);
    r.layout.failOn("placePage", 7);
    EXPECT_FALSE(r.run(imposePerfectBindingLeft));
    EXPECT_EQ(r.layout.count("placePage"), 7);
    EXPECT_EQ(r.sink.label, QStringLiteral("6 / 8"));
    EXPECT_EQ(r.sink.value, 75);
  }
}

TEST(BookletRun, AnEmptyListAsksForNoSpreads) {
  // The page-layout application refuses such a document, and the run fails
  // with it; it never succeeds with nothing placed.
  for (const BookletEngine& booklet : kBooklets) {
    EngineRun r;
    r.job.settings = a5Settings();
    r.layout.failOn("makeSpreadDocument");
    EXPECT_FALSE(r.run(booklet.engine)) << booklet.name;
    EXPECT_TRUE(r.dialogs->shown.isEmpty());
    EXPECT_EQ(r.arguments("makeSpreadDocument").value(0), QStringLiteral("0")) << booklet.name;
    EXPECT_EQ(r.layout.calls.size(), 1);
  }
}

// ---------------------------------------------------------------------------
// Fold binding

TEST(FoldBinding, PairsOfRowsOnEachSpreadSwappedForRightBinding) {
  struct Case {
    const char* name;
    EngineFunction engine;
    const char* binding;
    QList<FileListRow> rows;
    bool padded;
    QStringList placed;
    QStringList labels;
  };
  QList<FileListRow> withBlank = numberedRows(6);
  withBlank[2] = blankRow();
  const Case cases[] = {
      {"three rows, left", imposeFoldBindingLeft, "0", numberedRows(3), true, {"1L1", "1R2", "2L3"},
       {"0 / 4", "1 / 4", "2 / 4", "3 / 4", "4 / 4"}},
      {"five rows, right", imposeFoldBindingRight, "1", numberedRows(5), true,
       {"1L2", "1R1", "2L4", "2R3", "3R5"}, {"0 / 6", "1 / 6", "2 / 6", "3 / 6", "4 / 6", "5 / 6", "6 / 6"}},
      {"a blank third row, left", imposeFoldBindingLeft, "0", withBlank, false,
       {"1L1", "1R2", "2R4", "3L5", "3R6"}, {"0 / 6", "1 / 6", "2 / 6", "3 / 6", "4 / 6", "5 / 6", "6 / 6"}},
      {"two rows, right", imposeFoldBindingRight, "1", numberedRows(2), false, {"1L2", "1R1"},
       {"0 / 2", "1 / 2", "2 / 2"}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.rows = c.rows;
    r.dialogs->yesNoAnswers.enqueue(true);
    EXPECT_TRUE(r.run(c.engine)) << c.name;
    EXPECT_EQ(r.dialogs->shown,
              c.padded ? QStringList{"question: " + foldBindingPaddingQuestion()} : QStringList())
        << c.name;
    EXPECT_EQ(r.result.addedRows, c.padded ? QList<FileListRow>{blankRow()} : QList<FileListRow>())
        << c.name;
    const qsizetype n = c.rows.size() + (c.padded ? 1 : 0);
    EXPECT_EQ(r.layout.calls.first(),
              (RecordedCall{"makeSpreadDocument", {QString::number(n / 2), "148", "210", c.binding, "3"}}))
        << c.name;
    EXPECT_EQ(placedHalves(r.layout, 148), c.placed) << c.name;
    EXPECT_EQ(r.sink.labels, c.labels) << c.name;
  }
  EXPECT_EQ(foldBindingPaddingQuestion(),
            QStringLiteral("折製本は2の倍数のページが必要です。\n白ページを追加しますか？"));
}

TEST(FoldBinding, DecliningTheBlankPageChangesNothing) {
  EngineRun r;
  r.job.settings = a5Settings();
  r.job.rows = numberedRows(3);
  r.dialogs->yesNoAnswers.enqueue(false);
  EXPECT_FALSE(r.run(imposeFoldBindingLeft));
  EXPECT_TRUE(r.result.addedRows.isEmpty());
  EXPECT_TRUE(r.layout.calls.isEmpty());
  EXPECT_TRUE(r.sink.events.isEmpty());
}

TEST(FoldBinding, ARightSlotFailureKeepsTheLeftSlotsCount) {
  EngineRun r;
  r.job.settings = a5Settings();
  r.job.rows = numberedRows(6);
  r.layout.failOn("placePage", 4);  // the right slot of spread 2
  EXPECT_FALSE(r.run(imposeFoldBindingLeft));
  EXPECT_EQ(r.layout.count("placePage"), 4);
  EXPECT_EQ(r.sink.label, QStringLiteral("3 / 6"));
  EXPECT_EQ(r.sink.value, 50);
}

// ---------------------------------------------------------------------------
// Page order

TEST(PageOrder, EachRowOnItsOwnPageFramedByItsPosition) {
  // W 148, H 210, bleed 3, gutter 2: a left-hand page runs from −3 to 148
  // with the shift −0.5, a right-hand page beside it from 148 to 299, and a
  // right-hand page alone from 0 to 151, both with the shift 0.5.
  const QStringList leftPage{"-3", "-3", "148", "213"};
  const QStringList rightPage{"148", "-3", "299", "213"};
  const QStringList rightAlone{"0", "-3", "151", "213"};
  struct Case {
    const char* name;
    EngineFunction engine;
    const char* binding;
    int rows;
    QList<QStringList> frames;
  };
  const Case cases[] = {
      {"one row, left", imposePageOrderLeft, "0", 1, {rightAlone}},
      {"one row, right", imposePageOrderRight, "1", 1, {leftPage}},
      {"two rows, right", imposePageOrderRight, "1", 2, {leftPage, rightAlone}},
      {"three rows, right", imposePageOrderRight, "1", 3, {leftPage, rightPage, leftPage}},
      {"four rows, left", imposePageOrderLeft, "0", 4, {rightAlone, leftPage, rightPage, leftPage}},
      {"four rows, right", imposePageOrderRight, "1", 4, {leftPage, rightPage, leftPage, rightAlone}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.settings.bookletKind = BookletKind::PageOrder;
    r.job.settings.gutterMm = QStringLiteral("2");
    r.job.rows = numberedRows(c.rows);
    EXPECT_TRUE(r.run(c.engine)) << c.name;
    QList<RecordedCall> expected{{"makeSinglePageDocument",
                                  {QString::number(c.rows), "148", "210", "3", "1", c.binding}}};
    for (int i = 0; i < c.rows; ++i) {
      const QStringList& frame = c.frames[i];
      expected.append({"placePage", placement(QString::number(i + 1), i + 1, frame,
                                              frame == leftPage ? "-0.5" : "0.5", "1")});
    }
    EXPECT_EQ(r.layout.calls, expected) << c.name;
    EXPECT_EQ(r.sink.label, QStringLiteral("%1 / %1").arg(c.rows)) << c.name;
  }
}

TEST(PageOrder, BleedOffBlankRowsAndAnEmptyList) {
  {  // Bleed off: the frames start at 0 or W, the shifts are the gutter alone.
    EngineRun r;
    r.job.settings = a5Settings();
    r.job.settings.bleed = Bleed::Off;
    r.job.settings.gutterMm = QStringLiteral("2");
    r.job.rows = {fileRow("a.pdf", 1), blankRow(), fileRow("a.pdf", 3)};
    EXPECT_TRUE(r.run(imposePageOrderLeft));
    EXPECT_TRUE(r.dialogs->shown.isEmpty());  // never padded, never asked
    const QList<RecordedCall> expected{
        {"makeSinglePageDocument", {"3", "148", "210", "0", "1", "0"}},
        {"placePage", placement("1", 1, {"0", "0", "148", "210"}, "2", "1")},
        {"placePage", placement("3", 3, {"148", "0", "296", "210"}, "2", "1")},
    };
    EXPECT_EQ(r.layout.calls, expected);
    EXPECT_EQ(r.sink.repaintedLabels, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
  }
  {  // No rows: a document of no pages, which the application refuses.
    EngineRun r;
    r.job.settings = a5Settings();
    r.layout.failOn("makeSinglePageDocument");
    EXPECT_FALSE(r.run(imposePageOrderRight));
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QStringLiteral("0"));
    EXPECT_EQ(r.layout.calls.size(), 1);
  }
}

// ---------------------------------------------------------------------------
// Settings no script may receive

struct NumberCase {
  const char* name;
  std::function<void(JobSettings&)> set;
  bool refused;
};

const QString k1e308 = QStringLiteral("1") + QString(308, u'0');
const QString k17e307 = QStringLiteral("17") + QString(307, u'0');

const NumberCase kNumberCases[] = {
    {"gutter abc", [](JobSettings& s) { s.gutterMm = "abc"; }, true},
    {"gutter empty", [](JobSettings& s) { s.gutterMm = ""; }, true},
    {"gutter 2mm", [](JobSettings& s) { s.gutterMm = "2mm"; }, true},
    {"width INF", [](JobSettings& s) { s.pageWidthMm = "INF"; }, true},
    {"bleed 1,5", [](JobSettings& s) { s.bleedMm = "1,5"; }, true},
    {"bleed abc while off", [](JobSettings& s) { s.bleedMm = "abc"; s.bleed = Bleed::Off; }, false},
    {"enabled offset 100+200",
     [](JobSettings& s) { s.fit = {}; s.offsetHorizontalMm = "100+200"; }, true},
    {"disabled offset 100+200", [](JobSettings& s) { s.offsetHorizontalMm = "100+200"; }, false},
    {"right edge overflows", [](JobSettings& s) { s.pageWidthMm = k17e307; s.bleedMm = k1e308; }, true},
    {"gutter with blanks", [](JobSettings& s) { s.gutterMm = " 2.5 "; }, false},
};

TEST(BookletEngines, NumbersNoScriptMayReceiveStopTheRunBeforeAnything) {
  // Five rows: the booklets and fold binding would ask to pad the list; a
  // refused run asks nothing and adds nothing.
  const std::pair<const char*, EngineFunction> engines[] = {
      {"saddle left", imposeSaddleStitchLeft},   {"saddle right", imposeSaddleStitchRight},
      {"perfect left", imposePerfectBindingLeft}, {"perfect right", imposePerfectBindingRight},
      {"fold left", imposeFoldBindingLeft},       {"fold right", imposeFoldBindingRight},
      {"page order left", imposePageOrderLeft},   {"page order right", imposePageOrderRight},
  };
  for (const auto& [engineName, engine] : engines) {
    for (const NumberCase& c : kNumberCases) {
      EngineRun r;
      r.job.settings = a5Settings();
      c.set(r.job.settings);
      r.job.rows = numberedRows(5);
      r.dialogs->yesNoAnswers.enqueue(true);
      EXPECT_EQ(r.run(engine), !c.refused) << engineName << ": " << c.name;
      if (c.refused) {
        EXPECT_EQ(r.told(), QStringList{"refusal: " + bookletUnusableNumberMessage()}) << engineName << ": " << c.name;
        EXPECT_TRUE(r.layout.calls.isEmpty()) << engineName << ": " << c.name;
        EXPECT_TRUE(r.result.addedRows.isEmpty()) << engineName << ": " << c.name;
      } else {
        EXPECT_EQ(r.layout.count("placePage"), 5) << engineName << ": " << c.name;
        EXPECT_TRUE(r.dialogs->messages.isEmpty()) << engineName << ": " << c.name;
      }
    }
  }
  EXPECT_EQ(bookletUnusableNumberMessage(),
            QStringLiteral("貼り込みに使えない数値があります。\n"
                           "用紙サイズ、塗足し、拡大率、位置、ノドあきの値を見直してください。"));
}

}  // namespace
}  // namespace plakato
