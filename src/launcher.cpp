// The program's launcher (build/plakato, installed as bin/plakato): starts
// the program (plakato-program, beside it in the build, in
// lib/plakato/ of the installation) in its own process, its arguments and
// its name unchanged, with the options of its allocator in the environment
// (allocatoroptions.h). It links no library but the C library's, so that it
// takes no time of its own: the program's start loads its libraries once.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "allocatoroptions.h"

namespace {

// The folder of this launcher's own file.
std::string ownFolder() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  self[length] = '\0';
  std::string path(self);
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int main(int, char** argv) {
  plakato::allocator::putOptionsInEnvironment();
  const std::string folder = ownFolder();
  for (const char* where : {"/plakato-program", "/../lib/plakato/plakato-program"}) {
    const std::string program = folder + where;
    if (access(program.c_str(), X_OK) == 0) {
      execv(program.c_str(), argv);
      std::fprintf(stderr, "plakato: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
      return 127;
    }
  }
  std::fprintf(stderr, "plakato: the program (plakato-program) is not beside %s/plakato\n", folder.c_str());
  return 127;
}
