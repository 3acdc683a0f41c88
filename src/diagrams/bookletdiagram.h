#pragma once
// The diagram of the ブックレット機能 tab, drawn from the booklet engines' plan
// (engines/bookletengines.h). For 中綴じ, 無線綴じ and 袋綴じ it shows one
// spread of the imposed booklet as the two page numbers the booklet puts
// there, over the sketch bookletZu; for ページ順 a fixed sketch of a
// facing-pages document with its first three page numbers. A gutter
// (ノドあき) above 0 shows as a translucent band at the spine.
//
// The settings are the booklet engines' own reading of the job
// (readBookletSettings()): the gutter is the run's, fractions included, one
// pixel a mm. Settings the run refuses (usableNumbers(): a gutter, page size,
// bleed, scale or offset that is not a plain number, such as "2mm") draw
// only the grey ground.

#include <cstdint>

#include "diagrams/diagram.h"
#include "engines/bookletengines.h"

namespace plakato::diagrams {

// The count the booklet tab shows for a list of listRows rows: the length of
// the document the run makes (bookletDocumentLength(): a booklet's spreads,
// which the page buttons step through, or the pages of a page-order
// document); for an empty list, so that a spread stays on show, the spreads
// of the smallest booklet of the order.
std::int64_t bookletSheetCount(const BookletVariant& variant, std::int64_t listRows);

// Spread `spread` of the booklet of listRows rows: the rows the plan puts on
// its left and right half (bookletSpreadRows()), at x = 70 and 200, baseline
// 120, 12 pixels further left for every digit beyond the first, each moved a
// pixel away from the spine per mm of gutter.
Diagram bookletDiagram(BookletOrder order, BindingSide binding, const BookletSettings& settings,
                       std::int64_t listRows, std::int64_t spread);

// ページ順 for the binding the run imposes (bookletVariant(): 左綴じ, or 右綴じ
// for any other row and for none chosen): the sketch pagejunLZu or
// pagejunRZu with 1, 2 and 3 where the page-order plan puts the first three
// pages (pageOrderPosition()): page 1 alone on the first spread above, pages
// 2 and 3 on the spread below.
Diagram pageOrderDiagram(BindingSide binding, const BookletSettings& settings);

}  // namespace plakato::diagrams
