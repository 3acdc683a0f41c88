#pragma once
// The order in which the rows of the file list fill the slots of a multi-up
// sheet. The multi-up engines place by it and the multi-up sheet diagram
// labels its cells with it, so both show the same page in the same slot.

#include <cstdint>
#include <vector>

#include "common/settingchoices.h"

namespace plakato {

// The order is the job's MultiUpOrder (common/settingchoices.h); 串刺し adds
// cut-and-stack to either flow and means nothing to the others.

// One multi-up layout. rows and columns are the grid counts as the job's
// fields give them, each read with readInteger (common/numbers.h): the number
// the text begins with, truncated toward zero, so "2.9" is 2 and "abc" is 0.
struct MultiUpLayout {
  std::int64_t rows = 0;     // R, multiUpRows
  std::int64_t columns = 0;  // C, multiUpColumns
  MultiUpOrder order = MultiUpOrder::None;
  bool twoSided = false;     // 片面 off: odd sheets are fronts, even sheets their backs
  bool cutAndStack = false;  // 串刺し
};

// The value of a slot that no row fills (only the order None leaves slots so).
inline constexpr std::int64_t kEmptySlot = 0;

// The 1-based file-list row of every slot of sheet `sheet` (1-based, the
// document page), indexed by slot: the slot at row r and column c (1-based,
// from the top left) is element (r - 1) * columns + (c - 1). A row number may
// lie beyond the file list; the slot then stays empty.
//
// With S = rows * columns slots and the slot's position p (1-based; vertical
// p = r + rows * (c - 1), horizontal p = (r - 1) * columns + c), sheet k holds:
//  - one-sided:             p + S * (k - 1);
//  - two-sided, front (odd k): 2p - 1 + S * (k - 1), and its back k + 1 the
//    row after it, 2p + S * (k - 2) for even k;
//  - cut-and-stack, either side: k + sheetCount * (p - 1), so the cuts taken
//    from one position and stacked in sheet order run on without a gap;
//  - repeat: k in every slot.
// On a back (two-sided, even k) each row of slots is reversed, so that turned
// over about its vertical axis every slot backs the slot it was computed for.
// sheetCount is the number of sheets (sides, in a two-sided job) the job
// makes; only cut-and-stack uses it.
//
// A grid count of 0 or less gives an empty list; the order None gives S
// slots of kEmptySlot. A grid of more slots than a list can hold throws
// std::length_error. sheet is at least 1 and the values fit in 64 bits for
// every job a document can hold; the arithmetic is exact throughout.
std::vector<std::int64_t> multiUpSlots(const MultiUpLayout& layout, std::int64_t sheet,
                                       std::int64_t sheetCount);

}  // namespace plakato
