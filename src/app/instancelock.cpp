#include "app/instancelock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plakato {

namespace {

QString systemError(const QString& what, int error) {
  return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Whether the open file fd is still the file at path: a holder that ends
// removes its file, and a lock taken on a file no longer at the path locks
// nothing another launch could see.
bool isFileAt(int fd, const QByteArray& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

InstanceLock::InstanceLock(const QString& path) : path_(path) {}

InstanceLock::~InstanceLock() { unlock(); }

InstanceLock::Attempt InstanceLock::tryLock() {
  if (fd_ >= 0) return Attempt::Taken;
  const QByteArray path = QFile::encodeName(path_);
  // A few rounds at most: each one that finds its file replaced follows a
  // holder that has just ended.
  for (int round = 0; round < 10; ++round) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      error_ = systemError(QStringLiteral("cannot make the lock file ") + path_, errno);
      return Attempt::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Attempt::Held;
      error_ = systemError(QStringLiteral("cannot lock ") + path_, error);
      return Attempt::Failed;
    }
    if (!isFileAt(fd, path)) {
      ::close(fd);
      continue;
    }
    // The holder's name, for a person who looks (a killed holder's is
    // replaced); the lock holds without it.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::write(fd, holder.constData(), size_t(holder.size()));
    }
    fd_ = fd;
    return Attempt::Taken;
  }
  error_ = QStringLiteral("the lock file %1 keeps being replaced").arg(path_);
  return Attempt::Failed;
}

void InstanceLock::unlock() {
  if (fd_ < 0) return;
  // Removed while still held: a launch that opened it meanwhile finds it
  // gone once it has the lock, and starts over.
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace plakato
