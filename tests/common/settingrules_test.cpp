// The setting rules as tables: the fit buttons and the fields they enable,
// the paste kind's controls, and the multi-up order toggles with the side
// buttons and the order's name, after a press and after a template load, and
// what the 多丁付 page shows for each order of the job's settings.

#include <gtest/gtest.h>

#include "common/settingrules.h"

using namespace plakato;

namespace {

FitButtons fitStates(const char* s) {
  FitButtons t;
  t.setFlag(FitButton::Centre, s[0] == '1');
  t.setFlag(FitButton::Frame, s[1] == '1');
  t.setFlag(FitButton::Proportional, s[2] == '1');
  return t;
}
std::string fitText(FitButtons t) {
  return std::string{t.testFlag(FitButton::Centre) ? '1' : '0', t.testFlag(FitButton::Frame) ? '1' : '0',
                     t.testFlag(FitButton::Proportional) ? '1' : '0'};
}

MultiUpToggles multiUpStates(const char* s) {
  return MultiUpToggles{s[0] == '1', s[1] == '1', s[2] == '1', s[3] == '1'};
}
std::string multiUpText(const MultiUpToggles& t) {
  return std::string{t.flowVertical ? '1' : '0', t.flowHorizontal ? '1' : '0', t.cutAndStack ? '1' : '0',
                     t.stepRepeat ? '1' : '0'};
}

std::optional<FitButton> fitButton(const std::string& name) {
  if (name == "centre") return FitButton::Centre;
  if (name == "frame") return FitButton::Frame;
  if (name == "proportional") return FitButton::Proportional;
  return std::nullopt;
}

std::optional<MultiUpControl> multiUpControl(const std::string& name) {
  if (name == "vertical") return MultiUpControl::FlowVertical;
  if (name == "horizontal") return MultiUpControl::FlowHorizontal;
  if (name == "cut") return MultiUpControl::CutAndStack;
  if (name == "repeat") return MultiUpControl::StepRepeat;
  if (name == "one") return MultiUpControl::OneSided;
  if (name == "two") return MultiUpControl::TwoSided;
  return std::nullopt;
}

}  // namespace

// before: センター, フィット, Pフィット as the press left them; press: the
// button ("" no sender); after: the states; enabled: scale fields, offset fields.
TEST(FitToggles, PressesAndCallsWithoutSender) {
  struct Case {
    const char* name;
    const char* before;
    const char* press;
    const char* after;
    const char* enabled;
  };
  const Case cases[] = {
      // The press has already flipped the pressed button.
      {"centre on, press centre: none on", "000", "centre", "000", "11"},
      {"centre on, press fit", "110", "frame", "010", "00"},
      {"centre on, press proportional", "101", "proportional", "001", "00"},
      {"proportional on, press centre", "101", "centre", "100", "10"},
      {"fit on, press fit: none on", "000", "frame", "000", "11"},
      {"none on, press fit", "010", "frame", "010", "00"},
      {"none on, press centre", "100", "centre", "100", "10"},
      {"all on, press proportional", "110", "proportional", "000", "11"},
      {"no sender, centre and proportional on", "101", "", "101", "10"},
      {"no sender, fit and proportional on", "011", "", "011", "00"},
      {"no sender, proportional alone", "001", "", "001", "00"},
      {"no sender, none on", "000", "", "000", "11"},
      {"no sender, fit and centre on (another control pressed)", "110", "", "110", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitOutcome outcome = applyFitToggles(fitStates(c.before), fitButton(c.press));
    EXPECT_EQ(fitText(outcome.toggles), c.after);
    EXPECT_EQ(outcome.scaleFieldsEnabled, c.enabled[0] == '1');
    EXPECT_EQ(outcome.offsetFieldsEnabled, c.enabled[1] == '1');
  }
}

// The job's fit buttons -> the fit in effect (the first on) and the fields
// that apply, as the fields' enabling after a call without sender.
TEST(FitToggles, TheJobsFitAndFields) {
  struct Case {
    const char* states;
    std::optional<FitButton> fit;
  };
  const Case cases[] = {
      {"100", FitButton::Centre},       {"010", FitButton::Frame},  {"001", FitButton::Proportional},
      {"011", FitButton::Frame},        {"101", FitButton::Centre}, {"111", FitButton::Centre},
      {"000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.states);
    JobSettings s;
    s.fit = fitStates(c.states);
    EXPECT_EQ(s.fitInEffect(), c.fit);
    const FitOutcome outcome = applyFitToggles(s.fit, std::nullopt);
    EXPECT_EQ(s.scaleFieldsApply(), outcome.scaleFieldsEnabled);
    EXPECT_EQ(s.offsetFieldsApply(), outcome.offsetFieldsEnabled);
  }
}

TEST(PasteKind, EachKindEnablesItsControls) {
  EXPECT_EQ(pasteKindEnabling(PasteKind::SinglePage), (PasteKindEnabling{false, false}));
  EXPECT_EQ(pasteKindEnabling(PasteKind::ContactSheet), (PasteKindEnabling{true, false}));
  EXPECT_EQ(pasteKindEnabling(PasteKind::Spreads), (PasteKindEnabling{false, true}));
}

// before: 垂直展開, 水平展開, 串刺し, リピート as the press left them; side:
// the side chosen (neither: none); sender ("" none); after: the states; sides: the side buttons'
// enabling ("-" unchanged); label ("-" unchanged).
TEST(MultiUpToggles, PressesAndLoads) {
  struct Case {
    const char* name;
    const char* before;
    std::optional<Sides> side;
    const char* sender;
    const char* after;
    const char* sides;
    const char* label;
  };
  const std::optional<Sides> one = Sides::OneSided, two = Sides::TwoSided, neither;
  const Case cases[] = {
      {"horizontal from the start", "1100", one, "horizontal", "0100", "1", "水平展開片面"},
      {"cut-and-stack on vertical", "1010", one, "cut", "1010", "1", "垂直展開串刺し片面"},
      {"cut-and-stack off again", "1000", one, "cut", "1000", "1", "垂直展開片面"},
      {"cut-and-stack on horizontal, two-sided", "0110", two, "cut", "0110", "1", "水平展開串刺し両面"},
      {"repeat", "1011", one, "repeat", "0001", "0", "リピート"},
      {"cut-and-stack while repeating revives vertical", "0011", two, "cut", "1010", "1", "垂直展開串刺し両面"},
      {"vertical while repeating", "1001", one, "vertical", "1000", "1", "垂直展開片面"},
      {"horizontal keeps cut-and-stack", "1110", one, "horizontal", "0110", "1", "水平展開串刺し片面"},
      // A press on a flow or on リピート that was on has switched it off.
      {"vertical pressed while on stays on", "0000", one, "vertical", "1000", "1", "垂直展開片面"},
      {"horizontal pressed while on stays on", "0010", two, "horizontal", "0110", "1", "水平展開串刺し両面"},
      {"repeat pressed while on stays on", "0000", one, "repeat", "0001", "0", "リピート"},
      {"two-sided changes the side word", "0110", two, "two", "0110", "-", "水平展開串刺し両面"},
      {"one-sided changes the side word", "1000", one, "one", "1000", "-", "垂直展開片面"},
      // A template load passes the first toggle on, or none.
      {"load: cut-and-stack first on revives vertical", "0011", one, "cut", "1010", "1", "垂直展開串刺し片面"},
      {"load: vertical with cut-and-stack", "1010", two, "vertical", "1010", "1", "垂直展開串刺し両面"},
      {"load: vertical with horizontal", "1100", one, "vertical", "1000", "1", "垂直展開片面"},
      {"load: repeat", "0001", one, "repeat", "0001", "0", "リピート"},
      {"load: none on, no sender", "0000", one, "", "0000", "-", "-"},
      {"no sender, horizontal on", "0100", one, "", "0100", "-", "水平展開片面"},
      {"no sender, repeat on", "0001", two, "", "0001", "-", "リピート"},
      // Neither side chosen (a template that names neither): no side named.
      {"vertical, neither side", "1000", neither, "vertical", "1000", "1", "垂直展開"},
      {"cut-and-stack on horizontal, neither side", "0110", neither, "cut", "0110", "1", "水平展開串刺し"},
      {"repeat, neither side", "0001", neither, "repeat", "0001", "0", "リピート"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MultiUpOutcome outcome = applyMultiUpToggles(multiUpStates(c.before), c.side, multiUpControl(c.sender));
    EXPECT_EQ(multiUpText(outcome.toggles), c.after);
    const std::string sides = c.sides;
    if (sides == "-") {
      EXPECT_FALSE(outcome.sidesEnabled.has_value());
    } else {
      ASSERT_TRUE(outcome.sidesEnabled.has_value());
      EXPECT_EQ(*outcome.sidesEnabled, sides == "1");
    }
    const QString label = QString::fromUtf8(c.label);
    if (label == QLatin1String("-")) {
      EXPECT_FALSE(outcome.orderLabel.has_value());
    } else {
      ASSERT_TRUE(outcome.orderLabel.has_value());
      EXPECT_EQ(outcome.orderLabel->toStdString(), label.toStdString());
    }
  }
}

TEST(MultiUpToggles, TheFirstToggleOnIsTheLoadsSender) {
  struct Case {
    const char* states;
    std::optional<MultiUpControl> first;
  };
  const Case cases[] = {
      {"1111", MultiUpControl::FlowVertical}, {"0111", MultiUpControl::FlowHorizontal},
      {"0011", MultiUpControl::CutAndStack},  {"0001", MultiUpControl::StepRepeat},
      {"0000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(firstMultiUpToggleOn(multiUpStates(c.states)), c.first) << c.states;
}

// After any sequence of presses a flow or repeat is on, never both flows,
// and repeat never with another toggle; the side buttons follow repeat.
TEST(MultiUpToggles, PressesAlwaysKeepAnOrder) {
  MultiUpToggles t;
  bool sidesEnabled = true;
  const std::string sequence = "0011223300132031221033012";
  const MultiUpControl controls[] = {MultiUpControl::FlowVertical, MultiUpControl::FlowHorizontal,
                                     MultiUpControl::CutAndStack, MultiUpControl::StepRepeat};
  for (char step : sequence) {
    const MultiUpControl pressed = controls[step - '0'];
    // A press flips the toggle before the rule runs.
    bool* flipped[] = {&t.flowVertical, &t.flowHorizontal, &t.cutAndStack, &t.stepRepeat};
    *flipped[step - '0'] = !*flipped[step - '0'];
    const MultiUpOutcome outcome = applyMultiUpToggles(t, Sides::OneSided, pressed);
    t = outcome.toggles;
    if (outcome.sidesEnabled) sidesEnabled = *outcome.sidesEnabled;
    const std::string s = multiUpText(t);
    EXPECT_TRUE(t.flowVertical || t.flowHorizontal || t.stepRepeat) << s;
    EXPECT_FALSE(t.flowVertical && t.flowHorizontal) << s;
    EXPECT_FALSE(t.stepRepeat && (t.flowVertical || t.flowHorizontal || t.cutAndStack)) << s;
    EXPECT_EQ(sidesEnabled, !t.stepRepeat) << s;
  }
}

// The order of the job's settings -> what the 多丁付 page shows: the toggles,
// the side buttons' enabling ("-" as they were) and the order's name.
TEST(MultiUpToggles, WhatThePageShowsForAnOrder) {
  struct Case {
    MultiUpOrder order;
    bool cutAndStack;
    std::optional<Sides> side;
    const char* toggles;
    const char* sides;
    const char* label;
  };
  const Case cases[] = {
      {MultiUpOrder::Vertical, false, Sides::OneSided, "1000", "1", "垂直展開片面"},
      {MultiUpOrder::Vertical, true, Sides::TwoSided, "1010", "1", "垂直展開串刺し両面"},
      {MultiUpOrder::Horizontal, false, Sides::TwoSided, "0100", "1", "水平展開両面"},
      {MultiUpOrder::Horizontal, true, Sides::OneSided, "0110", "1", "水平展開串刺し片面"},
      {MultiUpOrder::Repeat, false, Sides::OneSided, "0001", "0", "リピート"},
      {MultiUpOrder::None, false, Sides::OneSided, "0000", "-", ""},
      // Neither side chosen: the order without a side.
      {MultiUpOrder::Vertical, true, std::nullopt, "1010", "1", "垂直展開串刺し"},
      {MultiUpOrder::Horizontal, false, std::nullopt, "0100", "1", "水平展開"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const MultiUpView view = multiUpView(c.order, c.cutAndStack, c.side);
    EXPECT_EQ(multiUpText(view.toggles), c.toggles);
    EXPECT_EQ(view.sidesEnabled ? (*view.sidesEnabled ? "1" : "0") : "-", std::string(c.sides));
    EXPECT_EQ(view.orderLabel.toStdString(), c.label);
    // The toggles name the order again.
    EXPECT_EQ(multiUpOrderOf(view.toggles), c.order);
    EXPECT_EQ(multiUpToggles(c.order, c.cutAndStack), view.toggles);
  }
}
