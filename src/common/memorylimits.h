#pragma once
// The memory this process may still take: the least of what is left under
// its address-space limit (RLIMIT_AS, what `ulimit -v` and `prlimit --as`
// set: the limit less the address space it holds), under its data limit
// (RLIMIT_DATA: the limit less its data segment), under the memory limit of
// its control group (cgroup: systemd's MemoryMax, `docker run -m`; the limit
// less what the group uses, for its own group and each group above it) and
// of the machine's available memory. What a run may ask for is set against
// it before the run starts (run/runcontrol.h): the program itself, its
// windows and the rows it has listed hold a good part of a limit before any
// run.

#include <QString>
#include <QtGlobal>
#include <optional>

class QByteArray;

namespace plakato {

struct MemoryAllowance {
  enum class Bound { AddressSpace, Data, ControlGroup, Machine };
  qint64 bytes = 0;              // what is left, never below 0
  Bound bound = Bound::Machine;  // which of them is the least
  // For a limit of the process or of its control group: the limit, and
  // what the process (the group) held of it (bytes is limit - held). For the
  // machine: its available memory, held 0.
  qint64 limit = 0;
  qint64 held = 0;
  friend bool operator==(const MemoryAllowance&, const MemoryAllowance&) = default;
};

// A memory limit and what is held against it, each nothing when unknown.
struct HeldLimit {
  std::optional<qint64> limit;  // nothing: none set
  std::optional<qint64> held;
  friend bool operator==(const HeldLimit&, const HeldLimit&) = default;
};

// The limits of the process (nothing: none set) and what it holds against
// them, with the machine's available memory, each nothing when unknown.
struct MemoryFigures {
  std::optional<qint64> addressSpaceLimit;
  std::optional<qint64> dataLimit;
  std::optional<qint64> addressSpaceHeld;  // /proc/self/status VmSize
  std::optional<qint64> dataHeld;          // /proc/self/status VmData: what RLIMIT_DATA counts
  std::optional<qint64> machineAvailable;  // /proc/meminfo MemAvailable
  // The limit of the control group that leaves the least (the process's
  // own or one above it) and what that group holds of it; no limit when
  // none of them has one (controlGroupLimit()).
  HeldLimit controlGroup = {};
};

// The least of what is left under each limit that is set (what is held
// against it taken as 0 when unknown) and of the machine's available
// memory; nothing when no figure bounds it.
std::optional<MemoryAllowance> memoryLeft(const MemoryFigures& figures);

// Where the figures are read from: the system's own places, or a tree a
// test makes in their image.
struct MemoryFigureRoots {
  QString proc = QStringLiteral("/proc");           // self/status, self/cgroup, meminfo
  QString controlGroups = QStringLiteral("/sys/fs/cgroup");
};

// The figures of this process and machine, read now: the limits of this
// process, and the rest from the files under roots.
MemoryFigures processMemoryFigures(const MemoryFigureRoots& roots = {});

// The memory limit of the control groups of this process as the files under
// roots give them (the cgroup file system, controlGroupsRoot, as
// /proc/self/cgroup names the process's groups): of its own group and of
// every group above it up to the root, the one that leaves the least, with
// what that group holds of it.
//   cgroup v2 (the line "0::<path>"): memory.max ("max": no limit) less
//   memory.current, in <root>/<path> and each folder above it;
//   cgroup v1 (a line whose controllers include "memory"): memory.limit_in_bytes
//   (a value of 2^62 or more is the kernel's "no limit") less
//   memory.usage_in_bytes, in <root>/memory/<path> and each folder above it
//   (a container sees its own group at <root>/memory itself).
// What a group holds leaves out the files it read that the kernel takes
// back first when the group nears its limit (memory.stat: inactive_file,
// v1 total_inactive_file): a group that has read more than its limit
// of files is full of them, and still has room.
// A v1 memory line is used when there is one (the hybrid layout mounts v2
// without the memory controller). A group whose files cannot be read, or
// read as no number, sets no limit; no limit at all when no group has one.
HeldLimit controlGroupLimit(const MemoryFigureRoots& roots = {});

// memoryLeft(processMemoryFigures()).
std::optional<MemoryAllowance> processMemoryAllowance();

// The number of kB a line "<field>: <number> kB" of a /proc file's text
// gives, in bytes; nothing when the text has no such line.
std::optional<qint64> procFieldBytes(const QByteArray& text, const char* field);

}  // namespace plakato
