#include "engines/enginekind.h"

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

QString engineIdentifier(EngineKind kind) {
  switch (kind) {
    case EngineKind::None: return QStringLiteral("None");
    case EngineKind::SinglePages: return QStringLiteral("SinglePages");
    case EngineKind::ContactSheet: return QStringLiteral("ContactSheet");
    case EngineKind::Spreads: return QStringLiteral("Spreads");
    case EngineKind::SaddleStitchLeft: return QStringLiteral("SaddleStitchLeft");
    case EngineKind::SaddleStitchRight: return QStringLiteral("SaddleStitchRight");
    case EngineKind::PerfectBindingLeft: return QStringLiteral("PerfectBindingLeft");
    case EngineKind::PerfectBindingRight: return QStringLiteral("PerfectBindingRight");
    case EngineKind::FoldBindingLeft: return QStringLiteral("FoldBindingLeft");
    case EngineKind::FoldBindingRight: return QStringLiteral("FoldBindingRight");
    case EngineKind::PageOrderLeft: return QStringLiteral("PageOrderLeft");
    case EngineKind::PageOrderRight: return QStringLiteral("PageOrderRight");
    case EngineKind::MultiUpVerticalCutStackOneSided:
      return QStringLiteral("MultiUpVerticalCutStackOneSided");
    case EngineKind::MultiUpVerticalCutStackTwoSided:
      return QStringLiteral("MultiUpVerticalCutStackTwoSided");
    case EngineKind::MultiUpVerticalOneSided: return QStringLiteral("MultiUpVerticalOneSided");
    case EngineKind::MultiUpVerticalTwoSided: return QStringLiteral("MultiUpVerticalTwoSided");
    case EngineKind::MultiUpHorizontalCutStackOneSided:
      return QStringLiteral("MultiUpHorizontalCutStackOneSided");
    case EngineKind::MultiUpHorizontalCutStackTwoSided:
      return QStringLiteral("MultiUpHorizontalCutStackTwoSided");
    case EngineKind::MultiUpHorizontalOneSided: return QStringLiteral("MultiUpHorizontalOneSided");
    case EngineKind::MultiUpHorizontalTwoSided: return QStringLiteral("MultiUpHorizontalTwoSided");
    case EngineKind::MultiUpRepeat: return QStringLiteral("MultiUpRepeat");
    case EngineKind::TwoUpSamePage: return QStringLiteral("TwoUpSamePage");
    case EngineKind::TwoUpDifferentPages: return QStringLiteral("TwoUpDifferentPages");
  }
  return QStringLiteral("None");
}

QString engineCaption(EngineKind kind) {
  switch (kind) {
    case EngineKind::None: return QString();
    case EngineKind::SinglePages: return QStringLiteral("単ページ");
    case EngineKind::ContactSheet: return QStringLiteral("コンタクトシート");
    case EngineKind::Spreads: return QStringLiteral("見開きページ");
    case EngineKind::SaddleStitchLeft: return QStringLiteral("中綴じ・左綴じ");
    case EngineKind::SaddleStitchRight: return QStringLiteral("中綴じ・右綴じ");
    case EngineKind::PerfectBindingLeft: return QStringLiteral("無線綴じ・左綴じ");
    case EngineKind::PerfectBindingRight: return QStringLiteral("無線綴じ・右綴じ");
    case EngineKind::FoldBindingLeft: return QStringLiteral("袋綴じ・左綴じ");
    case EngineKind::FoldBindingRight: return QStringLiteral("袋綴じ・右綴じ");
    case EngineKind::PageOrderLeft: return QStringLiteral("ページ順・左綴じ");
    case EngineKind::PageOrderRight: return QStringLiteral("ページ順・右綴じ");
    case EngineKind::MultiUpVerticalCutStackOneSided:
      return QStringLiteral("多丁付・垂直展開・串刺し・片面");
    case EngineKind::MultiUpVerticalCutStackTwoSided:
      return QStringLiteral("多丁付・垂直展開・串刺し・両面");
    case EngineKind::MultiUpVerticalOneSided: return QStringLiteral("多丁付・垂直展開・片面");
    case EngineKind::MultiUpVerticalTwoSided: return QStringLiteral("多丁付・垂直展開・両面");
    case EngineKind::MultiUpHorizontalCutStackOneSided:
      return QStringLiteral("多丁付・水平展開・串刺し・片面");
    case EngineKind::MultiUpHorizontalCutStackTwoSided:
      return QStringLiteral("多丁付・水平展開・串刺し・両面");
    case EngineKind::MultiUpHorizontalOneSided: return QStringLiteral("多丁付・水平展開・片面");
    case EngineKind::MultiUpHorizontalTwoSided: return QStringLiteral("多丁付・水平展開・両面");
    case EngineKind::MultiUpRepeat: return QStringLiteral("多丁付・リピート");
    case EngineKind::TwoUpSamePage: return QStringLiteral("2丁付");
    case EngineKind::TwoUpDifferentPages: return QStringLiteral("2面付");
  }
  return QString();
}

}  // namespace plakato
