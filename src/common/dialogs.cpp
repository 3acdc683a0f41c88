#include "common/dialogs.h"

#include <cstdio>

namespace plakato {

namespace {
NonInteractiveDialogs& fallbackDialogs() {
  static NonInteractiveDialogs instance;
  return instance;
}
Dialogs* installed = nullptr;
}  // namespace

Dialogs& dialogs() { return installed ? *installed : fallbackDialogs(); }

Dialogs* setDialogs(Dialogs* d) {
  Dialogs* before = installed;
  installed = d;
  return before;
}

QString NonInteractiveDialogs::messageLine(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  shown.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return QStringLiteral("message: ") + shown;
}

void NonInteractiveDialogs::message(const QString& text, DialogIcon) {
  const QByteArray line = messageLine(text).toUtf8() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

bool NonInteractiveDialogs::askYesNo(const YesNoQuestion& question) {
  return question.yesIsDefault;
}

int NonInteractiveDialogs::choose(const ButtonDialog& dialog) { return dialog.defaultButton; }

std::optional<QString> NonInteractiveDialogs::openFile(const OpenFileRequest&) { return std::nullopt; }

std::optional<QString> NonInteractiveDialogs::saveFile(const SaveFileRequest&) { return std::nullopt; }

std::optional<QString> NonInteractiveDialogs::selectFolder(const FolderRequest&) { return std::nullopt; }

}  // namespace plakato
