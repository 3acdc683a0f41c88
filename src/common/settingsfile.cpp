/*
 * Reads settings files at start and deals with one that cannot be read. openSettingsFile finds a
 * file missing, opens only a regular one through openRegularFile, and refuses one that is too
 * large; readSettingsFile then reads it whole. For an unreadable file, setUnreadableFileAside
 * renames it beside itself under a time-stamped name and tells the operator where it went. When
 * that rename fails, the caller is left with an empty path and, at close, reportKeptUnreadableFile
 * speaks in place of a write. All messages go through a Caution dialog.
 */
#include "common/settingsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/dialogs.h"
#include "common/regularfile.h"

namespace plakato {

namespace {

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

void showError(const QString& text) { dialogs().message(text, DialogIcon::Caution); }

}  // namespace

SettingsFileReading openSettingsFile(QFile& file) {
  SettingsFileReading reading;
  const QString path = file.fileName();
  const QFileInfo info(path);
  // exists() follows links, so a dangling symlink alone would read as missing. Counting it as
  // present sends it to openRegularFile, which reports it Unreadable instead.
  if (!info.exists() && !info.isSymLink()) return reading;
  QString reason;
  if (!openRegularFile(file, &reason)) {
    reading.status = SettingsFileReading::Status::Unreadable;
    // The not-regular reason reads as a predicate after the path; a system reason comes first,
    // with the path in parentheses.
    reading.reason = reason == notRegularFileReason()
                         ? QStringLiteral("%1 is %2").arg(nativePath(path), reason)
                         : QStringLiteral("%1 (%2)").arg(reason, nativePath(path));
    return reading;
  }
  // The size is taken from the opened file. The file is closed before returning, so only a Read
  // status leaves it open.
  if (file.size() > kMaxSettingsFileBytes) {
    file.close();
    reading.status = SettingsFileReading::Status::Unreadable;
    reading.reason = QStringLiteral("%1 is larger than %2 MB, the most a settings file may be")
                         .arg(nativePath(path), QString::number(kMaxSettingsFileBytes / (1024 * 1024)));
    return reading;
  }
  reading.status = SettingsFileReading::Status::Read;
  return reading;
}

SettingsFileReading readSettingsFile(const QString& path) {
  QFile file(path);
  SettingsFileReading reading = openSettingsFile(file);
  if (reading.status != SettingsFileReading::Status::Read) return reading;
  reading.bytes = file.readAll();
  // A failed read clears the bytes, so a partial content is never handed on as Read.
  if (file.error() != QFileDevice::NoError) {
    reading.status = SettingsFileReading::Status::Unreadable;
    reading.bytes.clear();
    reading.reason = QStringLiteral("%1 (%2)").arg(file.errorString(), nativePath(path));
  }
  return reading;
}

QString keepUnreadableFileAside(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return {};
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // completeBaseName keeps all but the last suffix: "a.b.xml" becomes "a.b.unreadable-<stamp>"
  // plus ".xml".
  const QString base = info.completeBaseName() + QStringLiteral(".unreadable-") + stamp;
  const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  QString target = info.dir().filePath(base + suffix);
  // Taken names get "-2", "-3" and on. Dangling symlinks count as taken too, since exists() misses
  // them.
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
    target = info.dir().filePath(base + QStringLiteral("-%1").arg(n) + suffix);
  }
  return QFile::rename(path, target) ? target : QString();
}

QString setUnreadableFileAside(const QString& path, const QString& description) {
  const QString keptAs = keepUnreadableFileAside(path);
  QString text = QStringLiteral("XML error: ") + description + QLatin1Char('\n');
  if (!keptAs.isEmpty()) {
    text += QStringLiteral("読み込めなかったファイルを「%1」として保管しました。").arg(nativePath(keptAs));
  } else {
    text += QStringLiteral("読み込めなかったファイル「%1」を別名で保管できなかったため、"
                           "終了時にこのファイルへは保存しません。")
                .arg(nativePath(path));
  }
  showError(text);
  return keptAs;
}

void reportKeptUnreadableFile(const QString& path) {
  showError(QStringLiteral("Save error: the file could not be read at start and is not replaced\n") +
            QStringLiteral("読み込めなかったファイル「%1」を守るため、変更は保存しませんでした。")
                .arg(nativePath(path)));
}

void reportSaveError(const QString& path, const QString& reason) {
  showError(QStringLiteral("Save error: %1 (%2)").arg(reason, nativePath(path)));
}

bool ensureFolderFor(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  QString reason;
  if (makeFolder(folder, &reason)) return true;
  showError(QStringLiteral("Save error: cannot create the folder %1 (%2)").arg(nativePath(folder), reason));
  return false;
}

}  // namespace plakato
