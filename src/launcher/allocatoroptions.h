#pragma once
// The options the program's allocator (the C library's) runs with, and the
// one way they reach it: the environment (GLIBC_TUNABLES), which the C
// library reads when a program starts and never later. The program's
// launcher (launcher.cpp, build/plakato) puts them there before it executes
// the program; the program itself never starts itself again to take them, so
// that the program file run directly (under a memory checker, say) stays the
// process that was started, with the C library's defaults. The options are in
// src/launcher/allocator-options, one line, which CMake and the benchmark
// scripts read.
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
// and more. jemalloc (5.3, Debian 12's) was the allocator before: under an
// address-space limit a thread's first allocation, once the limit is
// reached, dereferences a null arena or thread cache and ends the program on
// SIGSEGV, and it never gives address space back, so that no thread can
// start after a failed allocation. The C library's allocator fails every
// allocation by returning null, and gives the space back. Figures:
// docs/architecture.md, the row of plakato_allocatoroptions.
//
// The options are the program's alone: the processes it starts (Ghostscript,
// osascript, whatever a library starts for it) run with the user's own
// environment. The launcher keeps the user's GLIBC_TUNABLES in
// kUserTunables (unset when the user had none), and the program puts it back
// first thing in main (restoreUserEnvironment()).
//
// Only the C and C++ standard libraries: the launcher includes nothing of
// the program's.

#include <string>

namespace plakato::allocator {

// Marks an environment that holds the options already (also when the
// environment named options of its own, which come after ours and win).
inline constexpr const char* kStartedWithOptions = "PLAKATO_MALLOC_TUNED";
// The user's own GLIBC_TUNABLES, as the launcher found it; unset in a marked
// environment when the user had none.
inline constexpr const char* kUserTunables = "PLAKATO_USER_GLIBC_TUNABLES";

// The launcher: puts the options into this process's environment, before
// any options already there, keeps the user's own (kUserTunables) and marks
// it; false when the environment is marked already or cannot take them.
bool putOptionsInEnvironment();

// The program, first thing in main, before any thread starts: gives this
// process's environment back the user's own GLIBC_TUNABLES, or none, and
// takes the launcher's marks out of it, so that every process it starts
// inherits the user's environment. The running program keeps its options:
// the C library read them when it started. Nothing changes in an environment
// that is not marked (the program run directly: it is the user's).
void restoreUserEnvironment();

// The path of this process's own program file; empty when the system does
// not tell it.
std::string ownFile();

}  // namespace plakato::allocator
