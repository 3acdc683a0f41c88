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
// the mode and that tab's settings:
//  - paste tab: the paste kind's engine; none with no kind on;
//  - booklet tab: the booklet kind's engine, page order with no kind row
//    chosen; bound on the left only with 左綴じ chosen, else on the right;
//  - multi-up tab: a flow's four variants by cut-and-stack and side (no side
//    on: none); repeat whatever cut-and-stack and side say; no order: none;
//  - two-up tab: 2丁付 with that row chosen, else 2面付.
EngineKind chooseEngine(const JobSettings& settings);

// Why a job for which chooseEngine() finds no engine is refused, where the
// job can say why: on 多丁付 in any order but リピート with neither 片面 nor
// 両面 on, multiUpSidesMessage() (the multi-up plan refuses such a job too,
// so its diagram shows only the ground). Empty otherwise: the run fails
// without a message of its own.
QString refusalWithoutEngine(const JobSettings& settings);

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
