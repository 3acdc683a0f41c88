#pragma once
// The memory this process may still take: the least of what is left under
// its address-space limit (RLIMIT_AS, what `ulimit -v` and `prlimit --as`
// set: the limit less the address space it holds), under its data limit
// (RLIMIT_DATA: the limit less its data segment) and of the machine's
// available memory. What a run may ask for is set against it before the run
// starts (run/runcontrol.h): the program itself, its windows and the rows it
// has listed hold a good part of a limit before any run.

#include <QtGlobal>
#include <optional>

namespace plakato {

struct MemoryAllowance {
  enum class Bound { AddressSpace, Data, Machine };
  qint64 bytes = 0;              // what is left, never below 0
  Bound bound = Bound::Machine;  // which of the three is the least
  // For a limit of the process: the limit, and what the process held of it
  // (bytes is limit - held). For the machine: its available memory, held 0.
  qint64 limit = 0;
  qint64 held = 0;
  friend bool operator==(const MemoryAllowance&, const MemoryAllowance&) = default;
};

// The limits of the process (nothing: none set) and what it holds against
// them, with the machine's available memory, each nothing when unknown.
struct MemoryFigures {
  std::optional<qint64> addressSpaceLimit;
  std::optional<qint64> dataLimit;
  std::optional<qint64> addressSpaceHeld;  // /proc/self/status VmSize
  std::optional<qint64> dataHeld;          // /proc/self/status VmData: what RLIMIT_DATA counts
  std::optional<qint64> machineAvailable;  // /proc/meminfo MemAvailable
};

// The least of what is left under each limit that is set (what the process
// holds against it taken as 0 when unknown) and of the machine's available
// memory; nothing when no figure bounds it.
std::optional<MemoryAllowance> memoryLeft(const MemoryFigures& figures);

// The figures of this process and machine, read now.
MemoryFigures processMemoryFigures();

// memoryLeft(processMemoryFigures()).
std::optional<MemoryAllowance> processMemoryAllowance();

// The number of kB a line "<field>: <number> kB" of a /proc file's text
// gives, in bytes; nothing when the text has no such line.
std::optional<qint64> procFieldBytes(const QByteArray& text, const char* field);

}  // namespace plakato
