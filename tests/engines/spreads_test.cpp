/*
 * Drives imposeSpreads through EngineRun. A run makes one makeSpreadDocument call with the row
 * count, the single page width and height, the binding side and the bleed. It then makes one
 * placePage call per row with a file, onto spread row-index + 1, with a frame two pages wide.
 */
#include <gtest/gtest.h>

#include "engines/pasteengines.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

TEST(Spreads, A4WithBleedThreeAndABlankMiddleRow) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.settings.spreadBinding = BindingSide::Left;
  r.job.rows = {fileRow("a.pdf", 1), blankRow(), fileRow("a.pdf", 3)};
  EXPECT_TRUE(r.run(imposeSpreads));
  // Two A4 pages side by side are 2 × 210 = 420 wide, and the 3 mm bleed on each side gives −3 to
  // 423.
  const QStringList frame{"-3", "-3", "423", "300"};
  ASSERT_EQ(r.layout.calls.size(), 3);
  // There is one spread per row, the blank one included, so three rows ask for three spreads; the
  // fourth argument is the binding, 0 for left.
  EXPECT_EQ(r.layout.calls[0], (RecordedCall{"makeSpreadDocument", {"3", "210", "297", "0", "3"}}));
  EXPECT_EQ(r.layout.calls[1],
            (RecordedCall{"placePage", defaultPlacement("1", "/src/a.pdf", "1", frame, "0", "0")}));
  EXPECT_EQ(r.layout.calls[2],
            (RecordedCall{"placePage", defaultPlacement("3", "/src/a.pdf", "3", frame, "0", "0")}));
  EXPECT_EQ(r.sink.labels, (QStringList{"0 / 3", "1 / 3", "2 / 3", "3 / 3"}));
  EXPECT_EQ(r.sink.repaintedLabels, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
}

TEST(Spreads, BindingAndBleed) {
  struct Case { BindingSide binding; bool bleedOn; QStringList document; QStringList frame; };
  // Right binding sends 1 instead of 0; bleed off sends 0 and shrinks the frame to 0..420 by
  // 0..297.
  const Case cases[] = {
      {BindingSide::Left, true, {"2", "210", "297", "0", "3"}, {"-3", "-3", "423", "300"}},
      {BindingSide::Right, true, {"2", "210", "297", "1", "3"}, {"-3", "-3", "423", "300"}},
      {BindingSide::Left, false, {"2", "210", "297", "0", "0"}, {"0", "0", "420", "297"}},
      {BindingSide::Right, false, {"2", "210", "297", "1", "0"}, {"0", "0", "420", "297"}},
  };
  for (const Case& c : cases) {
    EngineRun r;
    r.job.settings = a4Settings();
    r.job.settings.spreadBinding = c.binding;
    r.job.settings.bleed = c.bleedOn ? Bleed::On : Bleed::Off;
    r.job.rows = numberedRows(2);
    EXPECT_TRUE(r.run(imposeSpreads));
    EXPECT_EQ(r.arguments("makeSpreadDocument"), c.document);
    // Right binding changes the document only: row i still goes to spread i + 1.
    for (int i = 0; i < 2; ++i) {
      const QStringList args = r.arguments("placePage", i);
      EXPECT_EQ(args.value(0), QString::number(i + 1));
      EXPECT_EQ(args.mid(6, 4), c.frame);
      EXPECT_EQ(args.value(16), QStringLiteral("0"));  // the frame is made on the spread
    }
  }
}

TEST(Spreads, FailureAtRowKLeavesTheLaterSpreadsEmpty) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.rows = numberedRows(5);
  // The third placement fails, so the labels stop after two successful steps and spreads 4 and 5
  // stay empty.
  r.layout.failOn("placePage", 3);
  EXPECT_FALSE(r.run(imposeSpreads));
  EXPECT_EQ(r.layout.count("placePage"), 3);
  EXPECT_EQ(r.sink.labels.last(), QStringLiteral("2 / 5"));
}

TEST(Spreads, DocumentFailurePlacesNothing) {
  EngineRun r;
  r.job.settings = a4Settings();
  r.job.rows = numberedRows(2);
  r.layout.failOn("makeSpreadDocument");
  EXPECT_FALSE(r.run(imposeSpreads));
  EXPECT_EQ(r.layout.operations(), QStringList{"makeSpreadDocument"});
  EXPECT_TRUE(r.sink.events.isEmpty());
}

// With no rows the document is still made, for 0 spreads, and the run succeeds.
TEST(Spreads, EmptyListAsksForNoSpreads) {
  EngineRun r;
  r.job.settings = a4Settings();
  EXPECT_TRUE(r.run(imposeSpreads));
  EXPECT_EQ(r.layout.calls.size(), 1);
  EXPECT_EQ(r.arguments("makeSpreadDocument").value(0), QStringLiteral("0"));
}

}  // namespace
}  // namespace plakato
