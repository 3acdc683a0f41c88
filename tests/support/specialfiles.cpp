/*
 * Sets up obstacles for tests. FileSizeLimit lowers the soft file-size limit and ignores SIGXFSZ
 * for its lifetime, then restores both in its destructor. Fifo makes a named pipe whose background
 * thread frees a blocked reader after a deadline.
 */
#include "support/specialfiles.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/deadlines.h"

namespace plakato::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &previousAction_);
  ::getrlimit(RLIMIT_FSIZE, &previous_);
  rlimit limit = previous_;
  limit.rlim_cur = bytes;  // the hard limit stays, so the old one can come back
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  ::sigaction(SIGXFSZ, &previousAction_, nullptr);
}

QString fileTooLargeReason() { return qt_error_string(EFBIG); }

Fifo::Fifo(const QString& path, int releaseAfterMs) : path_(path) {
  const QByteArray name = QFile::encodeName(path);
  made_ = ::mkfifo(name.constData(), 0600) == 0;
  if (!made_) return;
  // Zero or a negative value falls back to deadlineMs().
  const int releaseMs = releaseAfterMs > 0 ? releaseAfterMs : deadlineMs();
  watchdog_ = std::thread([this, name, releaseMs] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(releaseMs);
    while (!stop_) {
      // Past the deadline the thread keeps trying every 20 ms, so a reader that starts waiting
      // late is still released.
      if (std::chrono::steady_clock::now() >= deadline) {
        // Succeeds only while someone has the FIFO open for reading.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          released_ = true;
          ::close(fd);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

Fifo::~Fifo() {
  // Setting stop_ ends the loop within one 20 ms sleep, so join returns promptly; the pipe is
  // unlinked only when this object made it.
  stop_ = true;
  if (watchdog_.joinable()) watchdog_.join();
  if (made_) ::unlink(QFile::encodeName(path_).constData());
}

bool isFifo(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace plakato::testing
