// The memory the process may have: the least of its address-space limit, its
// data limit and the machine's memory, with the bound that set it. The
// limits are lowered in this process and put back.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "common/memorylimits.h"

using namespace plakato;

namespace {

// Sets the soft limit of a resource for the scope, then puts the old one back.
class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
    getrlimit(resource_, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    ok_ = setrlimit(resource_, &lowered) == 0;
  }
  ~ScopedLimit() { setrlimit(resource_, &saved_); }
  bool ok() const { return ok_; }

 private:
  int resource_;
  rlimit saved_{};
  bool ok_ = false;
};

bool unlimited(int resource) {
  rlimit limit{};
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

}  // namespace

TEST(ProcessMemoryAllowance, TheLeastOfTheLimitsAndTheMachine) {
  if (!unlimited(RLIMIT_AS) || !unlimited(RLIMIT_DATA)) GTEST_SKIP() << "this process runs under a memory limit already";
  const qint64 machine = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  ASSERT_GT(machine, qint64(4) << 30);

  std::optional<MemoryAllowance> allowance = processMemoryAllowance();
  ASSERT_TRUE(allowance);
  EXPECT_EQ(allowance->bytes, machine);
  EXPECT_EQ(allowance->bound, MemoryAllowance::Bound::Machine);

  {
    // Far above what this process holds, below the machine's memory.
    ScopedLimit data(RLIMIT_DATA, rlim_t(machine / 2));
    ASSERT_TRUE(data.ok());
    allowance = processMemoryAllowance();
    ASSERT_TRUE(allowance);
    EXPECT_EQ(allowance->bytes, machine / 2);
    EXPECT_EQ(allowance->bound, MemoryAllowance::Bound::Data);
    {
      ScopedLimit addressSpace(RLIMIT_AS, rlim_t(machine / 3));
      ASSERT_TRUE(addressSpace.ok());
      allowance = processMemoryAllowance();
      ASSERT_TRUE(allowance);
      EXPECT_EQ(allowance->bytes, machine / 3);
      EXPECT_EQ(allowance->bound, MemoryAllowance::Bound::AddressSpace);
    }
    // A limit above the machine's memory bounds nothing.
    ScopedLimit addressSpace(RLIMIT_AS, rlim_t(machine * 2));
    ASSERT_TRUE(addressSpace.ok());
    allowance = processMemoryAllowance();
    ASSERT_TRUE(allowance);
    EXPECT_EQ(allowance->bound, MemoryAllowance::Bound::Data);
  }
  allowance = processMemoryAllowance();
  ASSERT_TRUE(allowance);
  EXPECT_EQ(allowance->bound, MemoryAllowance::Bound::Machine);
}
