#pragma once
// The options the program's allocator (the C library's) runs with, and the
// one way they reach it. The C library reads them from the environment
// (GLIBC_TUNABLES) when a program starts, never later; so the program's
// launcher (src/launcher.cpp, build/plakato) puts them there before it
// starts the program itself, and a program started without them (the
// program file run directly, a benchmark) starts itself again with them
// (src/allocator.cpp). The options are in src/allocator-options, one line,
// which CMake and the benchmark scripts read.

#include <string>

namespace plakato::allocator {

// Marks an environment that holds the options already (also when the
// environment named options of its own, which come after ours and win).
inline constexpr const char* kStartedWithOptions = "PLAKATO_MALLOC_TUNED";

// Puts the options into this process's environment, before any options
// already there, and marks it; false when the environment holds them
// already or cannot take them.
bool putOptionsInEnvironment();

// The path of this process's own program file; empty when the system does
// not tell it.
std::string ownFile();

}  // namespace plakato::allocator
