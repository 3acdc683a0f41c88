// The program's launcher (build/plakato, installed as bin/plakato): starts
// the program (plakato-program, beside it in the build, in
// lib/plakato/ of the installation) in its own process, its arguments and
// its name unchanged, with the options of its allocator in the environment
// and the user's own GLIBC_TUNABLES kept beside them (allocatoroptions.h).
// It links no library but the C and C++ standard libraries, so that it takes
// no time of its own: the program's start loads its libraries once.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/allocatoroptions.h"

int main(int, char** argv) {
  plakato::allocator::putOptionsInEnvironment();
  const std::string self = plakato::allocator::ownFile();
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) {
    std::fprintf(stderr, "plakato: cannot tell where this launcher lies: %s\n", std::strerror(errno));
    return 127;
  }
  const std::string folder = self.substr(0, slash);
  for (const char* where : {"/plakato-program", "/../lib/plakato/plakato-program"}) {
    const std::string program = folder + where;
    execv(program.c_str(), argv);
    if (errno != ENOENT) {
      std::fprintf(stderr, "plakato: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
      return 127;
    }
  }
  std::fprintf(stderr, "plakato: the program (plakato-program) is not beside %s\n", self.c_str());
  return 127;
}
