#include "templates/listfile.h"

#include "common/dialogs.h"
#include "common/settingsfile.h"

namespace plakato::listfile {

namespace {

void showError(const QString& text) { dialogs().message(text, DialogIcon::Caution); }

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
  const SettingsFileReading reading = readSettingsFile(path);
  if (reading.status == SettingsFileReading::Status::Missing) return opened;

  QString description = reading.reason;
  if (reading.status == SettingsFileReading::Status::Read &&
      parseListDocument(reading.bytes, &opened.document, &description)) {
    opened.status = Opened::Status::Parsed;
    return opened;
  }

  // Unreadable. Keep the file before anything can be written over it.
  opened.status = Opened::Status::Unreadable;
  opened.document = QDomDocument();
  opened.keptAs = setUnreadableFileAside(path, description);
  if (opened.keptAs.isEmpty()) opened.access = ListFileAccess::KeepUnreadableFile;
  return opened;
}

bool mayReplace(const QString& path, ListFileAccess access) {
  if (access == ListFileAccess::Replace) return true;
  reportKeptUnreadableFile(path);
  return false;
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
  if (!ensureFolderFor(path)) return false;
  QString reason;
  if (writeFileAtomically(path, bytes, &reason)) return true;
  reportSaveError(path, reason);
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
