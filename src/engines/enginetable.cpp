#include "engines/enginetable.h"

#include "engines/bookletengines.h"
#include "engines/multiupengines.h"
#include "engines/pasteengines.h"
#include "engines/twoupengines.h"

namespace plakato {

const EngineTable& standardEngines() {
  using K = EngineKind;
  auto record = [](K kind, const char* identifier, const char* caption,
                   EngineFunction function = {}) {
    return EngineRecord{kind, QString::fromLatin1(identifier), QString::fromUtf8(caption),
                        std::move(function)};
  };
  static const EngineTable table = {
      record(K::SinglePages, "SinglePages", "単ページ", imposeSinglePages),
      record(K::ContactSheet, "ContactSheet", "コンタクトシート", imposeContactSheet),
      record(K::Spreads, "Spreads", "見開きページ", imposeSpreads),
      record(K::SaddleStitchLeft, "SaddleStitchLeft", "中綴じ・左綴じ", imposeSaddleStitchLeft),
      record(K::SaddleStitchRight, "SaddleStitchRight", "中綴じ・右綴じ", imposeSaddleStitchRight),
      record(K::PerfectBindingLeft, "PerfectBindingLeft", "無線綴じ・左綴じ",
             imposePerfectBindingLeft),
      record(K::PerfectBindingRight, "PerfectBindingRight", "無線綴じ・右綴じ",
             imposePerfectBindingRight),
      record(K::FoldBindingLeft, "FoldBindingLeft", "袋綴じ・左綴じ", imposeFoldBindingLeft),
      record(K::FoldBindingRight, "FoldBindingRight", "袋綴じ・右綴じ", imposeFoldBindingRight),
      record(K::PageOrderLeft, "PageOrderLeft", "ページ順・左綴じ", imposePageOrderLeft),
      record(K::PageOrderRight, "PageOrderRight", "ページ順・右綴じ", imposePageOrderRight),
      record(K::MultiUpVerticalCutStackOneSided, "MultiUpVerticalCutStackOneSided",
             "多丁付・垂直展開・串刺し・片面",
             multiUpEngine(K::MultiUpVerticalCutStackOneSided)),
      record(K::MultiUpVerticalCutStackTwoSided, "MultiUpVerticalCutStackTwoSided",
             "多丁付・垂直展開・串刺し・両面",
             multiUpEngine(K::MultiUpVerticalCutStackTwoSided)),
      record(K::MultiUpVerticalOneSided, "MultiUpVerticalOneSided", "多丁付・垂直展開・片面",
             multiUpEngine(K::MultiUpVerticalOneSided)),
      record(K::MultiUpVerticalTwoSided, "MultiUpVerticalTwoSided", "多丁付・垂直展開・両面",
             multiUpEngine(K::MultiUpVerticalTwoSided)),
      record(K::MultiUpHorizontalCutStackOneSided, "MultiUpHorizontalCutStackOneSided",
             "多丁付・水平展開・串刺し・片面",
             multiUpEngine(K::MultiUpHorizontalCutStackOneSided)),
      record(K::MultiUpHorizontalCutStackTwoSided, "MultiUpHorizontalCutStackTwoSided",
             "多丁付・水平展開・串刺し・両面",
             multiUpEngine(K::MultiUpHorizontalCutStackTwoSided)),
      record(K::MultiUpHorizontalOneSided, "MultiUpHorizontalOneSided", "多丁付・水平展開・片面",
             multiUpEngine(K::MultiUpHorizontalOneSided)),
      record(K::MultiUpHorizontalTwoSided, "MultiUpHorizontalTwoSided", "多丁付・水平展開・両面",
             multiUpEngine(K::MultiUpHorizontalTwoSided)),
      record(K::MultiUpRepeat, "MultiUpRepeat", "多丁付・リピート",
             multiUpEngine(K::MultiUpRepeat)),
      record(K::TwoUpSamePage, "TwoUpSamePage", "2丁付", imposeTwoUpSamePage),
      record(K::TwoUpDifferentPages, "TwoUpDifferentPages", "2面付", imposeTwoUpDifferentPages),
  };
  return table;
}

const EngineRecord* findEngine(const EngineTable& table, EngineKind kind) {
  for (const EngineRecord& record : table) {
    if (record.kind == kind) return &record;
  }
  return nullptr;
}

EngineTable replacingEngine(EngineTable table, EngineKind kind, EngineFunction function) {
  for (EngineRecord& record : table) {
    if (record.kind == kind) {
      record.function = std::move(function);
      return table;
    }
  }
  const EngineRecord* known = findEngine(standardEngines(), kind);
  table.push_back(known ? *known : EngineRecord{kind, QString(), QString(), {}});
  table.back().function = std::move(function);
  return table;
}

}  // namespace plakato
