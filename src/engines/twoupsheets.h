#pragma once
// The number of sheets of a two-up job ("2面付" tab): the pages of the
// document the two-up engines make, which the two-up sheet diagram shows as
// the job's total. For 2面付 it is also the offset P by which the second run
// of rows starts: sheet i + 1 (i from 0) pairs rows i and P + i.

#include <cstdint>

#include "common/settingchoices.h"

namespace plakato {

// The kind is the job's TwoUpKind (common/settingchoices.h); a kind popup with
// no row chosen counts as 2面付.

// The sheet count for `rows` rows of the file list:
//  - 2丁付, either side: rows, one sheet per row (0 for an empty list); a
//    two-sided job with an odd count ends on a front without its back;
//  - 2面付, one-sided: half the rows rounded up, at least 1;
//  - 2面付, two-sided: twice a quarter of the rows rounded up, at least 2
//    (a front and its back, each pairing two rows).
std::int64_t twoUpSheetCount(std::int64_t rows, TwoUpKind kind, bool twoSided);

}  // namespace plakato
