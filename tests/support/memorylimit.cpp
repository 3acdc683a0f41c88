/*
 * Runs a piece of work in a forked child whose address-space limit is set from the child's own
 * current VmSize plus headroom. The parent waits for the child and turns its exit into a result:
 * the work's own value, or -1 for a failed fork, a child killed by a signal, or an exception that
 * escaped work (exit code 254).
 */
#include "support/memorylimit.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plakato::testing {

namespace {

// The address space the process holds now, in bytes (VmSize).
qint64 addressSpace() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // VmSize is given in kB, so a line "VmSize:   123456 kB" yields 123456 * 1024 bytes.
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return -1;
}

}  // namespace

int runWithMemoryHeadroom(qint64 headroom, const std::function<int()>& work) {
  // Output is flushed before fork, so buffered text is not written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const qint64 now = addressSpace();
    if (now < 0) ::_exit(255);
    const rlimit limit{rlim_t(now + headroom), rlim_t(now + headroom)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(255);
    int result = 255;
    try {
      result = work();
    } catch (...) {
      std::fflush(nullptr);
      ::_exit(254);
    }
    std::fflush(nullptr);
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  // A work that returns 254 itself also reads as -1, because 254 is the code reserved for an
  // escaped exception.
  return code == 254 ? -1 : code;
}

}  // namespace plakato::testing
