#include "common/settingsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace plakato {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

QString keepUnreadableFileAside(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return {};
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = info.completeBaseName() + QStringLiteral(".unreadable-") + stamp;
  const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  QString target = info.dir().filePath(base + suffix);
  for (int n = 2; QFileInfo::exists(target); ++n) {
    target = info.dir().filePath(base + QStringLiteral("-%1").arg(n) + suffix);
  }
  return QFile::rename(path, target) ? target : QString();
}

}  // namespace plakato
