/*
 * Checks that multiUpSlots maps a multi-up layout, a 1-based sheet number and the job's sheet
 * count to the file-list row placed in each slot of that sheet, listed row by row, left to right.
 * A table pins exact slots for vertical, horizontal and repeat orders, one- and two-sided jobs,
 * cut-and-stack, degenerate grids and typed grid fields. A sweep over grids and options checks
 * that a whole job places each row once and that backs mirror their fronts. A last test expects
 * std::length_error for grids too large to list.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "common/numbers.h"
#include "engines/multiupslots.h"

namespace plakato {
namespace {

using Slots = std::vector<std::int64_t>;
using O = MultiUpOrder;

// One table row: the layout as the operator would type it, the sheet asked for and the job's sheet
// count, with the slots expected back.
struct SlotCase {
  const char* name;
  // Kept as text so that layoutOf reads it the way typed grid fields are read.
  const char* rows;     // the grid fields as typed
  const char* columns;
  MultiUpOrder order;
  bool twoSided;
  bool cutAndStack;
  // 1-based; in the two-sided cases odd sheets are fronts and even sheets are backs, whose rows
  // come out mirrored.
  std::int64_t sheet;
  std::int64_t sheetCount;
  Slots expected;       // row by row, left to right
};

// Builds the layout through readInteger, so the table also covers parsing: "2.9" must behave as 2,
// and "0", "-2" or "abc" must give no slots.
MultiUpLayout layoutOf(const SlotCase& c) {
  return {readInteger(QString::fromUtf8(c.rows)), readInteger(QString::fromUtf8(c.columns)),
          c.order, c.twoSided, c.cutAndStack};
}

// 2^60 + 2 is even, so the 1 x 1 case asks for a back. It lies past 2^53, where a double rounds it
// to 2^60, so the exact expected row catches any path that passes the sheet through a double.
constexpr std::int64_t kHugeEvenSheet = (std::int64_t{1} << 60) + 2;

// A grid of 2 rows by 3 columns and 14 rows in the file list: one-sided jobs
// make 3 sheets, two-sided jobs 4 sides, step and repeat 14 sheets.
const SlotCase kCases[] = {
    {"vertical one-sided, sheet 1", "2", "3", O::Vertical, false, false, 1, 3, {1, 3, 5, 2, 4, 6}},
    {"vertical one-sided, sheet 2", "2", "3", O::Vertical, false, false, 2, 3, {7, 9, 11, 8, 10, 12}},
    {"vertical one-sided, sheet 3", "2", "3", O::Vertical, false, false, 3, 3, {13, 15, 17, 14, 16, 18}},
    {"vertical one-sided cut-and-stack, sheet 1", "2", "3", O::Vertical, false, true, 1, 3, {1, 7, 13, 4, 10, 16}},
    {"vertical one-sided cut-and-stack, sheet 2", "2", "3", O::Vertical, false, true, 2, 3, {2, 8, 14, 5, 11, 17}},
    {"horizontal one-sided, sheet 1", "2", "3", O::Horizontal, false, false, 1, 3, {1, 2, 3, 4, 5, 6}},
    {"horizontal one-sided, sheet 2", "2", "3", O::Horizontal, false, false, 2, 3, {7, 8, 9, 10, 11, 12}},
    {"horizontal one-sided cut-and-stack, sheet 1", "2", "3", O::Horizontal, false, true, 1, 3, {1, 4, 7, 10, 13, 16}},
    {"horizontal one-sided cut-and-stack, sheet 2", "2", "3", O::Horizontal, false, true, 2, 3, {2, 5, 8, 11, 14, 17}},
    {"vertical two-sided, sheet 1", "2", "3", O::Vertical, true, false, 1, 4, {1, 5, 9, 3, 7, 11}},
    {"vertical two-sided, sheet 2", "2", "3", O::Vertical, true, false, 2, 4, {10, 6, 2, 12, 8, 4}},
    {"vertical two-sided, sheet 3", "2", "3", O::Vertical, true, false, 3, 4, {13, 17, 21, 15, 19, 23}},
    {"vertical two-sided, sheet 4", "2", "3", O::Vertical, true, false, 4, 4, {22, 18, 14, 24, 20, 16}},
    {"vertical two-sided cut-and-stack, sheet 1", "2", "3", O::Vertical, true, true, 1, 4, {1, 9, 17, 5, 13, 21}},
    {"vertical two-sided cut-and-stack, sheet 2", "2", "3", O::Vertical, true, true, 2, 4, {18, 10, 2, 22, 14, 6}},
    {"horizontal two-sided, sheet 1", "2", "3", O::Horizontal, true, false, 1, 4, {1, 3, 5, 7, 9, 11}},
    {"horizontal two-sided, sheet 2", "2", "3", O::Horizontal, true, false, 2, 4, {6, 4, 2, 12, 10, 8}},
    {"horizontal two-sided cut-and-stack, sheet 1", "2", "3", O::Horizontal, true, true, 1, 4, {1, 5, 9, 13, 17, 21}},
    {"horizontal two-sided cut-and-stack, sheet 2", "2", "3", O::Horizontal, true, true, 2, 4, {10, 6, 2, 22, 18, 14}},
    {"repeat, sheet 1", "2", "3", O::Repeat, false, false, 1, 14, {1, 1, 1, 1, 1, 1}},
    {"repeat, sheet 2", "2", "3", O::Repeat, false, false, 2, 14, {2, 2, 2, 2, 2, 2}},
    {"repeat two-sided, sheet 5: the side plays no part", "2", "3", O::Repeat, true, true, 5, 14, {5, 5, 5, 5, 5, 5}},

    // A single slot holds row k on sheet k, whatever the order.
    {"1 x 1 vertical one-sided", "1", "1", O::Vertical, false, false, 3, 5, {3}},
    {"1 x 1 horizontal one-sided", "1", "1", O::Horizontal, false, false, 4, 5, {4}},
    {"1 x 1 vertical cut-and-stack", "1", "1", O::Vertical, false, true, 3, 5, {3}},
    {"1 x 1 vertical two-sided back", "1", "1", O::Vertical, true, false, 2, 4, {2}},
    {"1 x 1 horizontal two-sided front", "1", "1", O::Horizontal, true, false, 3, 4, {3}},
    {"1 x 1 horizontal two-sided cut-and-stack back", "1", "1", O::Horizontal, true, true, 4, 4, {4}},
    {"1 x 1 repeat", "1", "1", O::Repeat, false, false, 2, 14, {2}},
    {"1 x 1 two-sided back far beyond what a double holds exactly", "1", "1", O::Vertical, true, false,
     kHugeEvenSheet, kHugeEvenSheet, {kHugeEvenSheet}},

    // A back reverses each row of slots: visibly on a single row, not on a
    // single column.
    {"1 x 3 vertical two-sided back", "1", "3", O::Vertical, true, false, 2, 2, {6, 4, 2}},
    {"1 x 3 horizontal two-sided back", "1", "3", O::Horizontal, true, false, 2, 2, {6, 4, 2}},
    {"3 x 1 vertical two-sided back", "3", "1", O::Vertical, true, false, 2, 2, {2, 4, 6}},
    {"3 x 1 horizontal two-sided back", "3", "1", O::Horizontal, true, false, 2, 2, {2, 4, 6}},

    // Cut-and-stack over a single sheet is the plain order of the same flow.
    {"vertical cut-and-stack over one sheet", "2", "3", O::Vertical, false, true, 1, 1, {1, 3, 5, 2, 4, 6}},
    {"horizontal cut-and-stack over one sheet", "2", "3", O::Horizontal, false, true, 1, 1, {1, 2, 3, 4, 5, 6}},

    // The grid fields as typed.
    {"rows typed 2.9 count as 2", "2.9", "3", O::Vertical, false, false, 1, 3, {1, 3, 5, 2, 4, 6}},
    {"rows that read as 0: no slot", "0", "3", O::Vertical, false, false, 1, 3, {}},
    {"columns without a number: no slot", "2", "abc", O::Horizontal, true, false, 2, 4, {}},
    {"negative rows: no slot", "-2", "3", O::Repeat, false, false, 1, 3, {}},
    {"no order: every slot empty", "2", "3", O::None, true, true, 2, 4,
     Slots(6, kEmptySlot)},
};

// Each case is labelled with SCOPED_TRACE so that a mismatch names it, and EXPECT_EQ lets the loop
// carry on through the rest of the table.
TEST(MultiUpSlots, Table) {
  for (const SlotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(multiUpSlots(layoutOf(c), c.sheet, c.sheetCount), c.expected);
  }
}

// Over a whole job every row from 1 to sheets x slots is placed exactly once,
// and in a two-sided job each slot of a back carries the row after the one
// its front carries behind it.
TEST(MultiUpSlots, EveryRowOnceAndBacksBehindFronts) {
  struct Grid { std::int64_t rows, columns; };
  const Grid grids[] = {{2, 3}, {1, 4}, {3, 1}, {3, 4}};
  for (const Grid& g : grids) {
    for (O order : {O::Vertical, O::Horizontal}) {
      for (bool twoSided : {false, true}) {
        for (bool cut : {false, true}) {
          for (std::int64_t sheets : {2, 4, 6}) {
            SCOPED_TRACE(::testing::Message() << g.rows << " x " << g.columns << " order "
                                            << int(order) << " two-sided " << twoSided
                                            << " cut " << cut << " sheets " << sheets);
            // Built directly rather than through readInteger, since the grid sizes here are
            // already numbers.
            const MultiUpLayout layout{g.rows, g.columns, order, twoSided, cut};
            Slots all;
            // Gathers every sheet's slots: for example, a 2 x 3 grid over 4 sheets gives 24
            // values, which must be exactly 1 to 24.
            for (std::int64_t k = 1; k <= sheets; ++k) {
              const Slots sheet = multiUpSlots(layout, k, sheets);
              all.insert(all.end(), sheet.begin(), sheet.end());
              // Only even sheets are backs; every sheet count here is even, so each back has the
              // front before it.
              if (!twoSided || k % 2 == 1) continue;
              const Slots front = multiUpSlots(layout, k - 1, sheets);
              for (std::int64_t r = 0; r < g.rows; ++r) {
                for (std::int64_t c = 0; c < g.columns; ++c) {
                  // The back slot mirrored from front column c holds the front's row plus one. In
                  // the 2 x 3 vertical table case, front sheet 1 has 9 at row 0, column 2, and
                  // back sheet 2 has 10 at row 0, column 0.
                  EXPECT_EQ(sheet[r * g.columns + (g.columns - 1 - c)],
                            front[r * g.columns + c] + 1);
                }
              }
            }
            // Sorting and then comparing with 1..n proves that no row is repeated, skipped or past
            // the end.
            std::sort(all.begin(), all.end());
            Slots expected(all.size());
            std::iota(expected.begin(), expected.end(), 1);
            EXPECT_EQ(all, expected);
          }
        }
      }
    }
  }
}

TEST(MultiUpSlots, GridTooLargeForAListThrows) {
  // Doubling this in a slot count of most x 2 cannot fit in a signed 64-bit value.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // The slot count itself overflows.
  EXPECT_THROW(multiUpSlots({most, 2, O::Vertical, false, false}, 1, 1), std::length_error);
  // The slot count fits in 64 bits but no list holds that many.
  const std::int64_t half = std::int64_t{1} << 31;
  // 2^31 x 2^31 = 2^62 slots fits in int64 but is more than a vector can hold, so this case
  // reaches the list's size limit rather than the overflow.
  EXPECT_THROW(multiUpSlots({half, half, O::Repeat, false, false}, 1, 1), std::length_error);
}

}  // namespace
}  // namespace plakato
