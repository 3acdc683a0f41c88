#include "common/temporaryfilerecord.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomicfile.h"
#include "common/nativepaths.h"

namespace plakato {

namespace {

std::mutex recordMutex;
QString recordFolder;  // guarded by recordMutex

// An entry is "<folder>\0<name>\0": file names hold any byte but NUL.
constexpr qsizetype kLargestEntry = 8192;
// An entry without its whole text was cut short by a kill before its
// temporary file was made, or is being written right now: it is removed
// only when it is older than this.
constexpr time_t kUnfinishedEntryAge = 3600;

QByteArray entryName() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name;
  for (int i = 0; i < 16; ++i) name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
  return name;
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, size_t(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

QByteArray readAll(int fd) {
  QByteArray bytes;
  char buffer[4096];
  while (bytes.size() <= kLargestEntry) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

// Removes the temporary file an entry's text names, when it is one; its
// path when it was removed.
QString removeNamedFile(const QByteArray& text) {
  const qsizetype split = text.indexOf('\0');
  if (split <= 0 || text.size() < split + 2 || !text.endsWith('\0')) return {};
  const QByteArray folder = text.left(split);
  const QByteArray name = text.mid(split + 1, text.size() - split - 2);
  if (!folder.startsWith('/') || name.contains('/') || name.contains('\0') || !isTemporaryFileName(name)) return {};
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return {};
  QString removed;
  struct stat status {};
  if (::fstatat(dir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
      ::unlinkat(dir, name.constData(), 0) == 0) {
    removed = readablePath(decodeNativePath(folder + '/' + name));
  }
  ::close(dir);
  return removed;
}

}  // namespace

void setTemporaryFileRecordFolder(const QString& folder) {
  const std::lock_guard<std::mutex> lock(recordMutex);
  recordFolder = folder;
}

QString temporaryFileRecordFolder() {
  const std::lock_guard<std::mutex> lock(recordMutex);
  return recordFolder;
}

void TemporaryFileEntry::record(const QByteArray& folder, const QByteArray& name) {
  clear();
  const QString home = temporaryFileRecordFolder();
  if (home.isEmpty() || !makeFolder(home)) return;
  const QByteArray encodedHome = encodeNativePath(home);
  for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
    const QByteArray path = encodedHome + '/' + entryName();
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) path_ = path;
  }
  if (fd_ < 0) return;
  // Locked first, then written: an entry that is not whole is never taken
  // for a leftover as long as it is young (kUnfinishedEntryAge).
  if (::flock(fd_, LOCK_EX) != 0 || !writeAll(fd_, folder + '\0' + name + '\0')) clear();
}

void TemporaryFileEntry::clear() {
  if (!path_.isEmpty()) ::unlink(path_.constData());
  path_.clear();
  if (fd_ >= 0) ::close(fd_);  // frees the lock
  fd_ = -1;
}

QStringList removeLeftoverTemporaryFiles(const QString& recordFolder) {
  QStringList removed;
  const QByteArray home = encodeNativePath(recordFolder);
  DIR* dir = ::opendir(home.constData());
  if (!dir) return removed;
  QList<QByteArray> entries;
  while (const dirent* item = ::readdir(dir)) {
    const QByteArray name(item->d_name);
    if (name != "." && name != "..") entries << name;
  }
  ::closedir(dir);
  for (const QByteArray& entry : entries) {
    const QByteArray path = home + '/' + entry;
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat status {};
    // Held: its writer is still at work (another instance on these settings).
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    const QByteArray text = readAll(fd);
    const bool whole = text.size() <= kLargestEntry && text.count('\0') == 2 && text.endsWith('\0');
    if (whole) {
      const QString file = removeNamedFile(text);
      if (!file.isEmpty()) removed << file;
      ::unlink(path.constData());
    } else if (std::time(nullptr) - status.st_mtime > kUnfinishedEntryAge) {
      ::unlink(path.constData());
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace plakato
