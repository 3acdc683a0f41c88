/*
 * Takes permissions away for a scope and gives them back. take() changes them through
 * setPermissions(), which records each path with its former permissions. When the process runs as
 * root, take() also opens every parent folder to search by others and switches the effective
 * group, then the user, to kNobody. The destructor first returns to root, then restores the
 * recorded permissions, newest first. Each constructor calls take() and sets active_ only when a
 * probe shows the access is now refused.
 */
#include "support/unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace plakato::testing {

namespace {
constexpr uid_t kNobody = 65534;
constexpr QFileDevice::Permissions kSearchableByAll =
    QFileDevice::ExeOther | QFileDevice::ExeGroup;
}  // namespace

// The old permissions are read before the change and recorded only after it succeeds, so the
// destructor restores only paths that were really changed.
bool TakenPermissions::setPermissions(const QString& path, QFileDevice::Permissions perms) {
  const QFileDevice::Permissions before = QFile::permissions(path);
  if (!QFile::setPermissions(path, perms)) return false;
  changed_.append({path, before});
  return true;
}

bool TakenPermissions::take(const QString& path, QFileDevice::Permissions perms) {
  if (!setPermissions(path, perms)) return false;
  // Permissions already bind a process that is not root, so nothing more is needed.
  if (geteuid() != 0) return true;
  // Let "nobody" reach the path: every parent must be searchable by others.
  QDir dir = QFileInfo(path).dir();
  while (true) {
    const QString p = dir.absolutePath();
    const QFileDevice::Permissions current = QFile::permissions(p);
    // Only parents that lack the others' search bit are changed; the owner's bits are kept, and
    // others' read is added so the folder can be listed.
    if ((current & QFileDevice::ExeOther) == 0) {
      if (!setPermissions(p, current | kSearchableByAll | QFileDevice::ReadOther)) return false;
    }
    // The walk ends at the root, or wherever cdUp() fails, so it cannot loop.
    if (dir.isRoot() || !dir.cdUp()) break;
  }
  // The group goes first: once the effective user is no longer root, setegid would be refused.
  if (setegid(kNobody) != 0) return false;
  if (seteuid(kNobody) != 0) {
    (void)setegid(0);
    return false;
  }
  droppedRoot_ = true;
  return true;
}

TakenPermissions::~TakenPermissions() {
  // Root is taken back before restoring, because the restores could fail for kNobody on paths it
  // does not own.
  if (droppedRoot_) {
    (void)seteuid(0);
    (void)setegid(0);
  }
  // Reverse order: a path recorded twice gets its earliest permissions back last.
  for (qsizetype i = changed_.size() - 1; i >= 0; --i) {
    QFile::setPermissions(changed_[i].first, changed_[i].second);
  }
}

UnwritableFolder::UnwritableFolder(const QString& folder) {
  const QString path = QFileInfo(folder).absoluteFilePath();
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadUser | QFileDevice::ExeUser |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther;
  // On failure active_ stays false, but whatever was changed is still recorded and restored by the
  // destructor.
  if (!take(path, readOnly)) return;
  // Check that the folder really refuses a new file now.
  QFile probe(QDir(path).filePath(QStringLiteral(".probe-unwritable")));
  // When the new file can be made anyway, the folder does not refuse; the probe is removed and
  // active_ stays false.
  if (probe.open(QIODevice::WriteOnly)) {
    probe.close();
    probe.remove();
    return;
  }
  active_ = true;
}

UnreadableFile::UnreadableFile(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  if (!take(path, {})) return;
  // Check that the file really refuses to be read now.
  QFile probe(path);
  active_ = !probe.open(QIODevice::ReadOnly);
}

}  // namespace plakato::testing
