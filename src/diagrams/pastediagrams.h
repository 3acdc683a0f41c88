#pragma once
// The diagrams of the 貼り込み tab: single pages (単ページ), spreads
// (見開きページ) and the contact sheet (コンタクトシート).

#include <QString>
#include <cstdint>
#include <vector>

#include "common/jobsettings.h"
#include "diagrams/diagram.h"

namespace plakato::diagrams {

// Two pages one above the other, numbered 1 and 2 (Helvetica 48 over the
// sketch tanpageZu). The same picture whatever the job holds.
Diagram singlePageDiagram();

// Two spreads one above the other over the sketch mihirakiZu: 1 2 over 3 4
// for 左綴じ (spreadBinding 0), 2 1 over 4 3 for any other binding.
Diagram spreadDiagram(const JobSettings& settings);

// The contact sheet: the page, white on the grey ground, with its grid of
// cells, each outlined (枠つき) or filled grey, and a caption line below or
// above every cell when captions are on; drawn at 1200 × 800.
//
// Before the grid is drawn, a column or row count larger than the most that
// fit on the page is lowered to that most: every column needs 23 mm of the
// page width less 17 mm of margins, every row 23 mm (28 mm with captions) of
// the height less the margins. A count at or below its most stays as typed,
// even a fraction ("2.5" draws 2 columns); a most below 0 counts as 0.
// Nothing is lowered, and only the ground is drawn, when the page's width or
// height is 0 or less or a count is below 1 (empty, no number, "0.5"); only
// the ground too when a lowering leaves no cell.
struct ContactSheetDiagram {
  Diagram diagram;
  // The lowered counts: columns first, then rows; no message.
  std::vector<Correction> corrections;
  // The whole counts of the grid as the fields now hold them; 0 for a count
  // below 1.
  std::int64_t columns = 0;
  std::int64_t rows = 0;
};
ContactSheetDiagram contactSheetDiagram(const JobSettings& settings);

// The sheets of a contact sheet of columns × rows cells for a list of
// listRows rows: the rows over the cells rounded up; 0 for an empty list or
// a grid without cells.
std::int64_t contactSheetCount(std::int64_t listRows, std::int64_t columns, std::int64_t rows);

}  // namespace plakato::diagrams
