#include "common/memoryreserve.h"

#include <sys/mman.h>

#include <atomic>
#include <new>

namespace plakato {

namespace {

struct Reserve {
  void* address;
  std::size_t bytes;
};

// The reserve held, null when none. Taken by exchange, so that it is given
// back once however many threads fail at the same moment; its description
// is made with it, and releasing it allocates nothing.
std::atomic<Reserve*> held{nullptr};

// The C++ allocator found no memory: the reserve goes back to the system,
// and the allocation that failed fails (std::bad_alloc), so that the work
// which ran short ends and leaves the room to what its failure must do.
void allocationFailed() {
  releaseMemoryReserve();
  throw std::bad_alloc();
}

}  // namespace

bool setMemoryReserveAside(std::size_t bytes) {
  std::set_new_handler(&allocationFailed);
  if (held.load()) return true;
  // Mapped, not allocated: never touched, it takes no memory of the machine,
  // only of the process's limits, and unmapping gives the range back at once.
  void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (address == MAP_FAILED) return false;
  auto* reserve = new (std::nothrow) Reserve{address, bytes};
  if (!reserve) {
    ::munmap(address, bytes);
    return false;
  }
  held.store(reserve);
  return true;
}

bool releaseMemoryReserve() {
  Reserve* reserve = held.exchange(nullptr);
  if (!reserve) return false;
  ::munmap(reserve->address, reserve->bytes);
  delete reserve;
  return true;
}

bool memoryReserveHeld() { return held.load() != nullptr; }

}  // namespace plakato
