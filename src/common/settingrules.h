#pragma once
// The rules that keep the job's setting controls consistent after the
// operator presses one of them, or after a template load has written their
// states: the fit buttons and the scale and offset fields they enable, the
// paste kind and the controls of its page, and the multi-up order toggles
// with the side buttons and the order's name. They take the states as they
// stand and the control that was pressed, and give what the window is to
// show; no widget is touched here.

#include <QString>
#include <optional>

#include "common/jobsettings.h"

namespace plakato {

// ---------------------------------------------------------------------------
// Fit buttons センター / フィット / Pフィット

struct FitOutcome {
  FitButtons toggles;
  bool scaleFieldsEnabled = true;   // the two scale fields
  bool offsetFieldsEnabled = true;  // the two offset fields
  friend bool operator==(const FitOutcome&, const FitOutcome&) = default;
};

// A pressed fit button releases the other two; its own state stays as the
// press left it. Then, whatever was pressed, the first button on decides the
// fields: センター scales only (offsets disabled), フィット or Pフィット
// neither (all four disabled), none on all four. pressed is empty for a call
// without a sender (a template load): the states stay as they are.
FitOutcome applyFitToggles(FitButtons toggles, std::optional<FitButton> pressed);

// ---------------------------------------------------------------------------
// Paste kind 単ページ / コンタクトシート / 見開きページ

// Which controls of the paste page a kind enables.
struct PasteKindEnabling {
  bool contactControls = false;  // caption position, rows, columns, cell frame
  bool spreadBinding = false;    // the spreads' binding popup
  friend bool operator==(const PasteKindEnabling&, const PasteKindEnabling&) = default;
};

PasteKindEnabling pasteKindEnabling(PasteKind kind);

// ---------------------------------------------------------------------------
// Multi-up order toggles 垂直展開 / 水平展開 / 串刺し / リピート and the side
// buttons 片面 / 両面

enum class MultiUpControl { FlowVertical, FlowHorizontal, CutAndStack, StepRepeat, OneSided, TwoSided };

struct MultiUpToggles {
  bool flowVertical = true;
  bool flowHorizontal = false;
  bool cutAndStack = false;
  bool stepRepeat = false;
  friend bool operator==(const MultiUpToggles&, const MultiUpToggles&) = default;
};

struct MultiUpOutcome {
  MultiUpToggles toggles;
  std::optional<bool> sidesEnabled;   // empty: the side buttons keep their enabling
  std::optional<QString> orderLabel;  // empty: the order label keeps its text
  friend bool operator==(const MultiUpOutcome&, const MultiUpOutcome&) = default;
};

// After a press of sender (or a call without one):
// - The two flows and リピート exclude one another. A press on a flow or on
//   リピート that was on already keeps it on, so a multi-up job always keeps
//   an order; 串刺し switches freely, releases リピート and revives 垂直展開
//   when neither flow is on. A flow or 串刺し enables the side buttons,
//   リピート disables them; the side buttons and no sender change no toggle.
// - The order's name: the flow on ("垂直展開" or "水平展開"), "串刺し" when
//   that is on too, then "片面" or "両面" by the side chosen (nothing when
//   neither is); "リピート" alone; with none of them on the label keeps its
//   text.
MultiUpOutcome applyMultiUpToggles(MultiUpToggles toggles, std::optional<Sides> sides,
                                   std::optional<MultiUpControl> sender);

// The first toggle on, in the order 垂直展開, 水平展開, 串刺し, リピート; none
// when none is. A template load settles the toggles as a press of it would.
std::optional<MultiUpControl> firstMultiUpToggleOn(const MultiUpToggles& toggles);

// The toggles of an order and 串刺し, and the order of toggles the rule has
// settled (the first of 垂直展開, 水平展開 and リピート on; none when none is).
MultiUpToggles multiUpToggles(MultiUpOrder order, bool cutAndStack);
MultiUpOrder multiUpOrderOf(const MultiUpToggles& toggles);

// What the 多丁付 page shows for an order, 串刺し and the side chosen (none
// when neither 片面 nor 両面 is on): the toggles, the side buttons' enabling as a press of the
// order's toggle leaves it (empty for the order None: they keep theirs) and
// the order's name, empty for the order None.
struct MultiUpView {
  MultiUpToggles toggles;
  std::optional<bool> sidesEnabled;
  QString orderLabel;
  friend bool operator==(const MultiUpView&, const MultiUpView&) = default;
};
MultiUpView multiUpView(MultiUpOrder order, bool cutAndStack, std::optional<Sides> sides);

}  // namespace plakato
