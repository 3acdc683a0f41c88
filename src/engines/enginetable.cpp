/*
 * Builds the one table of engine records and offers lookup, substitution and the preview's diagram
 * choice. standardEngines builds its table once, as a function-local static, and hands out a
 * reference to it. replacingEngine works on a copy taken by value, so the standard table is never
 * altered. sheetDiagramOf goes from the settings through chooseEngine to the chosen record's
 * diagram.
 */
#include "engines/enginetable.h"

#include "engines/bookletengines.h"
#include "engines/multiupengines.h"
#include "engines/pasteengines.h"
#include "engines/twoupengines.h"

namespace plakato {

const EngineTable& standardEngines() {
  using K = EngineKind;
  using D = SheetDiagram;
  // Identifiers are ASCII and read as Latin-1; captions are UTF-8 literals. A record given no
  // function gets an empty EngineFunction.
  auto record = [](K kind, const char* identifier, const char* caption, D diagram,
                   EngineFunction function = {}) {
    return EngineRecord{kind, QString::fromLatin1(identifier), QString::fromUtf8(caption),
                        std::move(function), diagram};
  };
  // Each multi-up record's function is a closure over its kind's variant, so all nine multi-up
  // kinds share one planner.
  auto multiUp = [&record](K kind, const char* identifier, const char* caption) {
    return record(kind, identifier, caption, D::MultiUp, multiUpEngine(kind));
  };
  // Built on the first call only, with initialisation guarded by the language's static-local
  // rules. findEngine searches by kind, so lookups do not depend on the order of entries.
  static const EngineTable table = {
      record(K::SinglePages, "SinglePages", "単ページ", D::SinglePages, imposeSinglePages),
      record(K::ContactSheet, "ContactSheet", "コンタクトシート", D::ContactSheet, imposeContactSheet),
      record(K::Spreads, "Spreads", "見開きページ", D::Spreads, imposeSpreads),
      record(K::SaddleStitchLeft, "SaddleStitchLeft", "中綴じ・左綴じ", D::Booklet, imposeSaddleStitchLeft),
      record(K::SaddleStitchRight, "SaddleStitchRight", "中綴じ・右綴じ", D::Booklet, imposeSaddleStitchRight),
      record(K::PerfectBindingLeft, "PerfectBindingLeft", "無線綴じ・左綴じ", D::Booklet,
             imposePerfectBindingLeft),
      record(K::PerfectBindingRight, "PerfectBindingRight", "無線綴じ・右綴じ", D::Booklet,
             imposePerfectBindingRight),
      record(K::FoldBindingLeft, "FoldBindingLeft", "袋綴じ・左綴じ", D::Booklet, imposeFoldBindingLeft),
      record(K::FoldBindingRight, "FoldBindingRight", "袋綴じ・右綴じ", D::Booklet, imposeFoldBindingRight),
      record(K::PageOrderLeft, "PageOrderLeft", "ページ順・左綴じ", D::PageOrder, imposePageOrderLeft),
      record(K::PageOrderRight, "PageOrderRight", "ページ順・右綴じ", D::PageOrder, imposePageOrderRight),
      multiUp(K::MultiUpVerticalCutStackOneSided, "MultiUpVerticalCutStackOneSided",
              "多丁付・垂直展開・串刺し・片面"),
      multiUp(K::MultiUpVerticalCutStackTwoSided, "MultiUpVerticalCutStackTwoSided",
              "多丁付・垂直展開・串刺し・両面"),
      multiUp(K::MultiUpVerticalOneSided, "MultiUpVerticalOneSided", "多丁付・垂直展開・片面"),
      multiUp(K::MultiUpVerticalTwoSided, "MultiUpVerticalTwoSided", "多丁付・垂直展開・両面"),
      multiUp(K::MultiUpHorizontalCutStackOneSided, "MultiUpHorizontalCutStackOneSided",
              "多丁付・水平展開・串刺し・片面"),
      multiUp(K::MultiUpHorizontalCutStackTwoSided, "MultiUpHorizontalCutStackTwoSided",
              "多丁付・水平展開・串刺し・両面"),
      multiUp(K::MultiUpHorizontalOneSided, "MultiUpHorizontalOneSided", "多丁付・水平展開・片面"),
      multiUp(K::MultiUpHorizontalTwoSided, "MultiUpHorizontalTwoSided", "多丁付・水平展開・両面"),
      multiUp(K::MultiUpRepeat, "MultiUpRepeat", "多丁付・リピート"),
      record(K::TwoUpSamePage, "TwoUpSamePage", "2丁付", D::TwoUp, imposeTwoUpSamePage),
      record(K::TwoUpDifferentPages, "TwoUpDifferentPages", "2面付", D::TwoUp, imposeTwoUpDifferentPages),
  };
  return table;
}

const EngineRecord* findEngine(const EngineTable& table, EngineKind kind) {
  for (const EngineRecord& record : table) {
    // The first match wins; a later record with the same kind is never found.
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
  // A kind the table lacks takes the standard record's names and diagram. When the standard table
  // lacks it too (EngineKind::None), it gets blank names and SheetDiagram::None.
  table.push_back(known ? *known : EngineRecord{kind, QString(), QString(), {}});
  table.back().function = std::move(function);
  return table;
}

SheetDiagram sheetDiagramOf(const JobSettings& settings) {
  const EngineKind kind = chooseEngine(settings);
  // When chooseEngine gives None, no record is found and the code falls through to the check
  // below.
  if (const EngineRecord* record = findEngine(standardEngines(), kind)) return record->diagram;
  // A template can leave the 多丁付 tab with neither side or no order on: no
  // engine runs, and the sheet is drawn all the same (two-sided unless 片面
  // is on, its cells unlabelled without an order).
  return isMultiUpTab(settings) ? SheetDiagram::MultiUp : SheetDiagram::None;
}

}  // namespace plakato
