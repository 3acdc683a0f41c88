// The memory set aside at start for what must be done once memory has run
// out: it is held as address space, and the first C++ allocation that fails
// gives it back and still fails, so that the failure's own work finds room;
// a later allocation of that size then succeeds.

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <new>

#include "common/memorylimits.h"
#include "common/memoryreserve.h"
#include "support/memorylimit.h"

namespace plakato {
namespace {

constexpr qint64 kMiB = qint64(1) << 20;

qint64 addressSpaceHeld() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  return procFieldBytes(status.readAll(), "VmSize").value_or(-1);
}

// Allocates bytes with the C++ allocator: 0 when it could, 1 when the
// allocation failed.
int allocate(qint64 bytes) {
  try {
    std::unique_ptr<char[]> block(new char[size_t(bytes)]);
    // The block is seen to be used: the compiler may not leave it out.
    asm volatile("" : : "r"(block.get()) : "memory");
    return 0;
  } catch (const std::bad_alloc&) {
    return 1;
  }
}

TEST(MemoryReserve, IsHeldAsAddressSpaceUntilReleased) {
  releaseMemoryReserve();
  const qint64 before = addressSpaceHeld();
  ASSERT_TRUE(setMemoryReserveAside(64 * kMiB));
  EXPECT_TRUE(memoryReserveHeld());
  EXPECT_NEAR(double(addressSpaceHeld() - before), double(64 * kMiB), double(4 * kMiB));
  EXPECT_TRUE(setMemoryReserveAside(64 * kMiB));  // held already: nothing more
  EXPECT_NEAR(double(addressSpaceHeld() - before), double(64 * kMiB), double(4 * kMiB));
  EXPECT_TRUE(releaseMemoryReserve());
  EXPECT_FALSE(memoryReserveHeld());
  EXPECT_FALSE(releaseMemoryReserve());  // once
  EXPECT_NEAR(double(addressSpaceHeld()), double(before), double(4 * kMiB));
}

// Under an address-space limit 16 MB above what the process holds: 32 MB
// cannot be had; that failure gives the 64 MB reserve back and still fails;
// the next 32 MB then fit. Without a reserve the second try fails as well.
TEST(MemoryReserve, TheFirstFailedAllocationGivesItBackAndStillFails) {
  const struct {
    const char* label;
    bool reserve;
    int expected;  // the two tries' outcomes, as digits: 1 failed, 0 allocated
  } cases[] = {
      {"with the reserve", true, 10},
      {"without", false, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    releaseMemoryReserve();
    if (c.reserve) {
      ASSERT_TRUE(setMemoryReserveAside(64 * kMiB));
    }
    const int outcome = testing::runWithMemoryHeadroom(16 * kMiB, [] {
      const int first = allocate(32 * kMiB);
      const bool heldAfter = memoryReserveHeld();
      const int second = allocate(32 * kMiB);
      return heldAfter ? 99 : first * 10 + second;
    });
    EXPECT_EQ(outcome, c.expected);
  }
  releaseMemoryReserve();
}

}  // namespace
}  // namespace plakato
