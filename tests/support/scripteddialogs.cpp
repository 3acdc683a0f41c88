/*
 * Logs every dialog into shown, keeps each request, and answers from the queue for its kind; when
 * that queue is empty, yes/no and button dialogs take the dialog's own default and file and folder
 * dialogs are cancelled.
 */
#include "support/scripteddialogs.h"

namespace plakato::testing {

void ScriptedDialogs::message(const QString& text, DialogIcon) {
  shown << text;
  messages << text;
}

bool ScriptedDialogs::askYesNo(const YesNoQuestion& question) {
  shown << QStringLiteral("question: ") + question.text;
  // An empty queue answers yesIsDefault, so an unscripted question acts as if the user took the
  // default.
  return yesNoAnswers.isEmpty() ? question.yesIsDefault : yesNoAnswers.dequeue();
}

int ScriptedDialogs::choose(const ButtonDialog& dialog) {
  shown << QStringLiteral("dialog: ") + dialog.message;
  buttonDialogs << dialog;
  return buttonAnswers.isEmpty() ? dialog.defaultButton : buttonAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::openFile(const OpenFileRequest& request) {
  shown << QStringLiteral("open: ") + request.title;
  openRequests << request;
  // Open and save dialogs share fileAnswers, so their replies are scripted in the order the two
  // kinds are asked.
  return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::saveFile(const SaveFileRequest& request) {
  shown << QStringLiteral("save: ") + request.suggestedName;
  saveRequests << request;
  return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::selectFolder(const FolderRequest& request) {
  shown << QStringLiteral("folder: ") + request.title;
  folderRequests << request;
  return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
}

}  // namespace plakato::testing
