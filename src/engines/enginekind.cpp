#include "engines/enginekind.h"

#include "engines/enginetable.h"

namespace plakato {

namespace {

EngineKind choosePasteEngine(const JobSettings& s) {
  if (s.singlePage) return EngineKind::SinglePages;
  if (s.contactSheet) return EngineKind::ContactSheet;
  if (s.spreadPages) return EngineKind::Spreads;
  return EngineKind::None;
}

EngineKind chooseBookletEngine(const JobSettings& s) {
  const bool left = s.bookletBinding == 0;
  switch (s.bookletKind) {
    case 0: return left ? EngineKind::SaddleStitchLeft : EngineKind::SaddleStitchRight;
    case 1: return left ? EngineKind::PerfectBindingLeft : EngineKind::PerfectBindingRight;
    case 2: return left ? EngineKind::FoldBindingLeft : EngineKind::FoldBindingRight;
    default: return left ? EngineKind::PageOrderLeft : EngineKind::PageOrderRight;
  }
}

EngineKind chooseMultiUpEngine(const JobSettings& s) {
  // One flow direction: its four variants by cut-and-stack and side.
  auto bySides = [&](EngineKind oneSided, EngineKind twoSided) {
    if (s.multiUpOneSided) return oneSided;
    if (s.multiUpTwoSided) return twoSided;
    return EngineKind::None;
  };
  if (s.flowVertical) {
    return s.cutAndStack ? bySides(EngineKind::MultiUpVerticalCutStackOneSided,
                                   EngineKind::MultiUpVerticalCutStackTwoSided)
                         : bySides(EngineKind::MultiUpVerticalOneSided,
                                   EngineKind::MultiUpVerticalTwoSided);
  }
  if (s.flowHorizontal) {
    return s.cutAndStack ? bySides(EngineKind::MultiUpHorizontalCutStackOneSided,
                                   EngineKind::MultiUpHorizontalCutStackTwoSided)
                         : bySides(EngineKind::MultiUpHorizontalOneSided,
                                   EngineKind::MultiUpHorizontalTwoSided);
  }
  if (s.stepRepeat) return EngineKind::MultiUpRepeat;
  return EngineKind::None;
}

}  // namespace

EngineKind chooseEngine(const JobSettings& settings) {
  switch (settings.modeTab) {
    case 0: return choosePasteEngine(settings);
    case 1: return chooseBookletEngine(settings);
    case 2: return chooseMultiUpEngine(settings);
    case 3: return settings.twoUpKind == 0 ? EngineKind::TwoUpSamePage
                                           : EngineKind::TwoUpDifferentPages;
    default: return EngineKind::None;
  }
}

bool isMultiUpTab(const JobSettings& settings) { return settings.modeTab == 2; }

QString engineIdentifier(EngineKind kind) {
  const EngineRecord* record = findEngine(standardEngines(), kind);
  return record ? record->identifier : QStringLiteral("None");
}

QString engineCaption(EngineKind kind) {
  const EngineRecord* record = findEngine(standardEngines(), kind);
  return record ? record->caption : QString();
}

}  // namespace plakato
