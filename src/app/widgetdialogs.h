#pragma once
// The dialogs seam on screen: modal message boxes and file and folder
// dialogs, with Japanese button captions. Installed at start-up unless
// PLAKATO_NONINTERACTIVE=1.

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

  // The window a dialog belongs to: the active window, else the main window.
  static QWidget* dialogParent();
  // The file dialog's name filter for a filter text ("special/any", ".pdf", a
  // registered type's name).
  static QString nameFilter(const QString& filter);
};

}  // namespace plakato
