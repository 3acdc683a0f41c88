#pragma once
// The number of sheets of a multi-up job ("多丁付" tab): the pages of the
// document the multi-up engines make, counted as sides in a two-sided job.
// The cut-and-stack numbering steps by it (multiupslots.h).

#include <cstdint>

#include "engines/multiupslots.h"

namespace plakato {

// The sheet count for listCount rows of the file list on layout's grid of
// S = rows × columns slots:
//  - one-sided, either flow, with or without 串刺し: ⌈N ÷ S⌉, each sheet
//    taking S rows;
//  - two-sided: 2 × ⌊N ÷ 2S⌋ sides for the full pairs of front and back, then
//    one lone front when one row is left over, and a front with its back when
//    two or more are (the numbering sends every second row to the back, so
//    they need both sides even when they would fit on the front);
//  - リピート: N, one sheet per row, whatever the side.
// 0 for an empty list, a grid count below 1 or the order None. The grid
// counts are the whole numbers the engine checked (or readInteger's, for a
// diagram); a grid larger than any list holds every list on one sheet (one
// pair, two-sided).
std::int64_t multiUpSheetCount(const MultiUpLayout& layout, std::int64_t listCount);

}  // namespace plakato
