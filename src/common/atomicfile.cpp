#include "common/atomicfile.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/nativepaths.h"

namespace plakato {

namespace {

QString systemReason(int systemError) { return qt_error_string(systemError); }

constexpr qsizetype kLongestTargetPart = 200;
constexpr int kRandomLetters = 8;

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The absolute text of a path, its bytes' working folder for a relative one.
QString absolutePathOf(const QString& path) { return absoluteNativePath(encodeNativePath(path)); }

// The folder of an absolute path, as text.
QString folderOf(const QString& absolute) {
  const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

// The last name of a path, as text.
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The file a symbolic link at `link` (absolute) points to: the file itself
// when it exists, else where the link points, taken from the link's folder.
// Nothing when `link` is no symbolic link.
std::optional<QString> linkTarget(const QString& link) {
  const QByteArray bytes = encodeNativePath(link);
  struct stat status {};
  if (::lstat(bytes.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
  if (const QString resolved = canonicalNativePath(link); !resolved.isEmpty()) return resolved;
  QByteArray pointed(qsizetype(PATH_MAX), Qt::Uninitialized);
  const ssize_t length = ::readlink(bytes.constData(), pointed.data(), size_t(pointed.size()));
  if (length <= 0) return std::nullopt;
  pointed.truncate(qsizetype(length));
  if (!pointed.startsWith('/')) pointed = encodeNativePath(folderOf(link)) + '/' + pointed;
  return QDir::cleanPath(decodeNativePath(pointed));
}

}  // namespace

QByteArray temporaryFileName(const QString& target) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name = "." + encodeNativePath(nameOf(target)).left(kLongestTargetPart) + ".";
  for (int i = 0; i < kRandomLetters; ++i) name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
  return name;
}

int createTemporaryFile(const QString& target, TemporaryFileEntry& entry, QByteArray* path) {
  const QByteArray folder = encodeNativePath(folderOf(absolutePathOf(target)));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray name = temporaryFileName(target);
    // Recorded before it exists, so that a kill from now on leaves nothing
    // the next start does not remove (common/temporaryfilerecord.h).
    entry.record(folder, name);
    const QByteArray tried = folder + "/" + name;
    const int fd = ::open(tried.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *path = tried;
      return fd;
    }
    const int error = errno;
    entry.clear();
    if (error != EEXIST) {
      errno = error;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

bool isTemporaryFileName(const QByteArray& name) {
  const qsizetype suffix = name.size() - kRandomLetters - 1;
  // "." + at least one byte of the target's name + "." + the letters.
  if (suffix < 2 || suffix > 1 + kLongestTargetPart || !name.startsWith('.') || name.at(suffix) != '.') return false;
  if (name.contains('/') || name.contains('\0')) return false;
  for (qsizetype i = suffix + 1; i < name.size(); ++i) {
    if (!isLetterOrDigit(name.at(i))) return false;
  }
  return true;
}

AtomicFile::AtomicFile(const QString& path) : path_(path), target_(path) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(int systemError) {
  if (!failed_) error_ = systemReason(systemError);
  failed_ = true;
  discard();
  return false;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  temporary_.clear();
  entry_.clear();
}

bool AtomicFile::open() {
  discard();
  failed_ = false;
  error_.clear();
  target_ = absolutePathOf(path_);
  if (const std::optional<QString> pointed = linkTarget(target_)) target_ = *pointed;

  struct stat existing {};
  const bool replacing = ::stat(encodeNativePath(target_).constData(), &existing) == 0;
  // A replaced file keeps its mode below.
  fd_ = createTemporaryFile(target_, entry_, &temporary_);
  if (fd_ < 0) return fail(errno);
  if (replacing && S_ISREG(existing.st_mode) && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
    return fail(errno);
  }
  return true;
}

bool AtomicFile::write(const char* data, qint64 size) {
  if (failed_) return false;
  if (fd_ < 0) return fail(EBADF);
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size_t(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (written == 0) return fail(EIO);
    // A short write is followed by another, which then names the reason
    // (a full disk, the file-size limit).
    data += written;
    size -= written;
  }
  return true;
}

bool AtomicFile::commit() {
  if (failed_) return false;
  if (fd_ < 0) return fail(EBADF);
  // The data must be on the disk before the name points at it.
  if (::fsync(fd_) != 0) return fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  if (::rename(temporary_.constData(), encodeNativePath(target_).constData()) != 0) return fail(errno);
  temporary_.clear();
  entry_.clear();
  return true;
}

void AtomicFile::cancel() { discard(); }

QString AtomicFile::temporaryPath() const { return decodeNativePath(temporary_); }

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  AtomicFile file(path);
  if (file.open() && file.write(bytes) && file.commit()) return true;
  if (error) *error = file.errorString();
  return false;
}

bool makeFolder(const QString& folder, QString* error) {
  const QString absolute = absolutePathOf(folder);
  const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString path;
  for (const QString& part : parts) {
    path += QLatin1Char('/') + part;
    const QByteArray name = encodeNativePath(path);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) continue;
      if (error) *error = systemReason(ENOTDIR);
      return false;
    }
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST) {
      if (error) *error = systemReason(errno);
      return false;
    }
  }
  return true;
}

}  // namespace plakato
