#include <gtest/gtest.h>

#include <QSet>
#include <functional>

#include "engines/enginekind.h"
#include "engines/enginetable.h"
#include "enginetesting.h"

namespace plakato {
namespace {

struct ChoiceCase {
  const char* name;
  std::function<void(JobSettings&)> set;
  EngineKind expected;
};

// The settings start from the window's defaults with every radio and toggle
// of the tab under test released, so each case states all it relies on.
JobSettings released(int tab) {
  JobSettings s;
  s.modeTab = tab;
  s.singlePage = s.contactSheet = s.spreadPages = false;
  s.flowVertical = s.flowHorizontal = s.cutAndStack = s.stepRepeat = false;
  s.multiUpOneSided = s.multiUpTwoSided = false;
  return s;
}

const std::vector<ChoiceCase>& choiceCases() {
  using K = EngineKind;
  static const std::vector<ChoiceCase> cases = {
      // paste tab
      {"paste single", [](JobSettings& s) { s.modeTab = 0; s.singlePage = true; }, K::SinglePages},
      {"paste single wins over the others",
       [](JobSettings& s) { s.modeTab = 0; s.singlePage = s.contactSheet = s.spreadPages = true; },
       K::SinglePages},
      {"paste contact", [](JobSettings& s) { s.modeTab = 0; s.contactSheet = true; }, K::ContactSheet},
      {"paste contact wins over spreads",
       [](JobSettings& s) { s.modeTab = 0; s.contactSheet = s.spreadPages = true; }, K::ContactSheet},
      {"paste spreads", [](JobSettings& s) { s.modeTab = 0; s.spreadPages = true; }, K::Spreads},
      {"paste nothing on", [](JobSettings& s) { s.modeTab = 0; }, K::None},
      // booklet tab
      {"saddle left", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 0; s.bookletBinding = 0; }, K::SaddleStitchLeft},
      {"saddle right", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 0; s.bookletBinding = 1; }, K::SaddleStitchRight},
      {"saddle, no binding row", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 0; s.bookletBinding = -1; }, K::SaddleStitchRight},
      {"perfect left", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 1; s.bookletBinding = 0; }, K::PerfectBindingLeft},
      {"perfect right", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 1; s.bookletBinding = 1; }, K::PerfectBindingRight},
      {"fold left", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 2; s.bookletBinding = 0; }, K::FoldBindingLeft},
      {"fold right", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 2; s.bookletBinding = 1; }, K::FoldBindingRight},
      {"page order left", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 3; s.bookletBinding = 0; }, K::PageOrderLeft},
      {"page order right", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = 3; s.bookletBinding = 1; }, K::PageOrderRight},
      {"no kind row counts as page order", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = -1; s.bookletBinding = 0; }, K::PageOrderLeft},
      {"no rows at all: page order right", [](JobSettings& s) { s.modeTab = 1; s.bookletKind = -1; s.bookletBinding = -1; }, K::PageOrderRight},
      // multi-up tab
      {"vertical cut one", [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.cutAndStack = s.multiUpOneSided = true; }, K::MultiUpVerticalCutStackOneSided},
      {"vertical cut two", [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.cutAndStack = s.multiUpTwoSided = true; }, K::MultiUpVerticalCutStackTwoSided},
      {"vertical cut, no side", [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.cutAndStack = true; }, K::None},
      {"vertical one", [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.multiUpOneSided = true; }, K::MultiUpVerticalOneSided},
      {"vertical two", [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.multiUpTwoSided = true; }, K::MultiUpVerticalTwoSided},
      {"vertical, no side", [](JobSettings& s) { s.modeTab = 2; s.flowVertical = true; }, K::None},
      {"vertical, both sides on: one-sided tested first",
       [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.multiUpOneSided = s.multiUpTwoSided = true; }, K::MultiUpVerticalOneSided},
      {"horizontal cut one", [](JobSettings& s) { s.modeTab = 2; s.flowHorizontal = s.cutAndStack = s.multiUpOneSided = true; }, K::MultiUpHorizontalCutStackOneSided},
      {"horizontal cut two", [](JobSettings& s) { s.modeTab = 2; s.flowHorizontal = s.cutAndStack = s.multiUpTwoSided = true; }, K::MultiUpHorizontalCutStackTwoSided},
      {"horizontal cut, no side", [](JobSettings& s) { s.modeTab = 2; s.flowHorizontal = s.cutAndStack = true; }, K::None},
      {"horizontal one", [](JobSettings& s) { s.modeTab = 2; s.flowHorizontal = s.multiUpOneSided = true; }, K::MultiUpHorizontalOneSided},
      {"horizontal two", [](JobSettings& s) { s.modeTab = 2; s.flowHorizontal = s.multiUpTwoSided = true; }, K::MultiUpHorizontalTwoSided},
      {"horizontal, no side", [](JobSettings& s) { s.modeTab = 2; s.flowHorizontal = true; }, K::None},
      {"vertical wins over horizontal",
       [](JobSettings& s) { s.modeTab = 2; s.flowVertical = s.flowHorizontal = s.multiUpTwoSided = true; }, K::MultiUpVerticalTwoSided},
      {"repeat, whatever cut and sides say",
       [](JobSettings& s) { s.modeTab = 2; s.stepRepeat = s.cutAndStack = true; }, K::MultiUpRepeat},
      {"repeat with a side on", [](JobSettings& s) { s.modeTab = 2; s.stepRepeat = s.multiUpTwoSided = true; }, K::MultiUpRepeat},
      {"a flow wins over repeat",
       [](JobSettings& s) { s.modeTab = 2; s.stepRepeat = s.flowHorizontal = s.multiUpOneSided = true; }, K::MultiUpHorizontalOneSided},
      {"multi-up, nothing pressed", [](JobSettings& s) { s.modeTab = 2; s.multiUpOneSided = true; }, K::None},
      // two-up tab
      {"2丁付", [](JobSettings& s) { s.modeTab = 3; s.twoUpKind = 0; }, K::TwoUpSamePage},
      {"2面付", [](JobSettings& s) { s.modeTab = 3; s.twoUpKind = 1; }, K::TwoUpDifferentPages},
      {"two-up, no row", [](JobSettings& s) { s.modeTab = 3; s.twoUpKind = -1; }, K::TwoUpDifferentPages},
      // no such tab
      {"tab 4", [](JobSettings& s) { s.modeTab = 4; s.singlePage = true; }, K::None},
      {"tab -1", [](JobSettings& s) { s.modeTab = -1; s.singlePage = true; }, K::None},
  };
  return cases;
}

TEST(EngineChoice, DecisionTable) {
  for (const ChoiceCase& c : choiceCases()) {
    JobSettings s = released(0);
    c.set(s);
    EXPECT_EQ(engineIdentifier(chooseEngine(s)), engineIdentifier(c.expected)) << c.name;
  }
}

TEST(EngineChoice, OnlyTheCurrentTabCounts) {
  // Controls of other tabs are ignored: a pressed flow on the paste tab, a
  // single-page radio on the booklet tab.
  JobSettings s = released(0);
  s.spreadPages = true;
  s.flowVertical = s.multiUpOneSided = true;
  s.twoUpKind = 0;
  EXPECT_EQ(chooseEngine(s), EngineKind::Spreads);
  s.modeTab = 1;
  s.singlePage = true;
  s.bookletKind = 2;
  s.bookletBinding = 1;
  EXPECT_EQ(chooseEngine(s), EngineKind::FoldBindingRight);
}

TEST(EngineChoice, TheTableReachesAllTwentyTwoEnginesWithDistinctNames) {
  QSet<EngineKind> reached;
  QSet<QString> identifiers;
  QSet<QString> captions;
  for (const ChoiceCase& c : choiceCases()) {
    JobSettings s = released(0);
    c.set(s);
    const EngineKind kind = chooseEngine(s);
    if (kind == EngineKind::None) continue;
    reached.insert(kind);
    identifiers.insert(engineIdentifier(kind));
    captions.insert(engineCaption(kind));
  }
  EXPECT_EQ(reached.size(), kEngineCount);
  EXPECT_EQ(identifiers.size(), kEngineCount);
  EXPECT_EQ(captions.size(), kEngineCount);
  EXPECT_FALSE(captions.contains(QString()));
}

TEST(EngineChoice, CaptionsUseTheWindowsWords) {
  EXPECT_EQ(engineCaption(EngineKind::SinglePages), QStringLiteral("単ページ"));
  EXPECT_EQ(engineCaption(EngineKind::FoldBindingRight), QStringLiteral("袋綴じ・右綴じ"));
  EXPECT_EQ(engineCaption(EngineKind::MultiUpVerticalCutStackTwoSided),
            QStringLiteral("多丁付・垂直展開・串刺し・両面"));
  EXPECT_EQ(engineCaption(EngineKind::TwoUpDifferentPages), QStringLiteral("2面付"));
}

TEST(EngineTable, OneRecordPerKindInTheOrderOfTheKinds) {
  const EngineTable& table = standardEngines();
  ASSERT_EQ(int(table.size()), kEngineCount);
  for (int i = 0; i < kEngineCount; ++i) {
    EXPECT_EQ(table[size_t(i)].kind, EngineKind(i + 1)) << i;
    EXPECT_EQ(findEngine(table, EngineKind(i + 1)), &table[size_t(i)]) << i;
  }
  EXPECT_EQ(findEngine(table, EngineKind::None), nullptr);
  EXPECT_EQ(engineIdentifier(EngineKind::None), QStringLiteral("None"));
  EXPECT_TRUE(engineCaption(EngineKind::None).isEmpty());
}

}  // namespace
}  // namespace plakato
