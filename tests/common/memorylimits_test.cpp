// What is left of the memory the process may have: the least of what is
// left under its address-space limit and its data limit once what it holds
// is taken off, and of the machine's available memory, with the bound that
// set it. The limits are lowered in this process and put back.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>

#include "common/memorylimits.h"
#include "support/qtprinters.h"

using namespace plakato;

namespace plakato {
void PrintTo(const MemoryAllowance& a, std::ostream* os) {
  *os << "{" << a.bytes << " left of bound " << int(a.bound) << ", limit " << a.limit << ", held " << a.held << "}";
}
}  // namespace plakato

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kGiB = qint64(1) << 30;
using Bound = MemoryAllowance::Bound;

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

QByteArray procFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(MemoryLeft, TheLeastOfWhatIsLeftUnderEachBound) {
  struct Case {
    const char* label;
    MemoryFigures figures;
    std::optional<MemoryAllowance> left;
  };
  const Case cases[] = {
      {"nothing known", {}, std::nullopt},
      {"no limit: the machine's available memory",
       {std::nullopt, std::nullopt, 1 * kGiB, 900 * kMiB, 12 * kGiB},
       MemoryAllowance{12 * kGiB, Bound::Machine, 12 * kGiB, 0}},
      // The case of two 50,000-page copies listed: 1.5 GB held of 2.5.
      {"address space, less what is held",
       {qint64(2.5 * double(kGiB)), std::nullopt, qint64(1.5 * double(kGiB)), 1300 * kMiB, 12 * kGiB},
       MemoryAllowance{1 * kGiB, Bound::AddressSpace, qint64(2.5 * double(kGiB)), qint64(1.5 * double(kGiB))}},
      {"data, less the data segment",
       {3 * kGiB, 2 * kGiB, 1 * kGiB, 1800 * kMiB, 12 * kGiB},
       MemoryAllowance{2 * kGiB - 1800 * kMiB, Bound::Data, 2 * kGiB, 1800 * kMiB}},
      {"the machine below both limits",
       {8 * kGiB, 8 * kGiB, 1 * kGiB, 1 * kGiB, 700 * kMiB},
       MemoryAllowance{700 * kMiB, Bound::Machine, 700 * kMiB, 0}},
      {"more held than the limit: nothing left",
       {1 * kGiB, std::nullopt, 1200 * kMiB, 1000 * kMiB, 12 * kGiB},
       MemoryAllowance{0, Bound::AddressSpace, 1 * kGiB, 1 * kGiB}},
      {"what is held unknown: the whole limit",
       {2 * kGiB, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       MemoryAllowance{2 * kGiB, Bound::AddressSpace, 2 * kGiB, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memoryLeft(c.figures), c.left) << c.label;
  }
}

TEST(MemoryLeft, ProcFieldsAreReadInBytes) {
  const QByteArray status =
      "Name:\tplakato\nVmPeak:\t 1734152 kB\nVmSize:\t 1430636 kB\nVmData:\t  992472 kB\nThreads:\t5\n"
      "VmOdd:\t12 MB\nVmBad:\tmany kB\n";
  EXPECT_EQ(procFieldBytes(status, "VmSize"), qint64(1430636) * 1024);
  EXPECT_EQ(procFieldBytes(status, "VmData"), qint64(992472) * 1024);
  EXPECT_EQ(procFieldBytes("MemTotal:       24682084 kB\nMemAvailable:   14349200 kB\n", "MemAvailable"),
            qint64(14349200) * 1024);
  EXPECT_EQ(procFieldBytes(status, "Threads"), std::nullopt);  // no unit
  EXPECT_EQ(procFieldBytes(status, "VmOdd"), std::nullopt);
  EXPECT_EQ(procFieldBytes(status, "VmBad"), std::nullopt);
  EXPECT_EQ(procFieldBytes(status, "VmSwap"), std::nullopt);
  EXPECT_EQ(procFieldBytes(status, "Vm"), std::nullopt);  // a field's name whole
}

// This process's figures: what it holds as /proc tells it, the machine's
// available memory, and its limits once they are set.
TEST(ProcessMemoryAllowance, WhatIsLeftOfThisProcesssLimits) {
  if (!unlimited(RLIMIT_AS) || !unlimited(RLIMIT_DATA)) GTEST_SKIP() << "this process runs under a memory limit already";
  MemoryFigures figures = processMemoryFigures();
  EXPECT_FALSE(figures.addressSpaceLimit);
  EXPECT_FALSE(figures.dataLimit);
  ASSERT_TRUE(figures.addressSpaceHeld && figures.dataHeld && figures.machineAvailable);
  // Near what /proc says now (the process moves a little meanwhile).
  const std::optional<qint64> size = procFieldBytes(procFile("/proc/self/status"), "VmSize");
  ASSERT_TRUE(size);
  EXPECT_NEAR(double(*figures.addressSpaceHeld), double(*size), double(64 * kMiB));
  EXPECT_GT(*figures.dataHeld, 0);
  EXPECT_LE(*figures.dataHeld, *figures.addressSpaceHeld);
  const std::optional<qint64> total = procFieldBytes(procFile("/proc/meminfo"), "MemTotal");
  ASSERT_TRUE(total);
  EXPECT_GT(*figures.machineAvailable, 0);
  EXPECT_LE(*figures.machineAvailable, *total);

  std::optional<MemoryAllowance> allowance = processMemoryAllowance();
  ASSERT_TRUE(allowance);
  EXPECT_EQ(allowance->bound, Bound::Machine);

  // Limits some way above what is held, below the machine's available memory.
  const qint64 room = std::min<qint64>(*figures.machineAvailable / 4, 512 * kMiB);
  {
    ScopedLimit data(RLIMIT_DATA, rlim_t(*figures.dataHeld + 2 * room));
    ASSERT_TRUE(data.ok());
    allowance = processMemoryAllowance();
    ASSERT_TRUE(allowance);
    EXPECT_EQ(allowance->bound, Bound::Data);
    EXPECT_EQ(allowance->limit, *figures.dataHeld + 2 * room);
    EXPECT_NEAR(double(allowance->held), double(*figures.dataHeld), double(64 * kMiB));
    EXPECT_EQ(allowance->bytes, allowance->limit - allowance->held);
    {
      ScopedLimit addressSpace(RLIMIT_AS, rlim_t(*figures.addressSpaceHeld + room));
      ASSERT_TRUE(addressSpace.ok());
      allowance = processMemoryAllowance();
      ASSERT_TRUE(allowance);
      EXPECT_EQ(allowance->bound, Bound::AddressSpace);
      EXPECT_EQ(allowance->limit, *figures.addressSpaceHeld + room);
      EXPECT_NEAR(double(allowance->bytes), double(room), double(64 * kMiB));
    }
  }
  allowance = processMemoryAllowance();
  ASSERT_TRUE(allowance);
  EXPECT_EQ(allowance->bound, Bound::Machine);
}
