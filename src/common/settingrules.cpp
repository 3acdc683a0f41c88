/*
 * Works out, without touching any widget, what the setting controls are to show once the operator
 * presses one or a template load has set their states. The fit buttons decide which scale and
 * offset fields are enabled, and the paste kind decides which groups of its page are enabled. The
 * multi-up toggles are made to exclude one another, and the order's name is built from them.
 * multiUpView chains multiUpToggles, firstMultiUpToggleOn and applyMultiUpToggles, so an order a
 * template loads is settled as a press of its first toggle would settle it. Empty optionals in the
 * outcomes mean the window keeps what it shows.
 */
#include "common/settingrules.h"

namespace plakato {

FitOutcome applyFitToggles(FitButtons toggles, std::optional<FitButton> pressed) {
  if (pressed) toggles &= *pressed;  // the others released, the pressed one as the press left it
  FitOutcome outcome{toggles, true, true};
  // Centre is tested before the two fits. So toggles Centre|Frame with no press keep both on, and
  // Centre decides: scale fields enabled, offsets disabled. A press that released its own button
  // leaves all three off and all four fields enabled.
  if (toggles.testFlag(FitButton::Centre)) {
    outcome.offsetFieldsEnabled = false;  // centred: scaled, never moved
  } else if (toggles.testFlag(FitButton::Frame) || toggles.testFlag(FitButton::Proportional)) {
    outcome.scaleFieldsEnabled = false;  // fitted: neither scaled nor moved by hand
    outcome.offsetFieldsEnabled = false;
  }
  return outcome;
}

PasteKindEnabling pasteKindEnabling(PasteKind kind) {
  return PasteKindEnabling{kind == PasteKind::ContactSheet, kind == PasteKind::Spreads};
}

MultiUpOutcome applyMultiUpToggles(MultiUpToggles t, std::optional<Sides> sides, std::optional<MultiUpControl> sender) {
  MultiUpOutcome outcome;
  if (sender) {
    switch (*sender) {
      case MultiUpControl::FlowVertical:
        t.flowVertical = true;
        t.flowHorizontal = false;
        t.stepRepeat = false;
        outcome.sidesEnabled = true;
        break;
      case MultiUpControl::FlowHorizontal:
        t.flowHorizontal = true;
        t.flowVertical = false;
        t.stepRepeat = false;
        outcome.sidesEnabled = true;
        break;
      // The press has already set cutAndStack itself; only リピート is released and a flow made sure
      // of. For example, リピート on and 串刺し pressed gives リピート off and 垂直展開 on.
      case MultiUpControl::CutAndStack:
        t.stepRepeat = false;
        if (!t.flowVertical && !t.flowHorizontal) t.flowVertical = true;
        outcome.sidesEnabled = true;
        break;
      case MultiUpControl::StepRepeat:
        t.stepRepeat = true;
        t.flowVertical = false;
        t.flowHorizontal = false;
        t.cutAndStack = false;
        outcome.sidesEnabled = false;
        break;
      // The side buttons change no toggle and leave sidesEnabled empty, so the window keeps their
      // enabling.
      case MultiUpControl::OneSided:
      case MultiUpControl::TwoSided:
        break;
    }
  }
  outcome.toggles = t;

  // Neither side chosen (a template that names neither): no side named.
  const QString side = !sides                       ? QString()
                       : *sides == Sides::OneSided ? QStringLiteral("片面")
                                                   : QStringLiteral("両面");
  const QString withCutAndStack = t.cutAndStack ? QStringLiteral("串刺し") : QString();
  // The label is joined in this order. For example, 垂直展開 with 串刺し and Sides::TwoSided gives
  // "垂直展開串刺し両面". With none of the three on, orderLabel stays empty.
  if (t.flowVertical) {
    outcome.orderLabel = QStringLiteral("垂直展開") + withCutAndStack + side;
  } else if (t.flowHorizontal) {
    outcome.orderLabel = QStringLiteral("水平展開") + withCutAndStack + side;
  } else if (t.stepRepeat) {
    outcome.orderLabel = QStringLiteral("リピート");
  }
  return outcome;
}

// The order decides which press a loaded state replays. 串刺し comes before リピート, so 串刺し with リピート
// replays 串刺し and releases リピート.
std::optional<MultiUpControl> firstMultiUpToggleOn(const MultiUpToggles& t) {
  if (t.flowVertical) return MultiUpControl::FlowVertical;
  if (t.flowHorizontal) return MultiUpControl::FlowHorizontal;
  if (t.cutAndStack) return MultiUpControl::CutAndStack;
  if (t.stepRepeat) return MultiUpControl::StepRepeat;
  return std::nullopt;
}

MultiUpToggles multiUpToggles(MultiUpOrder order, bool cutAndStack) {
  return MultiUpToggles{order == MultiUpOrder::Vertical, order == MultiUpOrder::Horizontal, cutAndStack,
                        order == MultiUpOrder::Repeat};
}

MultiUpOrder multiUpOrderOf(const MultiUpToggles& t) {
  if (t.flowVertical) return MultiUpOrder::Vertical;
  if (t.flowHorizontal) return MultiUpOrder::Horizontal;
  if (t.stepRepeat) return MultiUpOrder::Repeat;
  return MultiUpOrder::None;
}

MultiUpView multiUpView(MultiUpOrder order, bool cutAndStack, std::optional<Sides> sides) {
  const MultiUpToggles toggles = multiUpToggles(order, cutAndStack);
  // For the order None without 串刺し, there is no sender. No toggle changes, sidesEnabled stays
  // empty and the label comes out empty through value_or.
  const MultiUpOutcome outcome = applyMultiUpToggles(toggles, sides, firstMultiUpToggleOn(toggles));
  return MultiUpView{outcome.toggles, outcome.sidesEnabled, outcome.orderLabel.value_or(QString())};
}

}  // namespace plakato
