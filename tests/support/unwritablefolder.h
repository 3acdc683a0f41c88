#pragma once
// A folder that refuses new files and renames for a while, as a folder on a
// read-only or foreign-owned disk would; a file that refuses to be read for
// a while, as one whose access was taken away.

#include <QFileDevice>
#include <QList>
#include <QPair>
#include <QString>

namespace plakato::testing {

// Permissions taken away for the lifetime of the object and given back
// afterwards. A process running as root ignores permissions, so then the
// process also takes the effective user and group "nobody" meanwhile, and
// the parents of what was changed are made searchable for that user.
// active() is false when this could not be arranged; a test should then
// skip.
class TakenPermissions {
 public:
  ~TakenPermissions();
  TakenPermissions(const TakenPermissions&) = delete;
  TakenPermissions& operator=(const TakenPermissions&) = delete;

  bool active() const { return active_; }

 protected:
  TakenPermissions() = default;
  // Sets perms on path, then, as root, takes the user nobody; false when
  // either cannot be done.
  bool take(const QString& path, QFileDevice::Permissions perms);
  bool active_ = false;

 private:
  bool setPermissions(const QString& path, QFileDevice::Permissions perms);
  bool droppedRoot_ = false;
  QList<QPair<QString, QFileDevice::Permissions>> changed_;  // restored in reverse
};

// Makes folder unwritable (mode r-x).
class UnwritableFolder : public TakenPermissions {
 public:
  explicit UnwritableFolder(const QString& folder);
};

// Makes file unreadable (mode ---).
class UnreadableFile : public TakenPermissions {
 public:
  explicit UnreadableFile(const QString& file);
};

}  // namespace plakato::testing
