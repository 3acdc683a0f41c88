#pragma once
// The diagram of the ブックレット機能 tab, drawn from the booklet engines' plan
// (engines/bookletengines.h). For 中綴じ, 無線綴じ and 袋綴じ it shows one
// spread of the imposed booklet as the two page numbers the booklet puts
// there, over the sketch bookletZu; for ページ順 a fixed sketch of a
// facing-pages document with its first three page numbers. A gutter
// (ノドあき) above 0 shows as a translucent band at the spine.

#include <cstdint>

#include "common/jobsettings.h"
#include "diagrams/diagram.h"
#include "engines/bookletengines.h"

namespace plakato::diagrams {

// The gutter as the diagrams draw it: the field's whole mm (readInteger: "2.9"
// is 2, no number 0), each mm one pixel.
std::int64_t diagramGutter(const JobSettings& settings);

// The spreads the page buttons step through for a list of listRows rows: the
// spreads of the booklet the run makes (bookletPages() ÷ 2), and for an empty
// list, which no run imposes, those of the smallest booklet of the order.
std::int64_t bookletSpreadCount(BookletOrder order, std::int64_t listRows);

// The total ページ順 shows, whose sketch does not page: the spreads of the
// four-page booklet of the list, as 中綴じ counts them.
std::int64_t pageOrderTotal(std::int64_t listRows);

// Spread `spread` of the booklet of listRows rows: the rows the plan puts on
// its left and right half (bookletSpreadRows()), at x = 70 and 200, baseline
// 120, 12 pixels further left for every digit beyond the first, each moved a
// pixel away from the spine per mm of gutter.
Diagram bookletDiagram(BookletOrder order, BindingSide binding, std::int64_t listRows, std::int64_t spread,
                       std::int64_t gutter);

// ページ順 for the binding popup's row (0 左綴じ, 1 右綴じ; any other row
// draws nothing): the sketch pagejunLZu or pagejunRZu with 1, 2 and 3 where
// the page-order plan puts the first three pages (pageOrderPosition()):
// page 1 alone on the first spread above, pages 2 and 3 on the spread below.
Diagram pageOrderDiagram(int bindingRow, std::int64_t gutter);

}  // namespace plakato::diagrams
