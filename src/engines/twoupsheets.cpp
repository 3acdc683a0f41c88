/*
 * Counts a two-up job's sheets from its rows, kind and sidedness.
 */
#include "engines/twoupsheets.h"

namespace plakato {

std::int64_t twoUpSheetCount(std::int64_t rows, TwoUpKind kind, bool twoSided) {
  if (kind == TwoUpKind::SamePage) return rows;
  if (!twoSided) return rows < 2 ? 1 : rows / 2 + rows % 2;
  // Five rows: 2 × (1 + 1) = 4 sheets.
  return rows < 4 ? 2 : 2 * (rows / 4 + (rows % 4 > 0 ? 1 : 0));
}

}  // namespace plakato
