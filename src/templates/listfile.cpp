#include "templates/listfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/dialogs.h"
#include "common/settingsfile.h"

namespace plakato::listfile {

namespace {

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

void showError(const QString& text) { dialogs().message(text, DialogIcon::Caution); }

// The folder that holds path, created when missing; false (and reported) when
// that fails.
bool ensureFolderOf(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (QDir().mkpath(folder)) return true;
  showError(QStringLiteral("Save error: cannot create the folder %1").arg(nativePath(folder)));
  return false;
}

}  // namespace

bool parseListDocument(const QByteArray& bytes, QDomDocument* document, QString* error) {
  QString message;
  int line = 0;
  int column = 0;
  if (document->setContent(bytes, &message, &line, &column)) return true;
  if (error) *error = QStringLiteral("%1 (line %2, column %3)").arg(message, QString::number(line), QString::number(column));
  return false;
}

QList<QDomElement> childElements(const QDomNode& node) {
  QList<QDomElement> elements;
  for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    elements << e;
  }
  return elements;
}

Opened openListFile(const QString& path) {
  Opened opened;
  if (!QFileInfo::exists(path)) return opened;

  QString description;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    description = file.errorString();
  } else {
    const QByteArray bytes = file.readAll();
    file.close();
    if (parseListDocument(bytes, &opened.document, &description)) {
      opened.status = Opened::Status::Parsed;
      return opened;
    }
  }

  // Unreadable. Keep the file before anything can be written over it.
  opened.status = Opened::Status::Unreadable;
  opened.document = QDomDocument();
  opened.keptAs = keepUnreadableFileAside(path);
  QString text = QStringLiteral("XML error: ") + description + QLatin1Char('\n');
  if (!opened.keptAs.isEmpty()) {
    text += QStringLiteral("読み込めなかったファイルを「%1」として保管しました。")
                .arg(nativePath(opened.keptAs));
  } else {
    opened.access = ListFileAccess::KeepUnreadableFile;
    text += QStringLiteral("読み込めなかったファイル「%1」を別名で保管できなかったため、"
                           "終了時にこのファイルへは保存しません。")
                .arg(nativePath(path));
  }
  showError(text);
  return opened;
}

bool mayReplace(const QString& path, ListFileAccess access) {
  if (access == ListFileAccess::Replace) return true;
  showError(QStringLiteral("Save error: the file could not be read at start and is not replaced\n") +
            QStringLiteral("読み込めなかったファイル「%1」を守るため、変更は保存しませんでした。")
                .arg(nativePath(path)));
  return false;
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
  if (!ensureFolderOf(path)) return false;
  QString reason;
  if (writeFileAtomically(path, bytes, &reason)) return true;
  showError(QStringLiteral("Save error: %1 (%2)").arg(reason, nativePath(path)));
  return false;
}

void reportUnstorableList(const QString& description, const QString& entryName, qsizetype row) {
  QString text = QStringLiteral("XML error: ") + description;
  if (row > 0) {
    text += QLatin1Char('\n') +
            QStringLiteral("%1行目「%2」に保存できない文字があるため、変更は保存しませんでした。")
                .arg(QString::number(row), entryName);
  }
  showError(text);
}

}  // namespace plakato::listfile
