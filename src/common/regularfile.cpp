#include "common/regularfile.h"

#include <QFile>

#include "common/systemerrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/nativepaths.h"

namespace plakato {

bool isRegularFile(const QString& path) {
  struct stat status {};
  return !path.isEmpty() && ::stat(encodeNativePath(path).constData(), &status) == 0 &&
         S_ISREG(status.st_mode);
}

bool isSpecialFile(const QString& path) {
  struct stat status {};
  return !path.isEmpty() && ::stat(encodeNativePath(path).constData(), &status) == 0 &&
         !S_ISREG(status.st_mode);
}

std::optional<FileVersion> regularFileVersion(const QString& path) {
  struct stat status {};
  if (path.isEmpty() || ::stat(encodeNativePath(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return fileVersionOf(status);
}

FileVersion fileVersionOf(const struct stat& status) {
#ifdef Q_OS_DARWIN
  const timespec modified = status.st_mtimespec;
  const timespec changed = status.st_ctimespec;
#else
  const timespec modified = status.st_mtim;
  const timespec changed = status.st_ctim;
#endif
  auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec); };
  return FileVersion{qint64(status.st_size), ns(modified), ns(changed)};
}

QString notRegularFileReason() { return QStringLiteral("not a regular file"); }

QString unreadableFileReason(const QString& path) {
  if (path.isEmpty()) return kMissingFileReason;
  int fd = -1;
  do {
    fd = ::open(encodeNativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int why = errno;
    if (why == ENOENT || why == ENOTDIR) return kMissingFileReason;
    return japaneseSystemError(qt_error_string(why));
  }
  struct stat status {};
  const bool looked = ::fstat(fd, &status) == 0;
  const int why = errno;
  ::close(fd);
  if (!looked) return japaneseSystemError(qt_error_string(why));
  return S_ISREG(status.st_mode) ? QString() : kNotRegularFileReason;
}

bool openRegularFile(QFile& file, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (file.fileName().isEmpty()) return fail(qt_error_string(ENOENT));
  const QByteArray name = encodeNativePath(file.fileName());
  int fd = -1;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(qt_error_string(errno));
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int why = errno;
    ::close(fd);
    return fail(qt_error_string(why));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return fail(notRegularFileReason());
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(file.errorString());
  }
  return true;
}

}  // namespace plakato
