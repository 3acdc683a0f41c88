#include "common/settingrules.h"

namespace plakato {

FitOutcome applyFitToggles(FitToggles toggles, std::optional<FitButton> pressed) {
  if (pressed) {
    toggles.centre = *pressed == FitButton::Centre && toggles.centre;
    toggles.frame = *pressed == FitButton::Frame && toggles.frame;
    toggles.proportional = *pressed == FitButton::Proportional && toggles.proportional;
  }
  FitOutcome outcome{toggles, true, true};
  if (toggles.centre) {
    outcome.offsetFieldsEnabled = false;  // centred: scaled, never moved
  } else if (toggles.frame || toggles.proportional) {
    outcome.scaleFieldsEnabled = false;  // fitted: neither scaled nor moved by hand
    outcome.offsetFieldsEnabled = false;
  }
  return outcome;
}

PasteKindEnabling pasteKindEnabling(PasteKind kind) {
  return PasteKindEnabling{kind == PasteKind::ContactSheet, kind == PasteKind::Spreads};
}

std::optional<PasteKind> firstPasteKindOn(bool singlePage, bool contactSheet, bool spreadPages) {
  if (singlePage) return PasteKind::SinglePage;
  if (contactSheet) return PasteKind::ContactSheet;
  if (spreadPages) return PasteKind::Spreads;
  return std::nullopt;
}

MultiUpOutcome applyMultiUpToggles(MultiUpToggles t, bool oneSided, std::optional<MultiUpControl> sender) {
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
      case MultiUpControl::OneSided:
      case MultiUpControl::TwoSided:
        break;
    }
  }
  outcome.toggles = t;

  const QString side = oneSided ? QStringLiteral("片面") : QStringLiteral("両面");
  const QString withCutAndStack = t.cutAndStack ? QStringLiteral("串刺し") : QString();
  if (t.flowVertical) {
    outcome.orderLabel = QStringLiteral("垂直展開") + withCutAndStack + side;
  } else if (t.flowHorizontal) {
    outcome.orderLabel = QStringLiteral("水平展開") + withCutAndStack + side;
  } else if (t.stepRepeat) {
    outcome.orderLabel = QStringLiteral("リピート");
  }
  return outcome;
}

std::optional<MultiUpControl> firstMultiUpToggleOn(const MultiUpToggles& t) {
  if (t.flowVertical) return MultiUpControl::FlowVertical;
  if (t.flowHorizontal) return MultiUpControl::FlowHorizontal;
  if (t.cutAndStack) return MultiUpControl::CutAndStack;
  if (t.stepRepeat) return MultiUpControl::StepRepeat;
  return std::nullopt;
}

}  // namespace plakato
