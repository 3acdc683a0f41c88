/*
 * Computes which file-list row fills each slot of one multi-up sheet from a MultiUpLayout's grid
 * counts, order and two-sided and cut-and-stack flags. The result is one flat vector in row-major
 * order from the top left, with each back sheet's rows mirrored.
 */
#include "engines/multiupslots.h"

#include <stdexcept>

namespace plakato {

std::vector<std::int64_t> multiUpSlots(const MultiUpLayout& layout, std::int64_t sheet,
                                       std::int64_t sheetCount) {
  const std::int64_t rows = layout.rows;
  const std::int64_t columns = layout.columns;
  if (rows <= 0 || columns <= 0) return {};
  std::int64_t slotCount = 0;
  // The slot count must fit in 64 bits before it sizes the vector, and the builtin reports a
  // product that would wrap.
  if (__builtin_mul_overflow(rows, columns, &slotCount)) {
    throw std::length_error("multi-up grid has more slots than a list can hold");
  }

  std::vector<std::int64_t> slots(static_cast<std::size_t>(slotCount), kEmptySlot);
  const std::int64_t k = sheet;
  switch (layout.order) {
    case MultiUpOrder::None:
      return slots;
    case MultiUpOrder::Repeat:
      for (auto& slot : slots) slot = k;
      return slots;
    case MultiUpOrder::Vertical:
    case MultiUpOrder::Horizontal:
      break;
  }

  const bool vertical = layout.order == MultiUpOrder::Vertical;
  // With twoSided on, every even sheet is a back, and this applies to cut-and-stack too, whose
  // rows are then mirrored as well.
  const bool back = layout.twoSided && k % 2 == 0;
  for (std::int64_t r = 1; r <= rows; ++r) {
    // A back's row is filled from its right end, so the slot at column c
    // takes the value computed for column columns + 1 - c.
    std::int64_t* rowStart = slots.data() + (r - 1) * columns;
    for (std::int64_t c = 1; c <= columns; ++c) {
      const std::int64_t p = vertical ? r + rows * (c - 1) : (r - 1) * columns + c;
      std::int64_t value = 0;
      if (layout.cutAndStack) {
        value = k + sheetCount * (p - 1);
      } else if (!layout.twoSided) {
        value = p + slotCount * (k - 1);
      } else if (back) {
        value = 2 * p + slotCount * (k - 2);
      } else {
        value = 2 * p - 1 + slotCount * (k - 1);
      }
      // Worked case, horizontal 2 × 3 grid, two-sided: on sheet 1, p = 1 gives row 1 at index 0;
      // on back sheet 2, p = 1 gives 2 × 1 + 6 × 0 = 2, stored at index 3 − 1 = 2, the slot behind
      // index 0 once the sheet is turned over.
      rowStart[back ? columns - c : c - 1] = value;
    }
  }
  return slots;
}

}  // namespace plakato
