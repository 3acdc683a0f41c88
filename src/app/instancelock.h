#pragma once
// The lock that makes one launch the running instance: an exclusive lock on
// a lock file, which the system frees when the holding process ends, however
// it ends, so a lock left by a killed instance is free at once.
//
// The file names its holder (process id, program, host name, one a line, as
// the lock files of earlier versions did) for a person who looks; it is never
// flushed to disk. Nothing depends on its content surviving a crash, and a
// flush would have start-up wait on the disk.

#include <QString>

namespace plakato {

class InstanceLock {
 public:
  explicit InstanceLock(const QString& path);
  ~InstanceLock();  // unlock()
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Attempt {
    Taken,    // this object holds the lock (also when it already did)
    Held,     // another holds it
    Failed,   // no lock can be made at the path (errorString() says why)
  };
  Attempt tryLock();
  // Removes the file and frees the lock, when held.
  void unlock();
  bool isLocked() const { return fd_ >= 0; }
  QString errorString() const { return error_; }

 private:
  QString path_;
  QString error_;
  int fd_ = -1;
};

}  // namespace plakato
