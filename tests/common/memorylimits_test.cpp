// What is left of the memory the process may have: the least of what is
// left under its address-space limit and its data limit once what it holds
// is taken off, under its control group's limit once what the group holds
// is, and of the machine's available memory, with the bound that set it.
// The limits are lowered in this process and put back; the control groups
// are read from trees made in the image of /proc and /sys/fs/cgroup.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>

#include "common/memorylimits.h"
#include "support/fixtures.h"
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

// Files under a root, each "path" -> text; a text of nullptr makes a
// folder in the file's place, which cannot be read as one.
using Tree = std::vector<std::pair<const char*, const char*>>;

void writeTree(const QString& root, const Tree& tree) {
  for (const auto& [path, text] : tree) {
    const QString file = root + u'/' + QString::fromUtf8(path);
    QDir().mkpath(text ? QFileInfo(file).path() : file);
    if (!text) continue;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path;
    out.write(text);
  }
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
      // A container of 4 GB on a machine of plenty, which sees the machine's
      // available memory.
      {"the control group below the machine",
       {std::nullopt, std::nullopt, 1 * kGiB, 900 * kMiB, 12 * kGiB, HeldLimit{4 * kGiB, 3 * kGiB}},
       MemoryAllowance{1 * kGiB, Bound::ControlGroup, 4 * kGiB, 3 * kGiB}},
      {"an address-space limit below the control group",
       {2 * kGiB, std::nullopt, 1500 * kMiB, 900 * kMiB, 12 * kGiB, HeldLimit{4 * kGiB, 3 * kGiB}},
       MemoryAllowance{548 * kMiB, Bound::AddressSpace, 2 * kGiB, 1500 * kMiB}},
      {"a control group without a limit",
       {std::nullopt, std::nullopt, 1 * kGiB, 900 * kMiB, 12 * kGiB, HeldLimit{std::nullopt, 3 * kGiB}},
       MemoryAllowance{12 * kGiB, Bound::Machine, 12 * kGiB, 0}},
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

// The limit of the process's control groups, read from a tree in the image
// of the cgroup file system and /proc/self/cgroup: v2 and v1, the group's
// own limit or one above it, whichever leaves less, no limit, and files
// that cannot be read.
TEST(ControlGroupLimit, TheGroupOrTheOneAboveItThatLeavesTheLeast) {
  const char* const v2Line = "0::/user.slice/user-1000.slice/session-2.scope\n";
  const char* const v1Lines = "12:pids:/user.slice\n4:memory:/docker/0123abcd\n1:name=systemd:/docker/0123abcd\n0::/\n";
  struct Case {
    const char* label;
    Tree tree;
    HeldLimit expected;
  };
  const Case cases[] = {
      {"v2: the session's own limit",
       {{"proc/self/cgroup", v2Line},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "4294967296\n"},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.current", "1073741824\n"},
        {"cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
        {"cgroup/user.slice/user-1000.slice/memory.current", "3221225472\n"},
        {"cgroup/user.slice/memory.max", "max\n"},
        {"cgroup/user.slice/memory.current", "3221225472\n"}},
       HeldLimit{4 * kGiB, 1 * kGiB}},
      // systemd's MemoryMax on the user's slice: the scope inside has none
      // of its own.
      {"v2: a limit two groups above",
       {{"proc/self/cgroup", v2Line},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "max\n"},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.current", "1073741824\n"},
        {"cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
        {"cgroup/user.slice/user-1000.slice/memory.current", "1610612736\n"},
        {"cgroup/user.slice/memory.max", "2147483648\n"},
        {"cgroup/user.slice/memory.current", "1610612736\n"}},
       HeldLimit{2 * kGiB, 1536 * kMiB}},
      // The group's own limit is the larger, but leaves less: the groups
      // beside it use the one above.
      {"v2: the least left, not the least limit",
       {{"proc/self/cgroup", v2Line},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "3221225472\n"},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.current", "3000000000\n"},
        {"cgroup/user.slice/memory.max", "2147483648\n"},
        {"cgroup/user.slice/memory.current", "1073741824\n"}},
       HeldLimit{3221225472, 3000000000}},
      {"v2: no limit anywhere",
       {{"proc/self/cgroup", v2Line},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "max\n"},
        {"cgroup/user.slice/user-1000.slice/session-2.scope/memory.current", "1073741824\n"},
        {"cgroup/user.slice/memory.max", "max\n"},
        {"cgroup/user.slice/memory.current", "1073741824\n"}},
       HeldLimit{}},
      // A group full of the files it read has the room those take.
      {"v2: the files read are room still",
       {{"proc/self/cgroup", "0::/\n"},
        {"cgroup/memory.max", "2147483648\n"},
        {"cgroup/memory.current", "2147483648\n"},
        {"cgroup/memory.stat", "anon 536870912\nfile 1610612736\nactive_file 536870912\ninactive_file 1073741824\n"}},
       HeldLimit{2 * kGiB, 1 * kGiB}},
      // docker run -m 3g, cgroup v1: /proc names the host's path, the
      // container sees its own group at the root of the memory hierarchy.
      {"v1: a container's limit at the hierarchy's root",
       {{"proc/self/cgroup", v1Lines},
        {"cgroup/memory/memory.limit_in_bytes", "3221225472\n"},
        {"cgroup/memory/memory.usage_in_bytes", "1073741824\n"},
        {"cgroup/memory/memory.stat", "cache 4096\ninactive_file 4096\ntotal_inactive_file 536870912\n"}},
       HeldLimit{3 * kGiB, 512 * kMiB}},
      {"v1: the group's own limit",
       {{"proc/self/cgroup", v1Lines},
        {"cgroup/memory/docker/0123abcd/memory.limit_in_bytes", "1073741824\n"},
        {"cgroup/memory/docker/0123abcd/memory.usage_in_bytes", "268435456\n"},
        {"cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"cgroup/memory/memory.usage_in_bytes", "14507728896\n"}},
       HeldLimit{1 * kGiB, 256 * kMiB}},
      {"v1: the kernel's no limit",
       {{"proc/self/cgroup", v1Lines},
        {"cgroup/memory/docker/0123abcd/memory.limit_in_bytes", "9223372036854771712\n"},
        {"cgroup/memory/docker/0123abcd/memory.usage_in_bytes", "268435456\n"},
        {"cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"cgroup/memory/memory.usage_in_bytes", "14507728896\n"}},
       HeldLimit{}},
      // The hybrid layout: v2 is there too, without the memory controller.
      {"v1 and v2: the memory controller's",
       {{"proc/self/cgroup", v1Lines},
        {"cgroup/memory.max", "1048576\n"},
        {"cgroup/memory.current", "0\n"},
        {"cgroup/memory/memory.limit_in_bytes", "3221225472\n"},
        {"cgroup/memory/memory.usage_in_bytes", "1073741824\n"}},
       HeldLimit{3 * kGiB, 1 * kGiB}},
      // More used than the limit (the kernel is taking memory back): none left.
      {"more held than the limit",
       {{"proc/self/cgroup", "0::/a\n"}, {"cgroup/a/memory.max", "1073741824\n"}, {"cgroup/a/memory.current", "1200000000\n"}},
       HeldLimit{1 * kGiB, 1 * kGiB}},
      {"unreadable: a folder in the limit's place",
       {{"proc/self/cgroup", "0::/a\n"}, {"cgroup/a/memory.max", nullptr}, {"cgroup/a/memory.current", "1\n"}},
       HeldLimit{}},
      {"unreadable: no number",
       {{"proc/self/cgroup", "0::/a\n"}, {"cgroup/a/memory.max", "lots\n"}, {"cgroup/a/memory.current", "1\n"}},
       HeldLimit{}},
      {"unreadable: what is held",
       {{"proc/self/cgroup", "0::/a\n"}, {"cgroup/a/memory.max", "1073741824\n"}, {"cgroup/a/memory.current", "-5\n"}},
       HeldLimit{}},
      {"unreadable: the groups of the process", {{"proc/self/cgroup", nullptr}, {"cgroup/memory.max", "1073741824\n"}},
       HeldLimit{}},
      // A path that climbs out of the tree stays in it.
      {"a path with ..",
       {{"proc/self/cgroup", "0::/../../a\n"},
        {"cgroup/a/memory.max", "1073741824\n"},
        {"cgroup/a/memory.current", "0\n"}},
       HeldLimit{1 * kGiB, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    plakato::testing::FixtureDir dir;
    writeTree(dir.root(), c.tree);
    MemoryFigureRoots roots;
    roots.proc = dir.path(QStringLiteral("proc"));
    roots.controlGroups = dir.path(QStringLiteral("cgroup"));
    EXPECT_EQ(controlGroupLimit(roots), c.expected);
  }
}

// The figures read through roots: /proc's from its tree, the control group's
// from its own; memoryLeft then sets the group's limit against the rest.
TEST(ProcessMemoryFigures, AreReadUnderTheRootsGiven) {
  plakato::testing::FixtureDir dir;
  writeTree(dir.root(), {{"proc/self/status", "Name:\tplakato\nVmSize:\t 1048576 kB\nVmData:\t 524288 kB\n"},
                         {"proc/meminfo", "MemTotal:  33554432 kB\nMemAvailable:  25165824 kB\n"},
                         {"proc/self/cgroup", "0::/job\n"},
                         {"cgroup/job/memory.max", "3221225472\n"},
                         {"cgroup/job/memory.current", "2147483648\n"}});
  MemoryFigureRoots roots;
  roots.proc = dir.path(QStringLiteral("proc"));
  roots.controlGroups = dir.path(QStringLiteral("cgroup"));
  const MemoryFigures figures = processMemoryFigures(roots);
  EXPECT_EQ(figures.addressSpaceHeld, 1 * kGiB);
  EXPECT_EQ(figures.dataHeld, 512 * kMiB);
  EXPECT_EQ(figures.machineAvailable, 24 * kGiB);
  EXPECT_EQ(figures.controlGroup, (HeldLimit{3 * kGiB, 2 * kGiB}));
  if (!unlimited(RLIMIT_AS) || !unlimited(RLIMIT_DATA)) return;  // a limit of this process may be the least
  EXPECT_EQ(memoryLeft(figures), (MemoryAllowance{1 * kGiB, Bound::ControlGroup, 3 * kGiB, 2 * kGiB}));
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

  // Without limits of its own, the machine bounds it, or the control group
  // it runs in when that leaves less.
  const bool groupBound = figures.controlGroup.limit &&
                          *figures.controlGroup.limit - figures.controlGroup.held.value_or(0) < *figures.machineAvailable;
  const Bound unlimitedBound = groupBound ? Bound::ControlGroup : Bound::Machine;
  const qint64 available = groupBound ? *figures.controlGroup.limit - figures.controlGroup.held.value_or(0)
                                      : *figures.machineAvailable;
  std::optional<MemoryAllowance> allowance = processMemoryAllowance();
  ASSERT_TRUE(allowance);
  EXPECT_EQ(allowance->bound, unlimitedBound);

  // Limits some way above what is held, below the memory available.
  const qint64 room = std::min<qint64>(available / 4, 512 * kMiB);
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
  EXPECT_EQ(allowance->bound, unlimitedBound);
}
