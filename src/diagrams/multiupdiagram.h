#pragma once
// The diagram of the 多丁付 tab: one side of the multi-up document, its rows
// and columns of pages drawn to scale with the bleed between them, each cell
// labelled with the list row the imposition puts there on the side on show.
// It draws from the multi-up engines' own planner functions and reading of
// the job (engines/multiupengines.h): the sheet size, the slot numbering and
// the sheet count.

#include <QString>
#include <cstdint>
#include <vector>

#include "diagrams/diagram.h"
#include "engines/multiupengines.h"
#include "workspace/sheetstate.h"

namespace plakato::diagrams {

// The sheet sides of a multi-up job of listRows rows on a grid of columns ×
// rows cells, in the tab's layout (settings.layout with these counts):
//  - リピート pressed (whatever the flow toggles show): one side per row, at
//    least 1;
//  - otherwise the sheets the engines make (multiUpSheetCount()): one-sided
//    the rows over the cells, rounded up; two-sided whole sheets of two
//    sides, a last sheet that carries one page with its front only (a single
//    row: its front alone).
// An empty list, or a grid without cells, keeps one sheet on show: 1 side
// one-sided, 2 two-sided. Neither 片面 nor 両面 on (outside リピート), a job
// the run refuses: the one side of its ground.
std::int64_t multiUpSideCount(const MultiUpSettings& settings, std::int64_t columns, std::int64_t rows,
                              std::int64_t listRows);

// The diagram, drawn at 1200 × 800: the document of the run's plan
// (planMultiUp(): C × (W + 2b) − 2b wide, R × (H + 2b) − 2b high), scaled to
// fit 1160 × 760 and centred. Its grid, its size and its cells are the
// plan's: the counts, the page and the bleed as the run reads them.
//
// A document wider than 5486.4 mm has its column count lowered to
// ⌊5486.4 ÷ (W + 2b)⌋ (lower still should rounding leave it too wide), and
// the operator told; then the rows likewise for the height. The lowered
// counts make the plan the diagram draws.
//
// sheet is recounted (the sides, multiUpSideCount()) and its sheet on show
// kept within them; its labels become those of the side on show, row by row.
// A job the run refuses (neither 片面 nor 両面 on outside リピート; a count
// that is not a whole number of at least 1, such as "2.5"; a page size,
// bleed, scale or offset that is not a plain number, such as "12mm") lowers
// nothing and draws only the ground, with no size and no labels; so does a
// page of 0 or less, or a lowering to 0.
struct MultiUpDiagram {
  Diagram diagram;
  std::vector<Correction> corrections;  // columns first, each with its message
  QString sizeLabel;                    // "縦：600mm 横：642mm"; empty without a document
  std::int64_t columns = 0;             // the plan's grid after lowering; 0 × 0 where
  std::int64_t rows = 0;                // the run refuses the counts
};
MultiUpDiagram multiUpDiagram(const MultiUpSettings& settings, std::int64_t listRows, SheetState& sheet);

// The size label of the run's plan of the job as it stands (empty where the
// diagram has none), before any count is lowered: what the tab shows while
// the file preview draws no diagram.
QString multiUpSizeLabel(const MultiUpSettings& settings, std::int64_t listRows);

}  // namespace plakato::diagrams
