#pragma once
// The number of sheets of a two-up job ("2面付" tab). The two-up sheet diagram
// shows it as the job's total; for 2面付 it is also the offset P by which the
// second run of rows starts: sheet i + 1 (i from 0) pairs rows i and P + i.

#include <cstdint>

#include "common/settingchoices.h"

namespace plakato {

// The kind is the job's TwoUpKind (common/settingchoices.h); a kind popup with
// no row chosen counts as 2面付.

// The sheet count for `rows` rows of the file list:
//  - 2丁付, one-sided: rows, at least 1;
//  - 2丁付, two-sided: rows raised to the next even number, at least 2;
//  - 2面付, one-sided: half the rows rounded up, at least 1;
//  - 2面付, two-sided: twice a quarter of the rows rounded up, at least 2
//    (a front and its back, each pairing two rows).
std::int64_t twoUpSheetCount(std::int64_t rows, TwoUpKind kind, bool twoSided);

}  // namespace plakato
