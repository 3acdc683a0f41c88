/*
 * Drives imposeSinglePages through EngineRun, whose RecordingLayout logs every layout call and
 * whose sink logs progress. A run makes one single-page document sized from the page fields. It
 * then places each row that has a file onto page row-index + 1, advancing the progress once per
 * row, blank rows included. It returns false at the first failing layout call. The second block
 * runs the engines against field texts that must refuse a run before any layout call, through
 * expectRefusedFirst.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engines/pasteengines.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// A4 is 210 × 297 with a 3 mm bleed on every side, so each frame runs from −3 to 210 + 3 and from
// −3 to 297 + 3.
const QStringList kA4Frame{"-3", "-3", "213", "300"};

// The document is asked for three pages, one per row; the blank row only leaves page 2 empty, and
// b.pdf still goes to page 3.
TEST(SinglePages, A4WithBleedThreeAndABlankMiddleRow) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.rows = {fileRow("a.pdf", 1), blankRow(), fileRow("b.pdf", 2)};
  EXPECT_TRUE(r.run(imposeSinglePages));
  ASSERT_EQ(r.layout.calls.size(), 3);
  EXPECT_EQ(r.layout.calls[0],
            (RecordedCall{"makeSinglePageDocument", {"3", "210", "297", "3", "0", "0"}}));
  EXPECT_EQ(r.layout.calls[1],
            (RecordedCall{"placePage", defaultPlacement("1", "/src/a.pdf", "1", kA4Frame, "0", "1")}));
  EXPECT_EQ(r.layout.calls[2],
            (RecordedCall{"placePage", defaultPlacement("3", "/src/b.pdf", "2", kA4Frame, "0", "1")}));
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 3", "1 / 3", "2 / 3", "3 / 3"}));
  EXPECT_EQ(r.sink.repaintedLabels, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
}

TEST(SinglePages, FramesFollowPageSizeAndBleed) {
  struct Case { const char* width; const char* height; bool bleedOn; const char* bleed;
                QStringList document; QStringList frame; };
  const Case cases[] = {
      {"210", "297", true, "3", {"1", "210", "297", "3", "0", "0"}, {"-3", "-3", "213", "300"}},
      {"210", "297", false, "3", {"1", "210", "297", "0", "0", "0"}, {"0", "0", "210", "297"}},
      {"100.5", "148", true, "2.25", {"1", "100.5", "148", "2.25", "0", "0"},
       {"-2.25", "-2.25", "102.75", "150.25"}},
      {"297", "420", true, "0", {"1", "297", "420", "0", "0", "0"}, {"0", "0", "297", "420"}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = a4Settings();
    r.job.settings.pageWidthMm = QString::fromUtf8(c.width);
    r.job.settings.pageHeightMm = QString::fromUtf8(c.height);
    r.job.settings.bleed = c.bleedOn ? Bleed::On : Bleed::Off;
    r.job.settings.bleedMm = QString::fromUtf8(c.bleed);
    r.job.rows = {fileRow("a.pdf", 1)};
    EXPECT_TRUE(r.run(imposeSinglePages));
    EXPECT_EQ(r.arguments("makeSinglePageDocument"), c.document) << c.width;
    // Arguments 6 to 9 of a placement are its frame edges.
    EXPECT_EQ(r.arguments("placePage").mid(6, 4), c.frame) << c.width;
  }
}

// Trailing zeros are dropped and the untouched height scale reads 100; crop Bleed is sent as 5,
// and the Scale fit, chosen by having no toggle on, as 0.
TEST(SinglePages, OptionsReachEveryPlacementAsNumbers) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.settings.fit = {};  // no fit toggle on: the scales and offsets apply
  r.job.settings.scaleWidthPercent = "95.50";
  r.job.settings.offsetHorizontalMm = "2.50";
  r.job.settings.offsetVerticalMm = "-1.0";
  r.job.settings.transparentBackground = true;
  r.job.settings.pdfCrop = PdfCrop::Bleed;
  r.job.rows = numberedRows(2);
  EXPECT_TRUE(r.run(imposeSinglePages));
  for (const PlacementRequest& p : r.layout.placements) {
    const QStringList arguments = RecordingLayout::arguments(p);
    // transparent, crop, fit; scales, offsets, rotation, stroke
    EXPECT_EQ(arguments.mid(3, 3) + arguments.mid(10, 6),
              (QStringList{"1", "5", "0", "95.5", "100", "2.5", "-1", "0", "0"}));
  }
}

// With no file in any row, no placement is asked for, yet the progress still counts both blank
// rows.
TEST(SinglePages, AllBlankRowsMakeADocumentOfEmptyPages) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.rows = {blankRow(), blankRow()};
  EXPECT_TRUE(r.run(imposeSinglePages));
  EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
  EXPECT_EQ(r.sink.labels.last(), QStringLiteral("2 / 2"));
}

TEST(SinglePages, ARowWithAFileIsPlacedWhateverItsName) {
  // A file may be called 白ページ; only a row without a path is blank.
  EngineRun r;
  r.job.settings = a4Settings();
  FileListRow named{QString(), kBlankPageName, "1", "/src/白ページ"};
  r.job.rows = {named};
  EXPECT_TRUE(r.run(imposeSinglePages));
  ASSERT_EQ(r.layout.placements.size(), 1);
  EXPECT_EQ(r.layout.placements[0].file, QStringLiteral("/src/白ページ"));
}

// The run's result follows the document call alone: with no rows it asks for 0 pages and makes no
// later call.
TEST(SinglePages, EmptyListAsksForNoPagesAndReturnsThatCallsResult) {
  for (bool documentMade : {true, false}) {
    EngineRun r;
    r.job.settings = a4Settings();
    if (!documentMade) r.layout.failOn("makeSinglePageDocument");
    EXPECT_EQ(r.run(imposeSinglePages), documentMade);
    EXPECT_EQ(r.arguments("makeSinglePageDocument").value(0), QStringLiteral("0"));
    EXPECT_EQ(r.layout.calls.size(), 1);
  }
}

// A failed document ends the run before the progress is set up, so the sink receives no event at
// all.
TEST(SinglePages, DocumentFailureStopsBeforeProgressAndPlacement) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.rows = numberedRows(3);
  r.layout.failOn("makeSinglePageDocument");
  EXPECT_FALSE(r.run(imposeSinglePages));
  EXPECT_EQ(r.layout.operations(), QStringList{"makeSinglePageDocument"});
  EXPECT_TRUE(r.sink.events.isEmpty());
  EXPECT_TRUE(r.dialogs->messages.isEmpty());  // the script builder shows its own reply
}

TEST(SinglePages, PlacementFailureStopsAtOnce) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.rows = numberedRows(4);
  // The second argument picks which call of that name fails, counting from 1. The failing call is
  // still recorded, but its step is never reported, so rows 3 and 4 are not tried.
  r.layout.failOn("placePage", 2);
  EXPECT_FALSE(r.run(imposeSinglePages));
  EXPECT_EQ(r.layout.count("placePage"), 2);
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 4", "1 / 4"}));
  EXPECT_TRUE(r.dialogs->messages.isEmpty());
}

}  // namespace
}  // namespace plakato

namespace plakato {
namespace {

using namespace plakato::testing;

// A field text too large for a double would reach a script as "INF": the run
// stops before the document is made. A disabled field is not read at all.

// Digits beyond what a double holds, and numbers whose frame edges overflow.
const QString kTooLarge = QString(400, u'9');
// 1e308 and 1.7e308 each fit in a double, but the frame's right edge, 1.7e308 + 1e308, passes the
// largest double (about 1.8e308) and overflows.
const QString k1e308 = QStringLiteral("1") + QString(308, u'0');
const QString k17e307 = QStringLiteral("17") + QString(307, u'0');

// Each case names a field, edits the settings and says whether the run must be refused; a disabled
// field expects no refusal even with the same text.
const NumberCase kNumberCases[] = {
    {"width", [](JobSettings& s) { s.pageWidthMm = kTooLarge; }, true},
    {"height", [](JobSettings& s) { s.pageHeightMm = QLatin1Char('-') + kTooLarge; }, true},
    {"bleed on", [](JobSettings& s) { s.bleedMm = kTooLarge; }, true},
    {"bleed off", [](JobSettings& s) { s.bleedMm = kTooLarge; s.bleed = Bleed::Off; }, false},
    {"enabled scale", [](JobSettings& s) { s.scaleHeightPercent = kTooLarge; }, true},
    {"disabled scale", [](JobSettings& s) { s.scaleHeightPercent = kTooLarge; s.fit = FitButton::Frame; }, false},
    {"enabled offset", [](JobSettings& s) { s.fit = {}; s.offsetVerticalMm = QLatin1Char('-') + kTooLarge; }, true},
    {"disabled offset", [](JobSettings& s) { s.offsetVerticalMm = QLatin1Char('-') + kTooLarge; }, false},
    {"frame edge overflows", [](JobSettings& s) { s.pageWidthMm = k17e307; s.bleedMm = k1e308; }, true},
};

TEST(SinglePagesAndSpreads, NumbersNoScriptMayReceiveStopTheRunFirst) {
  for (const EngineFunction& engine : {EngineFunction(imposeSinglePages), EngineFunction(imposeSpreads)}) {
    for (const NumberCase& c : kNumberCases) expectRefusedFirst(engine, c);
  }
}

// Texts a template or the field arithmetic may leave in a field: a length,
// scale or offset the run reads that is not a plain number refuses the run
// before any script, instead of being read as 0 or as its leading number
// (pages without bleed, reported as a success). Fields the run does not read
// may hold anything.
const NumberCase kTextCases[] = {
    {"bleed abc", [](JobSettings& s) { s.bleedMm = "abc"; }, true},
    {"bleed INF", [](JobSettings& s) { s.bleedMm = "INF"; }, true},
    {"bleed 100+200", [](JobSettings& s) { s.bleedMm = "100+200"; }, true},
    {"bleed empty", [](JobSettings& s) { s.bleedMm = ""; }, true},
    {"bleed abc while off", [](JobSettings& s) { s.bleedMm = "abc"; s.bleed = Bleed::Off; }, false},
    {"no width", [](JobSettings& s) { s.pageWidthMm = ""; }, true},
    {"height with a unit", [](JobSettings& s) { s.pageHeightMm = "297mm"; }, true},
    {"height NAN", [](JobSettings& s) { s.pageHeightMm = "NAN"; }, true},
    {"enabled scale 50%", [](JobSettings& s) { s.scaleWidthPercent = "50%"; }, true},
    {"disabled scale abc", [](JobSettings& s) { s.scaleWidthPercent = "abc"; s.fit = FitButton::Frame; }, false},
    {"enabled offset 1,5", [](JobSettings& s) { s.fit = {}; s.offsetHorizontalMm = "1,5"; }, true},
    {"enabled offset -INF", [](JobSettings& s) { s.fit = {}; s.offsetVerticalMm = "-INF"; }, true},
    {"disabled offset 100+200", [](JobSettings& s) { s.offsetHorizontalMm = "100+200"; }, false},
    {"plain numbers with blanks", [](JobSettings& s) { s.bleedMm = " 2.5 "; s.pageWidthMm = "210 "; }, false},
};

// The contact sheet engine is checked too; the last text case shows that blanks around a plain
// number do not refuse a run.
TEST(PasteEngines, FieldsThatAreNotPlainNumbersStopTheRunFirst) {
  const std::pair<const char*, EngineFunction> engines[] = {
      {"single pages", imposeSinglePages}, {"spreads", imposeSpreads}, {"contact sheet", imposeContactSheet}};
  for (const auto& [engineName, engine] : engines) {
    SCOPED_TRACE(engineName);
    for (const NumberCase& c : kTextCases) expectRefusedFirst(engine, c);
  }
}

}  // namespace
}  // namespace plakato
