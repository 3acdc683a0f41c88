#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engines/twoupsheets.h"

namespace plakato {
namespace {

struct SheetCountCase {
  std::int64_t rows;
  std::int64_t samePageOneSided;       // 2丁付 片面
  std::int64_t samePageTwoSided;       // 2丁付 両面
  std::int64_t differentOneSided;      // 2面付 片面
  std::int64_t differentTwoSided;      // 2面付 両面
};

// 2丁付 makes one sheet a row on either side, the document the run makes: a
// two-sided list of an odd count ends on a front without its back, and an
// empty list has no sheet.
TEST(TwoUpSheetCount, Table) {
  const SheetCountCase cases[] = {
      {0, 0, 0, 1, 2}, {1, 1, 1, 1, 2}, {2, 2, 2, 1, 2}, {3, 3, 3, 2, 2}, {4, 4, 4, 2, 2},
      {5, 5, 5, 3, 4}, {6, 6, 6, 3, 4}, {7, 7, 7, 4, 4}, {8, 8, 8, 4, 4}, {9, 9, 9, 5, 6},
  };
  for (const SheetCountCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows");
    EXPECT_EQ(twoUpSheetCount(c.rows, TwoUpKind::SamePage, false), c.samePageOneSided);
    EXPECT_EQ(twoUpSheetCount(c.rows, TwoUpKind::SamePage, true), c.samePageTwoSided);
    EXPECT_EQ(twoUpSheetCount(c.rows, TwoUpKind::DifferentPages, false), c.differentOneSided);
    EXPECT_EQ(twoUpSheetCount(c.rows, TwoUpKind::DifferentPages, true), c.differentTwoSided);
  }
}

// 2面付 pairs rows i and P + i on sheet i + 1: with P sheets every row of the
// list finds a half (2P >= N), no sheet (no front and back, two-sided) is made
// that no row needs, and a two-sided job ends on a back.
TEST(TwoUpSheetCount, DifferentPagesPlaceEveryRow) {
  for (std::int64_t rows = 0; rows <= 200; ++rows) {
    SCOPED_TRACE(::testing::Message() << rows << " rows");
    const std::int64_t oneSided = twoUpSheetCount(rows, TwoUpKind::DifferentPages, false);
    EXPECT_GE(2 * oneSided, rows);
    EXPECT_LT(2 * (oneSided - 1), std::max<std::int64_t>(rows, 1));

    const std::int64_t twoSided = twoUpSheetCount(rows, TwoUpKind::DifferentPages, true);
    EXPECT_EQ(twoSided % 2, 0);
    EXPECT_GE(2 * twoSided, rows);
    EXPECT_LT(2 * (twoSided - 2), std::max<std::int64_t>(rows, 1));
  }
}

}  // namespace
}  // namespace plakato
