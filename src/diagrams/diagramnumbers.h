#pragma once
// Whole-number arithmetic the diagrams share: counts that never overflow and
// never come from an undefined conversion.

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/numbers.h"  // saturatingProduct

namespace plakato::diagrams {

// value rounded down to a whole number, held within the 64-bit range; 0 for
// NaN.
inline std::int64_t floorToWhole(double value) {
  if (std::isnan(value)) return 0;
  const double floored = std::floor(value);
  if (floored >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (floored <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(floored);
}

// a length in mm that a diagram can be drawn to: finite and above 0.
inline bool isDrawableLength(double mm) { return std::isfinite(mm) && mm > 0; }

}  // namespace plakato::diagrams
