#pragma once
// A folder that refuses new files and renames for a while, as a folder on a
// read-only or foreign-owned disk would.

#include <QFileDevice>
#include <QList>
#include <QPair>
#include <QString>

namespace plakato::testing {

// Makes folder unwritable (mode r-x) for the lifetime of the object and
// restores it afterwards. A process running as root ignores permissions, so
// then the process also takes the effective user and group "nobody" meanwhile,
// and the folder's parents are made searchable for that user. active() is
// false when this could not be arranged; a test should then skip.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const QString& folder);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool droppedRoot_ = false;
  QList<QPair<QString, QFileDevice::Permissions>> changed_;  // restored in reverse
};

}  // namespace plakato::testing
