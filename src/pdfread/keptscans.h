#pragma once
// What scans of files found, kept for the last files scanned by path and
// file version: the preview opens the file of the page it draws for each
// drawing, and its size for each, and the scan of a large file takes a good
// part of a second. Shared by the threads that scan (the reading thread, the
// preview's).

#include <QString>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <mutex>

#include "common/regularfile.h"

namespace plakato {

// A regular file opened by its own name for a scan, closed when done.
class ScannedFile {
 public:
  explicit ScannedFile(const QString& path) {
    int why = 0;
    descriptor_ = openRegularFileDescriptor(path, &status_, &why);
  }
  ~ScannedFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  ScannedFile(const ScannedFile&) = delete;
  ScannedFile& operator=(const ScannedFile&) = delete;

  bool opened() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }
  qint64 size() const { return qint64(status_.st_size); }
  FileVersion version() const { return fileVersionOf(status_); }

 private:
  struct stat status_ {};
  int descriptor_ = -1;
};

template <typename Found>
class KeptScans {
 public:
  // What the scan of that version of the file found; none when it is not
  // kept.
  std::shared_ptr<const Found> find(const QString& path, const FileVersion& version) {
    const std::lock_guard lock(mutex_);
    for (const Kept& kept : kept_) {
      if (kept.path == path && kept.version == version) return kept.found;
    }
    return nullptr;
  }
  // Keeps found, letting the oldest go past kKept files.
  void note(const QString& path, const FileVersion& version, std::shared_ptr<const Found> found) {
    const std::lock_guard lock(mutex_);
    if (kept_.size() == kKept) kept_.pop_front();
    kept_.push_back(Kept{path, version, std::move(found)});
  }

 private:
  static constexpr size_t kKept = 32;
  struct Kept {
    QString path;
    FileVersion version;
    std::shared_ptr<const Found> found;
  };
  std::mutex mutex_;
  std::deque<Kept> kept_;
};

}  // namespace plakato
