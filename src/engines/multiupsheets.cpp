#include "engines/multiupsheets.h"

#include <limits>

namespace plakato {

namespace {

// a × b, or the largest count when the product does not fit: a grid that
// large holds any list.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<std::int64_t>::max();
  return product;
}

}  // namespace

std::int64_t multiUpSheetCount(const MultiUpLayout& layout, std::int64_t listCount) {
  if (layout.rows < 1 || layout.columns < 1 || listCount < 1) return 0;
  switch (layout.order) {
    case MultiUpOrder::None: return 0;
    case MultiUpOrder::Repeat: return listCount;
    case MultiUpOrder::Vertical:
    case MultiUpOrder::Horizontal: break;
  }
  const std::int64_t slots = saturatingProduct(layout.rows, layout.columns);
  if (!layout.twoSided) return (listCount - 1) / slots + 1;
  const std::int64_t pair = saturatingProduct(slots, 2);
  const std::int64_t left = listCount % pair;
  return 2 * (listCount / pair) + (left == 0 ? 0 : left == 1 ? 1 : 2);
}

}  // namespace plakato
