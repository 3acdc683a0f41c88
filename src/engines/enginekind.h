#pragma once
// The imposition engines, and the choice of one from the mode controls.

#include <QString>

#include "common/jobsettings.h"

namespace plakato {

enum class EngineKind {
  None,  // the mode controls stand in a combination that names no engine

  // "貼り込み" tab
  SinglePages,   // 単ページ
  ContactSheet,  // コンタクトシート
  Spreads,       // 見開きページ

  // "ブックレット機能" tab
  SaddleStitchLeft,     // 中綴じ, 左綴じ
  SaddleStitchRight,    // 中綴じ, 右綴じ
  PerfectBindingLeft,   // 無線綴じ, 左綴じ
  PerfectBindingRight,  // 無線綴じ, 右綴じ
  FoldBindingLeft,      // 袋綴じ, 左綴じ
  FoldBindingRight,     // 袋綴じ, 右綴じ
  PageOrderLeft,        // ページ順, 左綴じ
  PageOrderRight,       // ページ順, 右綴じ

  // "多丁付" tab
  MultiUpVerticalCutStackOneSided,    // 垂直展開 + 串刺し, 片面
  MultiUpVerticalCutStackTwoSided,    // 垂直展開 + 串刺し, 両面
  MultiUpVerticalOneSided,            // 垂直展開, 片面
  MultiUpVerticalTwoSided,            // 垂直展開, 両面
  MultiUpHorizontalCutStackOneSided,  // 水平展開 + 串刺し, 片面
  MultiUpHorizontalCutStackTwoSided,  // 水平展開 + 串刺し, 両面
  MultiUpHorizontalOneSided,          // 水平展開, 片面
  MultiUpHorizontalTwoSided,          // 水平展開, 両面
  MultiUpRepeat,                      // リピート

  // "2面付" tab
  TwoUpSamePage,       // 2丁付: each row twice side by side
  TwoUpDifferentPages, // 2面付: two rows side by side
};

inline constexpr int kEngineCount = 22;  // every kind but None

// The engine that the mode controls choose, or EngineKind::None. Reads only
// the mode tab and that tab's controls; within a tab the first matching case
// wins:
//  - paste tab: single pages, else contact sheet, else spreads, else none;
//  - booklet tab: saddle stitch, perfect binding, fold binding, and any other
//    kind (page order, or no row) as page order; binding row 0 is left, any
//    other row right;
//  - multi-up tab: vertical flow wins over horizontal flow, cut-and-stack
//    picks the cut-and-stack variant, the side radios pick one- or two-sided
//    (neither on: none); repeat only when neither flow is pressed;
//  - two-up tab: row 0 is 2丁付, any other row 2面付;
//  - any other tab index: none.
EngineKind chooseEngine(const JobSettings& settings);

// True when the job's mode tab is 多丁付, whatever its toggles say.
bool isMultiUpTab(const JobSettings& settings);

// A stable English identifier ("SinglePages", ...), for logs and tests;
// "None" for None. From the kind's record (enginetable.h).
QString engineIdentifier(EngineKind kind);

// The mode as the operator knows it, in the window's own words
// ("単ページ", "中綴じ・左綴じ", "多丁付・垂直展開・串刺し・片面", ...);
// empty for None. From the kind's record (enginetable.h).
QString engineCaption(EngineKind kind);

}  // namespace plakato
