#pragma once
// The diagrams of the 貼り込み tab: single pages (単ページ), spreads
// (見開きページ) and the contact sheet (コンタクトシート).

#include <QString>
#include <cstdint>
#include <vector>

#include "common/jobsettings.h"
#include "diagrams/diagram.h"
#include "engines/pasteengines.h"

namespace plakato::diagrams {

// Two pages one above the other, numbered 1 and 2 (Helvetica 48 over the
// sketch tanpageZu), the same picture whatever the list holds; only the
// ground where the run refuses the job (planSinglePages(): a page size,
// bleed, scale or offset that is not a plain number, such as "12mm").
Diagram singlePageDiagram(const OneRowPerTargetPlan& plan);

// Two spreads one above the other over the sketch mihirakiZu, bound as the
// run binds them (planSpreads()): 1 2 over 3 4 for 左綴じ, 2 1 over 4 3 bound
// on the right (any other binding row, and none chosen); only the ground
// where the run refuses the job.
Diagram spreadDiagram(const OneRowPerTargetPlan& plan);

// The contact sheet: the page, white on the grey ground, with the cells of
// one full page of the run's plan (planContactSheet(), contactSheetCells()),
// each image outlined (枠つき) or filled grey, and a caption line under or
// above every image when captions are on; drawn at 1200 × 800. The settings
// are the contact-sheet engine's own reading of the job
// (readContactSheetSettings()).
//
// Before the grid is planned, a column or row count larger than the most
// that fit on the page is lowered to that most: every column needs 23 mm of
// the page width less 17 mm of margins, every row 23 mm (28 mm with
// captions) of the height less the margins; a most below 0 counts as 0.
// Nothing is lowered, and only the ground is drawn, when the page's width or
// height is not a plain number above 0 or a count is below 1 (empty, no
// number, "0.5"); only the ground too where the run refuses the counts as
// they then stand ("2.5", a lowering to 0) or a number it reads (a bleed,
// scale or offset that is not a plain number).
struct ContactSheetDiagram {
  Diagram diagram;
  // The lowered counts: columns first, then rows; no message.
  std::vector<Correction> corrections;
  // The plan's grid and its pages (the sheet count: the rows over the cells,
  // rounded up, 0 for an empty list); all 0 without a grid.
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  std::int64_t sheets = 0;
};
ContactSheetDiagram contactSheetDiagram(const ContactSheetSettings& settings, std::int64_t listRows);

}  // namespace plakato::diagrams
