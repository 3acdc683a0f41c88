#pragma once
// The diagram of the 2面付 tab: one sheet of the two-up document, white on the
// grey ground, with its two pages side by side, each outlined and carrying
// its page number turned the way the head-direction popup (1折表台) sets that
// page. It draws from the two-up engines' planner functions and reading of
// the job (engines/twoupengines.h): the sheet count (twoUpSheetCount()), the
// rows of each sheet, the head rotations and the document width.

#include <QString>
#include <cstdint>
#include <vector>

#include "diagrams/diagram.h"
#include "engines/twoupengines.h"
#include "workspace/sheetstate.h"

namespace plakato::diagrams {

// The numbers (list positions from 1) on the left and the right page of
// sheet `sheet` of `sheets`, and the angles they are turned by, clockwise in
// degrees:
//  - the rows the engine places on that sheet (twoUpSheetRows): 2丁付 the
//    sheet's number on both pages; 2面付 S and sheets + S, on the odd sheets
//    of 両面 the other way round;
//  - the angles of the engine's head rotations (headRotations) seen on the
//    screen (none: both upright); on the even sheets of 両面 rows 0, 1, 4
//    and 5 turn both numbers half round.
struct TwoUpNumbers {
  QString left;
  QString right;
  int leftAngle = 0;
  int rightAngle = 0;
  friend bool operator==(const TwoUpNumbers&, const TwoUpNumbers&) = default;
};
TwoUpNumbers twoUpNumbers(TwoUpKind kind, const TwoUpSettings& settings, std::int64_t sheets, std::int64_t sheet);

// The diagram, drawn at 300 × 200. The document is the engines' sheet
// (twoUpSheet()), D = 2W + 2b + t wide and H high: the page width W twice, the
// bleed b (when 要 is on) at the pages' inner edges and the gap t (ドブ幅, as
// the run takes it, fractions included) between them; with センターを1度裁ち
// the bleed and the gap count 0. The size label and the width check use that
// width.
//
// A document wider than 5486.4 mm (only the width is checked): when the two
// pages with their bleed are too wide already, the page width is lowered to
// what fits beside the gap, at most two decimals, rounded down where rounding
// to the nearest would leave the document too wide; when that would leave no
// width at all the gap is dropped first. Otherwise the gap alone is dropped
// (written "0"). Each change comes with its message, shown before the field
// is written.
//
// sheet is recounted (the document's sheets, twoUpSheetCount(); 1 for an
// empty list) and its sheet on show kept within the count. A page or
// document of 0 or less draws only the ground; so do settings the run would
// refuse (usableNumbers(): a page size, bleed, gap, scale or offset that is
// not a plain number, such as "12mm"), and such a number counts as 0 in the
// width check and the size label.
struct TwoUpDiagram {
  Diagram diagram;
  std::vector<Correction> corrections;
  QString sizeLabel;  // "縦：297mm 横：431mm"
};
TwoUpDiagram twoUpDiagram(TwoUpKind kind, const TwoUpSettings& settings, std::int64_t listRows, SheetState& sheet);

// The size label of the job's document as it stands, before the width check
// lowers anything: what the tab shows while the file preview draws no
// diagram.
QString twoUpSizeLabel(const TwoUpSettings& settings);

}  // namespace plakato::diagrams
