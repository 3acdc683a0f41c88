/*
 * Checks chooseEngine, which maps job settings to an EngineKind by reading only the tab that the
 * mode selects. Also checks the standard engine table, its identifiers and its captions. One table
 * of named cases drives two tests: the per-case check, and a coverage check that every kind
 * besides None can be reached and has its own names. Each case starts from settings with the paste
 * kind, multi-up order, cut-and-stack and multi-up sides cleared, and sets everything else it
 * needs itself.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <functional>

#include "engines/enginekind.h"
#include "engines/enginetable.h"
#include "enginetesting.h"

namespace plakato {
namespace {

// One row of the decision table: set changes the cleared settings, and expected is the kind
// chooseEngine must return.
struct ChoiceCase {
  const char* name;
  std::function<void(JobSettings&)> set;
  EngineKind expected;
};

// The settings start from the window's defaults with nothing chosen on the
// tab under test, so each case states all it relies on.
JobSettings released(Mode mode) {
  // The booklet and two-up fields keep their JobSettings defaults here. Every case on those tabs
  // sets both of them itself.
  JobSettings s;
  s.mode = mode;
  s.pasteKind = std::nullopt;
  s.multiUpOrder = MultiUpOrder::None;
  s.cutAndStack = false;
  s.multiUpSides = std::nullopt;
  return s;
}

// The table is built on the first call only. The booklet and multiUp helpers return closures that
// copy their arguments, so each stored std::function keeps its values after the helpers are gone.
const std::vector<ChoiceCase>& choiceCases() {
  using K = EngineKind;
  using B = BookletKind;
  using O = MultiUpOrder;
  const auto booklet = [](std::optional<B> kind, std::optional<BindingSide> binding) {
    return [=](JobSettings& s) {
      s.mode = Mode::Booklet;
      s.bookletKind = kind;
      s.bookletBinding = binding;
    };
  };
  const auto multiUp = [](O order, bool cut, std::optional<Sides> sides) {
    return [=](JobSettings& s) {
      s.mode = Mode::MultiUp;
      s.multiUpOrder = order;
      s.cutAndStack = cut;
      s.multiUpSides = sides;
    };
  };
  const auto left = BindingSide::Left;
  const auto right = BindingSide::Right;
  const auto one = Sides::OneSided;
  const auto two = Sides::TwoSided;
  // The rows with a missing choice show the fallbacks. Saddle stitch with no binding goes right. A
  // booklet with no kind is page order. Two-up with no kind is different pages. Vertical or
  // horizontal multi-up with no side gives None, as does paste or multi-up with nothing pressed.
  // Repeat ignores cut-and-stack and sides.
  static const std::vector<ChoiceCase> cases = {
      // paste tab
      {"paste single", [](JobSettings& s) { s.mode = Mode::Paste; s.pasteKind = PasteKind::SinglePage; }, K::SinglePages},
      {"paste contact", [](JobSettings& s) { s.mode = Mode::Paste; s.pasteKind = PasteKind::ContactSheet; }, K::ContactSheet},
      {"paste spreads", [](JobSettings& s) { s.mode = Mode::Paste; s.pasteKind = PasteKind::Spreads; }, K::Spreads},
      {"paste nothing on", [](JobSettings& s) { s.mode = Mode::Paste; }, K::None},
      // booklet tab
      {"saddle left", booklet(B::SaddleStitch, left), K::SaddleStitchLeft},
      {"saddle right", booklet(B::SaddleStitch, right), K::SaddleStitchRight},
      {"saddle, no binding row", booklet(B::SaddleStitch, std::nullopt), K::SaddleStitchRight},
      {"perfect left", booklet(B::PerfectBinding, left), K::PerfectBindingLeft},
      {"perfect right", booklet(B::PerfectBinding, right), K::PerfectBindingRight},
      {"fold left", booklet(B::FoldBinding, left), K::FoldBindingLeft},
      {"fold right", booklet(B::FoldBinding, right), K::FoldBindingRight},
      {"page order left", booklet(B::PageOrder, left), K::PageOrderLeft},
      {"page order right", booklet(B::PageOrder, right), K::PageOrderRight},
      {"no kind row counts as page order", booklet(std::nullopt, left), K::PageOrderLeft},
      {"no rows at all: page order right", booklet(std::nullopt, std::nullopt), K::PageOrderRight},
      // multi-up tab
      {"vertical cut one", multiUp(O::Vertical, true, one), K::MultiUpVerticalCutStackOneSided},
      {"vertical cut two", multiUp(O::Vertical, true, two), K::MultiUpVerticalCutStackTwoSided},
      {"vertical cut, no side", multiUp(O::Vertical, true, std::nullopt), K::None},
      {"vertical one", multiUp(O::Vertical, false, one), K::MultiUpVerticalOneSided},
      {"vertical two", multiUp(O::Vertical, false, two), K::MultiUpVerticalTwoSided},
      {"vertical, no side", multiUp(O::Vertical, false, std::nullopt), K::None},
      {"horizontal cut one", multiUp(O::Horizontal, true, one), K::MultiUpHorizontalCutStackOneSided},
      {"horizontal cut two", multiUp(O::Horizontal, true, two), K::MultiUpHorizontalCutStackTwoSided},
      {"horizontal cut, no side", multiUp(O::Horizontal, true, std::nullopt), K::None},
      {"horizontal one", multiUp(O::Horizontal, false, one), K::MultiUpHorizontalOneSided},
      {"horizontal two", multiUp(O::Horizontal, false, two), K::MultiUpHorizontalTwoSided},
      {"horizontal, no side", multiUp(O::Horizontal, false, std::nullopt), K::None},
      {"repeat, whatever cut and sides say", multiUp(O::Repeat, true, std::nullopt), K::MultiUpRepeat},
      {"repeat with a side on", multiUp(O::Repeat, false, two), K::MultiUpRepeat},
      {"multi-up, nothing pressed", multiUp(O::None, false, one), K::None},
      {"multi-up, only cut-and-stack", multiUp(O::None, true, one), K::None},
      // two-up tab
      {"2丁付", [](JobSettings& s) { s.mode = Mode::TwoUp; s.twoUpKind = TwoUpKind::SamePage; }, K::TwoUpSamePage},
      {"2面付", [](JobSettings& s) { s.mode = Mode::TwoUp; s.twoUpKind = TwoUpKind::DifferentPages; }, K::TwoUpDifferentPages},
      {"two-up, no row", [](JobSettings& s) { s.mode = Mode::TwoUp; s.twoUpKind = std::nullopt; }, K::TwoUpDifferentPages},
  };
  return cases;
}

TEST(EngineChoice, DecisionTable) {
  for (const ChoiceCase& c : choiceCases()) {
    JobSettings s = released(Mode::Paste);
    c.set(s);
    // Comparing identifiers instead of kinds makes a failure print engine names.
    EXPECT_EQ(engineIdentifier(chooseEngine(s)), engineIdentifier(c.expected)) << c.name;
  }
}

TEST(EngineChoice, OnlyTheCurrentTabCounts) {
  // Settings of other tabs are ignored: a pressed flow on the paste tab, a
  // single-page kind on the booklet tab.
  JobSettings s = released(Mode::Paste);
  // Spreads is chosen even though a vertical one-sided flow and a two-up kind are also set.
  s.pasteKind = PasteKind::Spreads;
  s.multiUpOrder = MultiUpOrder::Vertical;
  s.multiUpSides = Sides::OneSided;
  s.twoUpKind = TwoUpKind::SamePage;
  EXPECT_EQ(chooseEngine(s), EngineKind::Spreads);
  // Changing the mode alone moves the choice to the booklet tab. The paste kind, now single page,
  // no longer matters.
  s.mode = Mode::Booklet;
  s.pasteKind = PasteKind::SinglePage;
  s.bookletKind = BookletKind::FoldBinding;
  s.bookletBinding = BindingSide::Right;
  EXPECT_EQ(chooseEngine(s), EngineKind::FoldBindingRight);
}

TEST(EngineChoice, TheTableReachesAllTwentyTwoEnginesWithDistinctNames) {
  QSet<EngineKind> reached;
  QSet<QString> identifiers;
  QSet<QString> captions;
  for (const ChoiceCase& c : choiceCases()) {
    JobSettings s = released(Mode::Paste);
    c.set(s);
    const EngineKind kind = chooseEngine(s);
    // None is skipped because several cases expect it, so it would never count as a distinct
    // engine.
    if (kind == EngineKind::None) continue;
    reached.insert(kind);
    identifiers.insert(engineIdentifier(kind));
    captions.insert(engineCaption(kind));
  }
  // The cases name 22 distinct kinds besides None. Reaching kEngineCount of them means no kind is
  // left out. Equal counts of identifiers and captions mean no two engines share a name.
  EXPECT_EQ(reached.size(), kEngineCount);
  EXPECT_EQ(identifiers.size(), kEngineCount);
  EXPECT_EQ(captions.size(), kEngineCount);
  EXPECT_FALSE(captions.contains(QString()));
}

TEST(EngineChoice, CaptionsUseTheWindowsWords) {
  EXPECT_EQ(engineCaption(EngineKind::SinglePages), QStringLiteral("単ページ"));
  EXPECT_EQ(engineCaption(EngineKind::FoldBindingRight), QStringLiteral("袋綴じ・右綴じ"));
  // Captions join the window's words with ・, in the same order as the parts of the kind's name.
  EXPECT_EQ(engineCaption(EngineKind::MultiUpVerticalCutStackTwoSided),
            QStringLiteral("多丁付・垂直展開・串刺し・両面"));
  EXPECT_EQ(engineCaption(EngineKind::TwoUpDifferentPages), QStringLiteral("2面付"));
}

TEST(EngineTable, OneRecordPerKindInTheOrderOfTheKinds) {
  const EngineTable& table = standardEngines();
  ASSERT_EQ(int(table.size()), kEngineCount);
  for (int i = 0; i < kEngineCount; ++i) {
    // Entry i holds the kind with value i + 1. findEngine returns that entry's own address.
    EXPECT_EQ(table[size_t(i)].kind, EngineKind(i + 1)) << i;
    EXPECT_EQ(findEngine(table, EngineKind(i + 1)), &table[size_t(i)]) << i;
  }
  // None has no record, an identifier of "None" and an empty caption.
  EXPECT_EQ(findEngine(table, EngineKind::None), nullptr);
  EXPECT_EQ(engineIdentifier(EngineKind::None), QStringLiteral("None"));
  EXPECT_TRUE(engineCaption(EngineKind::None).isEmpty());
}

}  // namespace
}  // namespace plakato
