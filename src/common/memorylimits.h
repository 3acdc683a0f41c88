#pragma once
// The memory this process may have: the least of its address-space limit
// (RLIMIT_AS, what `ulimit -v` and `prlimit --as` set), its data limit
// (RLIMIT_DATA) and the machine's memory. What a run may ask for is set
// against it before the run starts (run/runcontrol.h).

#include <QtGlobal>
#include <optional>

namespace plakato {

struct MemoryAllowance {
  enum class Bound { AddressSpace, Data, Machine };
  qint64 bytes = 0;
  Bound bound = Bound::Machine;  // which of the three is the least
};

// The least of the three for this process, read now; nullopt when none of
// them can be read (no limit set and the machine's memory unknown).
std::optional<MemoryAllowance> processMemoryAllowance();

}  // namespace plakato
