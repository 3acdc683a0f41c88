/*
 * Counts a multi-up run's sheets. The count is zero for an empty list, a grid under 1 × 1 or order
 * None.
 */
#include "engines/multiupsheets.h"

#include "common/numbers.h"

namespace plakato {

std::int64_t multiUpSheetCount(const MultiUpLayout& layout, std::int64_t listCount) {
  if (layout.rows < 1 || layout.columns < 1 || listCount < 1) return 0;
  switch (layout.order) {
    case MultiUpOrder::None: return 0;
    case MultiUpOrder::Repeat: return listCount;
    case MultiUpOrder::Vertical:
    case MultiUpOrder::Horizontal: break;
  }
  const std::int64_t slotCount = saturatingProduct(layout.rows, layout.columns);
  if (!layout.twoSided) return (listCount - 1) / slotCount + 1;
  const std::int64_t pair = saturatingProduct(slotCount, 2);
  const std::int64_t left = listCount % pair;
  // On two sides, each pair of sheets holds 2 × R × C rows. A remainder of one row adds one sheet;
  // any larger remainder adds two. Example: a 2 × 2 grid with 10 rows gives pair 8, so 2 + 2 = 4.
  return 2 * (listCount / pair) + (left == 0 ? 0 : left == 1 ? 1 : 2);
}

}  // namespace plakato
