/*
 * Checks impose, which runs the engine chosen from the job's settings between fixed opening and
 * closing steps. The progress is shown and reset, the engine runs, then the layout application is
 * brought to the front and the progress hidden. DispatchRun writes each layout call into the
 * progress events, so both orders show in one list. Tests swap single records of the standard
 * engine table with replacingEngine. The closing steps happen whether the engine succeeds, fails,
 * refuses, throws or has no function, and a refusal is told only after them.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "engines/dispatcher.h"
#include "engines/multiupengines.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using testing::a4Settings;
using testing::numberedRows;
using testing::RecordingLayout;
using testing::RecordingProgress;
using testing::ScopedDialogs;

// One dispatcher run with everything recorded; the layout's calls are also
// written into the progress events, so the order of the two is visible.
struct DispatchRun {
  Job job;
  RecordingLayout layout;
  RecordingProgress sink;
  ScopedDialogs dialogs;

  DispatchRun() {
    job.settings = a4Settings();
    job.rows = numberedRows(2);
    // The hook runs before each layout call answers. It writes the call into the progress events,
    // so layout calls and progress steps interleave in one list.
    layout.beforeAnswer = [this](const testing::RecordedCall& call) {
      sink.events << QStringLiteral("layout ") + call.operation;
    };
  }
  // Each run sets this, so tests can read the refusal and addedRows afterwards.
  EngineResult result;  // of the last run

  // One run; true when it imposed.
  bool run() { return run(standardEngines()); }
  // Each run overwrites result. The job, layout and sink carry over between runs of one
  // DispatchRun.
  bool run(const EngineTable& engines) {
    result = impose(job, layout, sink, engines);
    return result.imposed;
  }
};

// The opening shows the progress with maximum and value 0 and an empty label, before any engine
// starts.
const QStringList kOpening{"show", "maximum 0", "value 0", "label "};
// The closing brings the layout application to the front and then hides the progress; both are the
// last two events.
const QStringList kClosing{"layout activateSelf", "hide"};

TEST(Dispatcher, RunsTheChosenEngineBetweenOpeningAndClosingSteps) {
  DispatchRun r;
  bool called = false;
  const EngineTable engines =
      replacingEngine(standardEngines(), EngineKind::SinglePages, [&](EngineContext& context) {
        called = true;
        // begin(1) sets the maximum to 100, not to 1, and labels "0 / 1". step(1) then sets value
        // 100, labels "1 / 1" and repaints, as engineSteps lists.
        context.progress.begin(1);
        context.progress.step(1);
        return EngineResult::ran(true);
      });
  EXPECT_TRUE(r.run(engines));
  EXPECT_TRUE(called);
  const QStringList engineSteps{"maximum 100", "value 0",     "label 0 / 1",
                                "value 100",   "label 1 / 1", "repaint"};
  EXPECT_EQ(r.sink.events, kOpening + engineSteps + kClosing);
  EXPECT_TRUE(r.dialogs->messages.isEmpty());
}

TEST(Dispatcher, PassesAFailureOnAndStillCloses) {
  DispatchRun r;
  const EngineTable engines = replacingEngine(standardEngines(), EngineKind::SinglePages,
                                              [](EngineContext&) { return EngineResult::ran(false); });
  EXPECT_FALSE(r.run(engines));
  // A failed engine adds no progress steps and no dialog of its own.
  EXPECT_EQ(r.sink.events, kOpening + kClosing);
  EXPECT_FALSE(r.sink.visible);
  EXPECT_TRUE(r.dialogs->messages.isEmpty());  // the caller reports the outcome
}

TEST(Dispatcher, AnEngineThatThrowsStillClosesTheRunAndFails) {
  DispatchRun r;
  const EngineTable engines = replacingEngine(
      standardEngines(), EngineKind::SinglePages, [](EngineContext& context) -> EngineResult {
        // The progress is begun but unfinished when the throw comes, so only the last two events
        // are pinned.
        context.progress.begin(2);
        context.progress.step(1);
        throw std::runtime_error("disk full");
      });
  EXPECT_FALSE(r.run(engines));
  EXPECT_FALSE(r.sink.visible);
  ASSERT_GE(r.sink.events.size(), 2);
  EXPECT_EQ(r.sink.events.mid(r.sink.events.size() - 2), kClosing);
  // The message is the fixed error line, a newline, and the exception's what() text.
  EXPECT_EQ(r.dialogs->messages,
            QStringList{QStringLiteral("貼り込みの途中でエラーが起きました。\ndisk full")});
}

TEST(Dispatcher, AnAllocationThatFailsIsToldInJapanese) {
  DispatchRun r;
  const EngineTable engines = replacingEngine(standardEngines(), EngineKind::SinglePages,
                                              [](EngineContext&) -> EngineResult { throw std::bad_alloc(); });
  EXPECT_FALSE(r.run(engines));
  EXPECT_EQ(r.sink.events, kOpening + kClosing);
  EXPECT_EQ(r.dialogs->messages,
            QStringList{QStringLiteral("貼り込みの途中でエラーが起きました。\nメモリが足りないため、貼り込みを続けられませんでした。")});
}

TEST(Dispatcher, AnythingThrownCounts) {
  DispatchRun r;
  const EngineTable engines = replacingEngine(standardEngines(), EngineKind::SinglePages,
                                              [](EngineContext&) -> EngineResult { throw 42; });
  EXPECT_FALSE(r.run(engines));
  EXPECT_EQ(r.sink.events, kOpening + kClosing);
  EXPECT_EQ(r.dialogs->messages, QStringList{QStringLiteral("貼り込みの途中でエラーが起きました。")});
}

TEST(Dispatcher, AThrowingScriptInsideARealEngineStillClosesTheRun) {
  DispatchRun r;
  r.layout.beforeAnswer = [&r](const testing::RecordedCall& call) {
    r.sink.events << QStringLiteral("layout ") + call.operation;
    // The throw comes from the standard single-page engine's placePage call. That call is still
    // recorded, and activateSelf follows it.
    if (call.operation == QLatin1String("placePage")) throw std::runtime_error("runner gone");
  };
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.layout.operations(),
            (QStringList{"makeSinglePageDocument", "placePage", "activateSelf"}));
  EXPECT_EQ(r.sink.events.mid(r.sink.events.size() - 2), kClosing);
}

TEST(Dispatcher, HidesTheProgressEvenWhenBringingItselfToTheFrontThrows) {
  DispatchRun r;
  r.layout.beforeAnswer = [](const testing::RecordedCall& call) {
    // Only activateSelf throws. hide still follows, and the engine's true result stands.
    if (call.operation == QLatin1String("activateSelf")) throw std::runtime_error("no");
  };
  const EngineTable engines = replacingEngine(standardEngines(), EngineKind::SinglePages,
                                              [](EngineContext&) { return EngineResult::ran(true); });
  EXPECT_TRUE(r.run(engines));  // the engine's result stands
  EXPECT_EQ(r.layout.count(QStringLiteral("activateSelf")), 1);
  EXPECT_FALSE(r.sink.visible);
  EXPECT_EQ(r.sink.events.last(), QStringLiteral("hide"));
}

TEST(Dispatcher, NoMatchingEngineFailsQuietlyAndCloses) {
  DispatchRun r;
  // With no paste kind the settings name no engine. Nothing begins the progress, so maximum stays
  // 0 and the label empty, and no message is shown.
  r.job.settings.pasteKind = std::nullopt;
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.sink.events, kOpening + kClosing);
  EXPECT_EQ(r.layout.operations(), QStringList{"activateSelf"});
  EXPECT_EQ(r.sink.maximum, 0);
  EXPECT_TRUE(r.sink.label.isEmpty());
  EXPECT_TRUE(r.dialogs->messages.isEmpty());
}

// 多丁付 with neither 片面 nor 両面 on (a template can leave both off) names
// no engine: in every order but リピート the run is refused with a reason
// that names both, after the closing steps and before any script.
TEST(Dispatcher, AMultiUpJobWithoutASideIsRefusedWithItsReason) {
  const struct {
    MultiUpOrder order;
    bool cutAndStack;
  } cases[] = {{MultiUpOrder::Vertical, false},
               {MultiUpOrder::Vertical, true},
               {MultiUpOrder::Horizontal, false},
               {MultiUpOrder::Horizontal, true},
               {MultiUpOrder::None, false}};
  for (const auto& c : cases) {
    // Each case is traced as order × 10 + cutAndStack, so failures can be told apart.
    SCOPED_TRACE(int(c.order) * 10 + int(c.cutAndStack));
    DispatchRun r;
    r.job.settings.mode = Mode::MultiUp;
    r.job.settings.multiUpOrder = c.order;
    r.job.settings.cutAndStack = c.cutAndStack;
    r.job.settings.multiUpSides = std::nullopt;
    // No engine is named here either. Unlike the unset paste kind, though, the run reports
    // multiUpSidesMessage, both in its result and as the one dialog.
    ASSERT_EQ(chooseEngine(r.job.settings), EngineKind::None);
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.result.refusal, multiUpSidesMessage());
    EXPECT_EQ(r.sink.events, kOpening + kClosing);
    EXPECT_EQ(r.layout.operations(), QStringList{"activateSelf"});
    ASSERT_EQ(r.dialogs->messages, QStringList{multiUpSidesMessage()});
    EXPECT_TRUE(r.dialogs->messages[0].contains(QStringLiteral("片面")));
    EXPECT_TRUE(r.dialogs->messages[0].contains(QStringLiteral("両面")));
  }
  // リピート takes no side: it runs.
  DispatchRun repeat;
  repeat.job.settings.mode = Mode::MultiUp;
  repeat.job.settings.multiUpOrder = MultiUpOrder::Repeat;
  repeat.job.settings.multiUpSides = std::nullopt;
  // Repeat needs no side, so the unset sides do not stop it.
  EXPECT_TRUE(repeat.run());
  EXPECT_TRUE(repeat.dialogs->messages.isEmpty());
}

TEST(Dispatcher, ARecordWithoutAFunctionFailsWithAClearMessage) {
  // set adjusts the settings after the mode is given; kind is the engine chooseEngine must pick
  // for them.
  struct Case { Mode mode; std::function<void(JobSettings&)> set; EngineKind kind; };
  const Case cases[] = {
      {Mode::Booklet,
       [](JobSettings& s) { s.bookletKind = BookletKind::SaddleStitch; s.bookletBinding = BindingSide::Left; },
       EngineKind::SaddleStitchLeft},
      {Mode::Booklet,
       [](JobSettings& s) { s.bookletKind = BookletKind::PageOrder; s.bookletBinding = BindingSide::Right; },
       EngineKind::PageOrderRight},
      {Mode::MultiUp, [](JobSettings& s) { s.multiUpOrder = MultiUpOrder::Repeat; }, EngineKind::MultiUpRepeat},
      {Mode::TwoUp, [](JobSettings& s) { s.twoUpKind = TwoUpKind::DifferentPages; }, EngineKind::TwoUpDifferentPages},
  };
  for (const Case& c : cases) {
    DispatchRun r;
    r.job.settings.mode = c.mode;
    c.set(r.job.settings);
    ASSERT_EQ(chooseEngine(r.job.settings), c.kind) << engineIdentifier(c.kind).toStdString();
    // The record of that kind keeps an empty EngineFunction, so the run fails with
    // unavailableEngineMessage for that kind.
    const EngineTable withoutIt = replacingEngine(standardEngines(), c.kind, EngineFunction());
    EXPECT_FALSE(r.run(withoutIt)) << engineIdentifier(c.kind).toStdString();
    EXPECT_EQ(r.layout.operations(), QStringList{"activateSelf"});
    EXPECT_EQ(r.sink.events, kOpening + kClosing);
    EXPECT_EQ(r.dialogs->messages, QStringList{unavailableEngineMessage(c.kind)});
  }
}

// An engine's refusal comes back in its result; the run tells it once the
// run is closed, as it tells every other reason a run stopped.
TEST(Dispatcher, TellsTheEnginesRefusalAfterClosingTheRun) {
  // Every message is also written into the sink's events, so its place relative to the closing
  // steps shows.
  struct EventDialogs : testing::ScriptedDialogs {
    QStringList* events = nullptr;
    void message(const QString& text, DialogIcon icon) override {
      *events << QStringLiteral("message ") + text;
      testing::ScriptedDialogs::message(text, icon);
    }
  };
  const std::pair<EngineKind, std::function<void(JobSettings&)>> cases[] = {
      {EngineKind::SinglePages, [](JobSettings& s) { s.pageWidthMm = QStringLiteral("abc"); }},
      {EngineKind::MultiUpVerticalOneSided,
       [](JobSettings& s) { s.mode = Mode::MultiUp; s.multiUpRows = QStringLiteral("2.5"); }},
      {EngineKind::SaddleStitchLeft, [](JobSettings& s) { s.mode = Mode::Booklet; s.gutterMm = QStringLiteral("2mm"); }},
  };
  for (const auto& [kind, set] : cases) {
    SCOPED_TRACE(engineIdentifier(kind).toStdString());
    DispatchRun r;
    EventDialogs dialogs;
    dialogs.events = &r.sink.events;
    // setDialogs installs the recording dialogs and returns the previous ones. They are restored
    // right after the run, before assertions that may return early.
    Dialogs* previous = setDialogs(&dialogs);
    set(r.job.settings);
    ASSERT_EQ(chooseEngine(r.job.settings), kind);
    EXPECT_FALSE(r.run());
    setDialogs(previous);
    ASSERT_FALSE(r.result.refusal.isEmpty());
    // The refusal is told as the last event, after activateSelf and hide.
    EXPECT_EQ(r.sink.events, kOpening + kClosing + QStringList{QStringLiteral("message ") + r.result.refusal});
    EXPECT_EQ(r.layout.operations(), QStringList{"activateSelf"});
    // A refusal is only told; no question is asked.
    EXPECT_TRUE(dialogs.shown.filter(QStringLiteral("question")).isEmpty());
  }
}

TEST(Dispatcher, UnavailableMessageWording) {
  // Each kind's message is built around its caption, the same caption its record carries (see the
  // findEngine check below).
  EXPECT_EQ(unavailableEngineMessage(EngineKind::SaddleStitchLeft),
            QStringLiteral("「中綴じ・左綴じ」の面付けは、このバージョンではまだ使えません。"));
  EXPECT_EQ(unavailableEngineMessage(EngineKind::TwoUpSamePage),
            QStringLiteral("「2丁付」の面付けは、このバージョンではまだ使えません。"));
}

TEST(Dispatcher, StandardTableCarriesAnEngineForEveryKind) {
  const EngineTable& table = standardEngines();
  // There is one record for each kind.
  ASSERT_EQ(table.size(), size_t(kEngineCount));
  for (const EngineRecord& record : table) {
    EXPECT_NE(record.kind, EngineKind::None);
    EXPECT_TRUE(bool(record.function)) << record.identifier.toStdString();
  }
}

TEST(Dispatcher, AKindWithoutARecordIsNotAvailableEither) {
  DispatchRun r;
  // With an empty table, the default settings' SinglePages kind has no record. This is told the
  // same way as a record without a function.
  EXPECT_FALSE(r.run(EngineTable{}));
  EXPECT_EQ(r.layout.operations(), QStringList{"activateSelf"});
  EXPECT_EQ(r.dialogs->messages, QStringList{unavailableEngineMessage(EngineKind::SinglePages)});
}

TEST(Dispatcher, AnEngineRunsUnderTheRecordOfItsKind) {
  // A replaced function runs in place of the standard one; the other records
  // keep theirs.
  DispatchRun r;
  QStringList ran;
  // Each replacingEngine call returns a new table, so two records are replaced one after the
  // other.
  EngineTable engines = replacingEngine(standardEngines(), EngineKind::Spreads, [&](EngineContext&) {
    ran << "spreads";
    return EngineResult::ran(true);
  });
  engines = replacingEngine(engines, EngineKind::SaddleStitchLeft, [&](EngineContext&) {
    ran << "saddle stitch";
    return EngineResult::ran(true);
  });
  r.job.settings.pasteKind = PasteKind::Spreads;
  // The three runs share r, so layout calls accumulate. The single makeSinglePageDocument shows
  // the standard single-page engine ran only in the third run, and the replaced functions made no
  // layout calls.
  EXPECT_TRUE(r.run(engines));
  r.job.settings.mode = Mode::Booklet;
  r.job.settings.bookletKind = BookletKind::SaddleStitch;
  r.job.settings.bookletBinding = BindingSide::Left;
  EXPECT_TRUE(r.run(engines));
  r.job.settings.mode = Mode::Paste;
  r.job.settings.pasteKind = PasteKind::SinglePage;
  EXPECT_TRUE(r.run(engines));
  EXPECT_EQ(ran, (QStringList{"spreads", "saddle stitch"}));
  EXPECT_EQ(r.layout.count("makeSinglePageDocument"), 1);  // single pages ran its own engine
  // Replacing a record's function keeps its caption.
  EXPECT_EQ(findEngine(engines, EngineKind::SaddleStitchLeft)->caption, QStringLiteral("中綴じ・左綴じ"));
}

TEST(Dispatcher, ThePasteModesReachTheirEngines) {
  struct Case { std::function<void(JobSettings&)> set; const char* documentCall; };
  const Case cases[] = {
      {[](JobSettings& s) { s.pasteKind = PasteKind::SinglePage; }, "makeSinglePageDocument"},
      {[](JobSettings& s) { s.pasteKind = PasteKind::ContactSheet; }, "makeSinglePageDocument"},
      {[](JobSettings& s) { s.pasteKind = PasteKind::Spreads; }, "makeSpreadDocument"},
  };
  for (const Case& c : cases) {
    DispatchRun r;
    c.set(r.job.settings);
    EXPECT_TRUE(r.run()) << c.documentCall;
    ASSERT_FALSE(r.layout.calls.isEmpty());
    EXPECT_EQ(r.layout.calls.first().operation, QString::fromUtf8(c.documentCall));
    // Two rows give two placePage calls in each mode.
    EXPECT_EQ(r.layout.count(QStringLiteral("placePage")), 2);
    EXPECT_EQ(r.layout.calls.last().operation, QStringLiteral("activateSelf"));
    EXPECT_EQ(r.sink.events.last(), QStringLiteral("hide"));
  }
}

TEST(Dispatcher, RowsAnEngineAddsReachTheCallerWhateverTheOutcome) {
  for (bool imposed : {true, false}) {
    DispatchRun r;
    // This copy shows that impose leaves job.rows as it was.
    const Job before = r.job;
    const EngineTable engines = replacingEngine(
        standardEngines(), EngineKind::SinglePages,
        [imposed](EngineContext&) { return EngineResult::ran(imposed, {testing::blankRow()}); });
    EXPECT_EQ(r.run(engines), imposed);
    EXPECT_EQ(r.result.addedRows, QList<FileListRow>{testing::blankRow()});
    EXPECT_EQ(r.job.rows, before.rows);  // the snapshot itself is left as it was
  }
}

// Rows an engine recorded as added before it threw still reach the caller;
// one that threw before adding any adds none.
TEST(Dispatcher, RowsAddedBeforeAnErrorReachTheCaller) {
  for (bool added : {true, false}) {
    DispatchRun r;
    const EngineTable engines =
        replacingEngine(standardEngines(), EngineKind::SinglePages, [added](EngineContext& context) -> EngineResult {
          // Rows added to the context before the throw are returned in result.addedRows.
          if (added) context.addedRows << testing::blankRow() << testing::blankRow();
          throw std::runtime_error("disk gone");
        });
    EXPECT_FALSE(r.run(engines));
    EXPECT_EQ(r.result.addedRows, added ? QList<FileListRow>(2, testing::blankRow()) : QList<FileListRow>());
    EXPECT_EQ(r.dialogs->messages,
              QStringList{QStringLiteral("貼り込みの途中でエラーが起きました。\ndisk gone")});
  }
}

}  // namespace
}  // namespace plakato
