/*
 * Tests runPlan and usableNumbers against EngineRun's recording layout and progress. runPlan makes
 * the plan's document, then walks the frames in order: it places each frame that has a placement
 * and moves the progress to that frame's count. usableNumbers checks every number a plan would
 * pass to a script.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engines/engineframe.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// A placement on a spread. Only the target and the source page vary, so the placements below
// differ only in those two fields and can be compared by value.
PlacementRequest placementOn(std::int64_t spread, int sourcePage) {
  PlacementRequest p;
  p.target = spread;
  p.placeOn = PlaceOn::Spread;
  p.file = QStringLiteral("/src/a.pdf");
  p.sourcePage = sourcePage;
  p.frame = {-3, -3, 100, 153};
  return p;
}

// Two spreads: a placed frame, a blank one, a placed frame without a count of
// its own, then a placed frame that ends the count.
EnginePlan fourFramePlan() {
  EnginePlan plan;
  plan.document = SpreadDocumentRequest{2, 100, 150, BindingSide::Right, 3};
  plan.progressTotal = 3;
  // Each frame pairs an optional placement with the count the progress shows after it. A count of
  // 0 shows no label, so the four frames give labels up to 3.
  plan.frames = {{placementOn(1, 1), 1}, {std::nullopt, 2}, {placementOn(2, 3), 0}, {placementOn(2, 4), 3}};
  return plan;
}

TEST(EngineFrame, MakesTheDocumentThenPlacesAndCountsEachFrameInOrder) {
  EngineRun r;
  const EnginePlan plan = fourFramePlan();
  EXPECT_TRUE(runPlan(plan, r.layout, r.progress));
  EXPECT_EQ(r.layout.operations(),
            (QStringList{"makeSpreadDocument", "placePage", "placePage", "placePage"}));
  // Flags and sides reach the layout as numbers, with BindingSide::Right passed as "1".
  EXPECT_EQ(r.arguments("makeSpreadDocument"), (QStringList{"2", "100", "150", "1", "3"}));
  EXPECT_EQ(r.layout.placements,
            (QList<PlacementRequest>{*plan.frames[0].placement, *plan.frames[2].placement,
                                     *plan.frames[3].placement}));
  // The blank frame is counted; the frame without a count is not.
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 3", "1 / 3", "2 / 3", "3 / 3"}));
  // The opening "0 / 3" is set before any frame and is not repainted. The value ends at 100.
  EXPECT_EQ(r.sink.repaintedLabels, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
  EXPECT_EQ(r.sink.values.last(), 100);
}

TEST(EngineFrame, ASinglePageDocumentGoesToItsOwnCall) {
  EngineRun r;
  EnginePlan plan;
  plan.document = SinglePageDocumentRequest{5, 148, 210, 0, true, BindingSide::Left};
  EXPECT_TRUE(runPlan(plan, r.layout, r.progress));
  EXPECT_EQ(r.layout.calls,
            (QList<RecordedCall>{{"makeSinglePageDocument", {"5", "148", "210", "0", "1", "0"}}}));
  // With no frames, the progress still opens at "0 / 0". true goes as "1" and BindingSide::Left as
  // "0".
  EXPECT_EQ(r.sink.labels, QStringList{"0 / 0"});
}

TEST(EngineFrame, StopsAtTheFirstFailure) {
  {  // the document: nothing placed, the progress untouched
    EngineRun r;
    r.layout.failOn("makeSpreadDocument");
    EXPECT_FALSE(runPlan(fourFramePlan(), r.layout, r.progress));
    EXPECT_EQ(r.layout.operations(), QStringList{"makeSpreadDocument"});
    EXPECT_TRUE(r.sink.events.isEmpty());
  }
  {  // the third frame's placement: no later frame tried, the failed one not counted
    EngineRun r;
    r.layout.failOn("placePage", 2);
    EXPECT_FALSE(runPlan(fourFramePlan(), r.layout, r.progress));
    EXPECT_EQ(r.layout.count("placePage"), 2);
    // The labels stop at "2 / 3" because the count of 3 belongs to the last frame, and a failed
    // frame is not counted.
    EXPECT_EQ(r.sink.labels, (QStringList{"0 / 3", "1 / 3", "2 / 3"}));
  }
}

TEST(EngineFrame, EveryNumberAScriptReceivesMustBeFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    void (*spoil)(EnginePlan&, double);
  };
  // Only frames 0, 2 and 3 hold a placement. Frame 1 is blank and is never spoiled through its
  // empty optional.
  const Case cases[] = {
      {"page width", [](EnginePlan& p, double v) { std::get<SpreadDocumentRequest>(p.document).widthMm = v; }},
      {"page height", [](EnginePlan& p, double v) { std::get<SpreadDocumentRequest>(p.document).heightMm = v; }},
      {"bleed", [](EnginePlan& p, double v) { std::get<SpreadDocumentRequest>(p.document).bleedMm = v; }},
      {"frame edge", [](EnginePlan& p, double v) { p.frames[3].placement->frame.right = v; }},
      {"scale", [](EnginePlan& p, double v) { p.frames[0].placement->scaleY = v; }},
      {"horizontal offset", [](EnginePlan& p, double v) { p.frames[2].placement->offsetX = v; }},
      {"vertical offset", [](EnginePlan& p, double v) { p.frames[2].placement->offsetY = v; }},
      {"rotation", [](EnginePlan& p, double v) { p.frames[0].placement->rotation = v; }},
  };
  // The untouched plan passes, so each refusal below comes from the one field that was spoiled.
  EXPECT_TRUE(usableNumbers(fourFramePlan()));
  for (const Case& c : cases) {
    for (double bad : {nan, inf, -inf}) {
      EnginePlan plan = fourFramePlan();
      c.spoil(plan, bad);
      EXPECT_FALSE(usableNumbers(plan)) << c.name << " " << bad;
    }
  }
  EnginePlan single;
  single.document = SinglePageDocumentRequest{1, nan, 210, 0, false, BindingSide::Left};
  EXPECT_FALSE(usableNumbers(single));
}

}  // namespace
}  // namespace plakato
