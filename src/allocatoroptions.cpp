/*
 * Appends any GLIBC_TUNABLES already given after the program's options and sets the marker, so a
 * restarted process sees the marker and starts no further restart; ownFile gives the path that
 * restart uses.
 */
#include "allocatoroptions.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace plakato::allocator {

bool putOptionsInEnvironment() {
  if (std::getenv(kStartedWithOptions)) return false;
  // Options given in the environment come last and win.
  std::string tunables = PLAKATO_ALLOCATOR_OPTIONS;
  const char* given = std::getenv("GLIBC_TUNABLES");
  if (given && *given) tunables += std::string(":") + given;
  return setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0 && setenv(kStartedWithOptions, "1", 1) == 0;
}

std::string ownFile() {
  char self[4096];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  return std::string(self, size_t(length));
}

}  // namespace plakato::allocator
