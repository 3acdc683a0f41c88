#pragma once
// What an unlucky or hostile user puts in the program's way: a disk that is
// full, and a FIFO where a document or a settings file should be.

#include <QString>
#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace plakato::testing {

// A full disk, as the process sees it: while the object lives, no file can
// grow beyond `bytes` (RLIMIT_FSIZE); a write past that fails with EFBIG
// ("File too large") instead of raising SIGXFSZ, which is ignored meanwhile.
// The earlier limit and signal disposition come back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  struct ::sigaction previousAction_ {};
};

// The system's reason for a write beyond the limit.
QString fileTooLargeReason();

// A FIFO at path, made at construction and removed afterwards. Reading a FIFO
// nobody writes to waits for good; should the code under test do that, a
// watchdog opens the FIFO for writing once `releaseAfterMs` (a deadline,
// support/deadlines.h) has passed and closes it again, so the reader sees an
// empty file and the test ends (and fails on releasedAReader()) instead of
// hanging. A reader that only looks at the FIFO a moment (opened without
// waiting, and closed) is long gone by then.
class Fifo {
 public:
  explicit Fifo(const QString& path, int releaseAfterMs = 0);  // 0: deadlineMs()
  ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  bool made() const { return made_; }
  // True when the watchdog had to release a reader.
  bool releasedAReader() const { return released_; }

 private:
  QString path_;
  bool made_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> released_{false};
  std::thread watchdog_;
};

// True when path is a FIFO (not following a link).
bool isFifo(const QString& path);

}  // namespace plakato::testing
