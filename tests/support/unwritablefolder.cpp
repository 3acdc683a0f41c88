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

UnwritableFolder::UnwritableFolder(const QString& folder) {
  const QString path = QFileInfo(folder).absoluteFilePath();
  auto setPermissions = [this](const QString& p, QFileDevice::Permissions perms) {
    const QFileDevice::Permissions before = QFile::permissions(p);
    if (!QFile::setPermissions(p, perms)) return false;
    changed_.append({p, before});
    return true;
  };

  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadUser | QFileDevice::ExeUser |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther;
  if (!setPermissions(path, readOnly)) return;

  if (geteuid() == 0) {
    // Let "nobody" reach the folder: every parent must be searchable by others.
    for (QDir dir(path); dir.cdUp();) {
      const QString p = dir.absolutePath();
      const QFileDevice::Permissions perms = QFile::permissions(p);
      if ((perms & QFileDevice::ExeOther) == 0) {
        if (!setPermissions(p, perms | kSearchableByAll | QFileDevice::ReadOther)) return;
      }
      if (dir.isRoot()) break;
    }
    if (setegid(kNobody) != 0) return;
    if (seteuid(kNobody) != 0) {
      (void)setegid(0);
      return;
    }
    droppedRoot_ = true;
  }

  // Check that the folder really refuses a new file now.
  QFile probe(QDir(path).filePath(QStringLiteral(".probe-unwritable")));
  if (probe.open(QIODevice::WriteOnly)) {
    probe.close();
    probe.remove();
    return;
  }
  active_ = true;
}

UnwritableFolder::~UnwritableFolder() {
  if (droppedRoot_) {
    (void)seteuid(0);
    (void)setegid(0);
  }
  for (qsizetype i = changed_.size() - 1; i >= 0; --i) {
    QFile::setPermissions(changed_[i].first, changed_[i].second);
  }
}

}  // namespace plakato::testing
