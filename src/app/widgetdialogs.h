#pragma once
// The dialogs seam on screen: modal message boxes and file and folder
// dialogs, with Japanese button captions. Installed at start-up unless
// PLAKATO_NONINTERACTIVE=1. A message box shows its text as
// messageBoxText() gives it (common/ui/messagetext.h): numbers grouped and
// kept with their units, lines broken only between words.
//
// A file or folder dialog opens in the folder its request names; without
// one, in the folder of the file or folder last chosen in any of them, or
// at first in the documents folder (QStandardPaths::DocumentsLocation, the
// home folder when that does not exist). Never in the process's working
// folder.
//
// With the test seam PLAKATO_BOX_TRACE=1 (common/environment.h) each
// message box, once its event loop waits for the answer, is also told on
// standard error (NonInteractiveDialogs::boxLine()).

#include "common/dialogs.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace plakato {

class WidgetDialogs : public Dialogs {
 public:
  void message(const QString& text, DialogIcon icon = DialogIcon::None) override;
  bool askYesNo(const YesNoQuestion& question) override;
  int choose(const ButtonDialog& dialog) override;
  std::optional<QString> openFile(const OpenFileRequest& request) override;
  std::optional<QString> saveFile(const SaveFileRequest& request) override;
  std::optional<QString> selectFolder(const FolderRequest& request) override;

  // The window a dialog belongs to: the top-most modal window (the progress
  // window during a run, or the dialog a question is asked from), else the
  // active window, else the main window. It stands in front of every window
  // of the program all the same (common/ui/modalwindows.h).
  static QWidget* dialogParent();
  // The file dialog's name filter for a filter text ("special/any", ".pdf", a
  // registered type's name).
  static QString nameFilter(const QString& filter);

  // The folder a dialog opens in for the request's start folder, as above.
  QString startFolder(const QString& requested) const;

 private:
  // Opens the dialog; on a choice remembers its folder and answers the
  // chosen path.
  std::optional<QString> exec(QFileDialog& dialog, bool chosenIsFolder);

  QString lastFolder_;  // of the last file or folder chosen
};

}  // namespace plakato
