// The memory allocator of the program and of the benchmarks that measure it:
// the C library's, with its options set here. Nothing else in the program
// knows of it.
//
// A run holds hundreds of thousands of small objects (the PDF objects qpdf
// parses of its sources and makes for the output), most of them made once
// and touched once: the system's cost of handing out fresh memory page by
// page weighs more than any work done on it (with the allocator's defaults
// about half of the processor time of an imposition goes to first touches of
// 4 KB pages). So the allocator asks for its memory in transparent huge
// pages where the system gives them on request, 2 MB at a time
// (glibc.malloc.hugetlb=1), grows its heap 64 MB at a time, gives memory
// back only past 256 MB free at its top, and maps apart only blocks of 32 MB
// and more: bench/impose.sh's processor time is then within some 10 % of
// jemalloc's with huge pages (its user time the same), against 1.8 times
// with the defaults.
//
// jemalloc (5.3, Debian 12's) was the allocator before: under an address-
// space limit a thread's first allocation, once the limit is reached,
// dereferences a null arena or thread cache and ends the program on SIGSEGV,
// whatever its options but a thread cache turned off
// (which costs 1.5 times the processor time); and it never gives address
// space back, so that no thread can start after a failed allocation. The C
// library's allocator fails every allocation by returning null, and gives
// the space back. Figures: docs/architecture.md, the row of plakato_allocator.
//
// These options can only be read from the environment (GLIBC_TUNABLES) when
// the program starts (allocatoroptions.h). The launcher puts them there; a
// program file started without them (run directly, or a benchmark) starts
// itself again with them, in the same process, before anything of its own
// has run, which costs it a second loading of its libraries.

#include <unistd.h>

#include <string>

#include "allocatoroptions.h"

namespace {

// Run by the C library before main with the program's arguments.
__attribute__((constructor)) void startWithAllocatorOptions(int, char** argv, char**) {
  if (!argv || !argv[0] || !plakato::allocator::putOptionsInEnvironment()) return;
  // The program's own file, by its name: the process keeps its name.
  const std::string self = plakato::allocator::ownFile();
  if (self.empty()) return;
  execv(self.c_str(), argv);
  // Not started again: the program runs with the defaults.
}

}  // namespace
