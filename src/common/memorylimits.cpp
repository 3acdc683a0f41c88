#include "common/memorylimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <limits>

namespace plakato {

namespace {

// A limit of this process, or nullopt when it has none (or it cannot be read).
std::optional<qint64> limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  if (limit.rlim_cur >= rlim_t(std::numeric_limits<qint64>::max())) return std::nullopt;
  return qint64(limit.rlim_cur);
}

std::optional<qint64> machineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return qint64(pages) * qint64(pageSize);
}

}  // namespace

std::optional<MemoryAllowance> processMemoryAllowance() {
  std::optional<MemoryAllowance> least;
  const auto consider = [&least](std::optional<qint64> bytes, MemoryAllowance::Bound bound) {
    if (bytes && (!least || *bytes < least->bytes)) least = MemoryAllowance{*bytes, bound};
  };
  consider(machineMemory(), MemoryAllowance::Bound::Machine);
  consider(limitOf(RLIMIT_DATA), MemoryAllowance::Bound::Data);
  consider(limitOf(RLIMIT_AS), MemoryAllowance::Bound::AddressSpace);
  return least;
}

}  // namespace plakato
