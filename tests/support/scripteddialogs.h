#pragma once
// Dialogs whose answers a test scripts in advance and whose messages it reads
// afterwards. Install with ScopedDialogs for the duration of a test.

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/dialogs.h"

namespace plakato::testing {

class ScriptedDialogs : public Dialogs {
 public:
  // Everything shown, in order: messages as their text, questions as
  // "question: <text>", button dialogs as "dialog: <message>", file and folder
  // dialogs as "open: <title>", "save: <suggested name>", "folder: <title>".
  QStringList shown;
  QStringList messages;  // the message boxes alone

  QQueue<bool> yesNoAnswers;                 // empty: the default button
  QQueue<int> buttonAnswers;                 // empty: the default button
  QQueue<std::optional<QString>> fileAnswers;   // open and save dialogs; empty: cancelled
  QQueue<std::optional<QString>> folderAnswers; // empty: cancelled

  QList<ButtonDialog> buttonDialogs;         // what choose() was given
  QList<SaveFileRequest> saveRequests;
  QList<OpenFileRequest> openRequests;
  QList<FolderRequest> folderRequests;

  void message(const QString& text, DialogIcon icon = DialogIcon::None) override;
  bool askYesNo(const YesNoQuestion& question) override;
  int choose(const ButtonDialog& dialog) override;
  std::optional<QString> openFile(const OpenFileRequest& request) override;
  std::optional<QString> saveFile(const SaveFileRequest& request) override;
  std::optional<QString> selectFolder(const FolderRequest& request) override;
};

// Installs a ScriptedDialogs for the lifetime of the object.
class ScopedDialogs {
 public:
  ScopedDialogs() : previous_(setDialogs(&dialogs)) {}
  ~ScopedDialogs() { setDialogs(previous_); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;
  ScriptedDialogs dialogs;
  ScriptedDialogs* operator->() { return &dialogs; }

 private:
  Dialogs* previous_;
};

}  // namespace plakato::testing
