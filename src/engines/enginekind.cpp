/*
 * Maps the job's mode controls to one EngineKind and looks up each kind's names. chooseEngine
 * dispatches on the mode to one chooser per tab, and each chooser returns None where its tab's
 * settings name no engine. refusalWithoutEngine gives the one such case with a message of its own.
 * Identifier and caption come from standardEngines(), the same records the run uses.
 */
#include "engines/enginekind.h"

#include "engines/enginetable.h"
#include "engines/multiupengines.h"

namespace plakato {

namespace {

EngineKind choosePasteEngine(const JobSettings& s) {
  if (!s.pasteKind) return EngineKind::None;
  switch (*s.pasteKind) {
    case PasteKind::SinglePage: return EngineKind::SinglePages;
    case PasteKind::ContactSheet: return EngineKind::ContactSheet;
    case PasteKind::Spreads: return EngineKind::Spreads;
  }
  // The switch returns in every listed case; this return covers only a value outside them.
  return EngineKind::None;
}

EngineKind chooseBookletEngine(const JobSettings& s) {
  const bool left = s.bookletBinding == BindingSide::Left;
  // With no booklet kind chosen the switch takes PageOrder. Any binding other than
  // BindingSide::Left gives the right-bound kind.
  switch (s.bookletKind.value_or(BookletKind::PageOrder)) {
    case BookletKind::SaddleStitch: return left ? EngineKind::SaddleStitchLeft : EngineKind::SaddleStitchRight;
    case BookletKind::PerfectBinding: return left ? EngineKind::PerfectBindingLeft : EngineKind::PerfectBindingRight;
    case BookletKind::FoldBinding: return left ? EngineKind::FoldBindingLeft : EngineKind::FoldBindingRight;
    case BookletKind::PageOrder: return left ? EngineKind::PageOrderLeft : EngineKind::PageOrderRight;
  }
  return EngineKind::None;
}

EngineKind chooseMultiUpEngine(const JobSettings& s) {
  // One flow direction: its four variants by cut-and-stack and side.
  auto bySides = [&](EngineKind oneSided, EngineKind twoSided) {
    // Without a side neither flow names an engine; refusalWithoutEngine then supplies
    // multiUpSidesMessage().
    if (!s.multiUpSides) return EngineKind::None;
    return *s.multiUpSides == Sides::OneSided ? oneSided : twoSided;
  };
  switch (s.multiUpOrder) {
    case MultiUpOrder::Vertical:
      return s.cutAndStack ? bySides(EngineKind::MultiUpVerticalCutStackOneSided,
                                     EngineKind::MultiUpVerticalCutStackTwoSided)
                           : bySides(EngineKind::MultiUpVerticalOneSided, EngineKind::MultiUpVerticalTwoSided);
    case MultiUpOrder::Horizontal:
      return s.cutAndStack ? bySides(EngineKind::MultiUpHorizontalCutStackOneSided,
                                     EngineKind::MultiUpHorizontalCutStackTwoSided)
                           : bySides(EngineKind::MultiUpHorizontalOneSided, EngineKind::MultiUpHorizontalTwoSided);
    // Repeat reads neither cutAndStack nor multiUpSides, so it chooses an engine even with no side
    // on.
    case MultiUpOrder::Repeat: return EngineKind::MultiUpRepeat;
    case MultiUpOrder::None: return EngineKind::None;
  }
  return EngineKind::None;
}

}  // namespace

EngineKind chooseEngine(const JobSettings& settings) {
  switch (settings.mode) {
    case Mode::Paste: return choosePasteEngine(settings);
    case Mode::Booklet: return chooseBookletEngine(settings);
    case Mode::MultiUp: return chooseMultiUpEngine(settings);
    case Mode::TwoUp:
      return settings.twoUpKind == TwoUpKind::SamePage ? EngineKind::TwoUpSamePage : EngineKind::TwoUpDifferentPages;
  }
  return EngineKind::None;
}

QString refusalWithoutEngine(const JobSettings& settings) {
  // Covers the None cases of chooseMultiUpEngine that have no side on, order None included. Order
  // None with a side on gets no message.
  if (settings.mode == Mode::MultiUp && settings.multiUpOrder != MultiUpOrder::Repeat && !settings.multiUpSides) {
    return multiUpSidesMessage();
  }
  return QString();
}

bool isMultiUpTab(const JobSettings& settings) { return settings.mode == Mode::MultiUp; }

QString engineIdentifier(EngineKind kind) {
  const EngineRecord* record = findEngine(standardEngines(), kind);
  // The standard table has no record for None, so None and any other kind without a record read as
  // "None".
  return record ? record->identifier : QStringLiteral("None");
}

QString engineCaption(EngineKind kind) {
  const EngineRecord* record = findEngine(standardEngines(), kind);
  return record ? record->caption : QString();
}

}  // namespace plakato
