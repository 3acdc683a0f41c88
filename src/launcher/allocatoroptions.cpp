/*
 * Used by the launcher to put the allocator options into the environment, and by the program to
 * take them out again; kStartedWithOptions is the mark both functions test, and kUserTunables
 * carries the user's own GLIBC_TUNABLES across the exec.
 */
#include "launcher/allocatoroptions.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace plakato::allocator {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";

}  // namespace

bool putOptionsInEnvironment() {
  if (std::getenv(kStartedWithOptions)) return false;
  // Options given in the environment come last and win.
  std::string tunables = PLAKATO_ALLOCATOR_OPTIONS;
  const char* given = std::getenv(kTunables);
  if (given) {
    if (setenv(kUserTunables, given, 1) != 0) return false;
    // An empty user value adds no empty segment; a value "x=1" makes the options string end in
    // ":x=1".
    if (*given) tunables += std::string(":") + given;
  } else if (unsetenv(kUserTunables) != 0) {
    return false;
  }
  // The mark is set only once GLIBC_TUNABLES has been written.
  return setenv(kTunables, tunables.c_str(), 1) == 0 && setenv(kStartedWithOptions, "1", 1) == 0;
}

void restoreUserEnvironment() {
  if (!std::getenv(kStartedWithOptions)) return;
  if (const char* user = std::getenv(kUserTunables)) {
    setenv(kTunables, user, 1);  // copied: the variable it came from may go
  } else {
    unsetenv(kTunables);
  }
  unsetenv(kUserTunables);
  unsetenv(kStartedWithOptions);
}

std::string ownFile() {
  char self[4096];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  return std::string(self, size_t(length));
}

}  // namespace plakato::allocator
