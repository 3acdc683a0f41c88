#pragma once
// The engines of the "2面付" tab and the sheet they share.
//
// Every document page is one sheet with two halves side by side, the left
// slot and the right slot, each holding one placed page. 2丁付 puts each list
// row into both halves of a sheet of its own; 2面付 puts row i beside row
// P + i (P the sheet count), so that one cut down the sheet gives two runs
// of pages in list order. Each half turns its page so that the page's head
// points the way the head-direction popup says, the same on every sheet
// (片面) or turned over on the even sheets (両面). The halves are parted by
// one centre cut or stand a gap (ドブ幅) apart.

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "engines/engine.h"
#include "engines/engineframe.h"
#include "engines/placementoptions.h"
#include "engines/twoupsheets.h"

namespace plakato {

// 2丁付: one sheet per list row, the row's page in both halves.
EngineResult imposeTwoUpSamePage(EngineContext& context);
// 2面付: P sheets (twoUpSheetCount of the list as it is now), rows i and
// P + i side by side.
EngineResult imposeTwoUpDifferentPages(EngineContext& context);

// The two halves of a two-up sheet, in mm from the sheet's top-left corner.
struct TwoUpSheet {
  double documentWidth = 0;  // 2W with a centre cut, else 2W + 2b + gap
  FrameEdges left;
  FrameEdges right;
  double leftShift = 0;      // horizontal move of the placed page in its frame
  double rightShift = 0;
  friend bool operator==(const TwoUpSheet&, const TwoUpSheet&) = default;
};

// The sheet for pages W × H with bleed b:
//  - centre cut: the halves meet at x = W; each frame keeps the bleed on its
//    outer side only (−b…W and W…2W + b) and each page moves half the bleed
//    towards the centre line, so its trim lies exactly on its half;
//  - otherwise the halves stand `gap` apart, each frame with its bleed all
//    round (−b…W + b and W + b + gap…2W + 3b + gap); the pages keep the offset.
// offsetX is the horizontal offset option (0 while its field is disabled).
// The gap is used as given, fractions included.
TwoUpSheet twoUpSheet(const PageGeometry& page, bool centreCut, double gap, double offsetX);

// The rotation of the page in each half, in degrees, counter-clockwise.
struct HeadRotations {
  double left = 0;
  double right = 0;
  friend bool operator==(const HeadRotations&, const HeadRotations&) = default;
};

// The rotations of the six rows of the head-direction popup on sheet `sheet`
// (1-based). The head words stand for 上天 0, 下天 180, 右天 90, 左天 270:
//
//   row  popup text               odd sheets, or 片面   even sheets of 両面
//   0    左頁：上天／右頁：下天     0, 180               180, 0
//   1    左頁：下天／右頁：上天     180, 0               0, 180
//   2    左頁：右天／右頁：左天     90, 270              90, 270
//   3    左頁：左天／右頁：右天     270, 90              270, 90
//   4    左頁：左天／右頁：左天     270, 270             90, 90
//   5    左頁：右天／右頁：右天     90, 90               270, 270
//
// An even sheet of two-sided work is the back of the odd one, turned over
// left to right: its left half takes the negated angle of the front's right
// half and its right half that of the front's left half. No row chosen (a
// template can hold a row the popup lacks) turns neither page.
HeadRotations headRotations(std::optional<HeadDirection> headDirection, bool twoSided, std::int64_t sheet);

// The 0-based list rows of the halves of sheet index + 1, with sheetCount P:
//  - 2丁付: the sheet's own row, index, in both;
//  - 2面付 (twoUpPairRows): one-sided row index on the left, P + index on the
//    right; two-sided the same on the even sheets, the two exchanged on the
//    odd ones.
struct TwoUpPair {
  std::int64_t left = 0;
  std::int64_t right = 0;
  friend bool operator==(const TwoUpPair&, const TwoUpPair&) = default;
};
TwoUpPair twoUpPairRows(std::int64_t index, std::int64_t sheetCount, bool twoSided);
TwoUpPair twoUpSheetRows(TwoUpKind kind, std::int64_t index, std::int64_t sheetCount, bool twoSided);

// The kind a two-up engine kind imposes: 2丁付 for TwoUpSamePage, else 2面付.
TwoUpKind twoUpKind(EngineKind kind);

// What the two-up tab sets, read from the job by readTwoUpSettings(), the
// one reading of its fields for the engines and the diagram alike.
struct TwoUpSettings {
  PageGeometry page;
  PlacementOptions options;
  bool centreCut = false;  // センターを1度裁ち
  double gap = 0;          // ドブ幅 as read; 0 with the centre cut, which never reads it
  std::optional<HeadDirection> headDirection;  // the head-direction popup's row
  bool twoSided = false;   // 片面 off
};
TwoUpSettings readTwoUpSettings(const JobSettings& settings);
// False when a number the run reads, or a frame edge or the document width
// made of them, may not reach a script: the run is then refused with
// unusableNumberMessage() before any script.
bool usableNumbers(const TwoUpSettings& settings);

// A whole run, planned before any script (engines/engineframe.h): the
// document, the progress total and the halves in order, each filled with a
// placement or left empty, with the count shown after it; or the message
// that refuses the settings.
struct TwoUpPlan {
  EnginePlan run;
  QString refusal;  // empty: the plan holds
};

// The sheets are twoUpSheetCount() of the rows as they are now.
// 2丁付: N sheets; the total is 2N. A row's left half counts 2i + 1 and its
//   right half 2i + 2; a blank row places nothing and counts 2i + 2 once.
// 2面付: P sheets (twoUpSheetCount of the rows as they are now); the total is
//   2P. Every half counts, filled or not: 2i + 1 the left, 2i + 2 the right.
//   A half stays empty when its row lies beyond the list or is blank.
TwoUpPlan planTwoUp(TwoUpKind kind, const TwoUpSettings& settings, const QList<FileListRow>& rows);

}  // namespace plakato
