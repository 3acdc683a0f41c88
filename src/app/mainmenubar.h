#pragma once
// The program's menu bar: "ファイル" with the about item, the start-up
// settings and quit, and "編集" with the standard editing commands, which act
// on the focused text field. Shortcuts are the platform's standard ones.

#include <QMenuBar>

class QAction;
class QMenu;

namespace plakato {

class MainMenuBar : public QMenuBar {
  Q_OBJECT
 public:
  explicit MainMenuBar(QWidget* parent = nullptr);

  QMenu* fileMenu() const { return fileMenu_; }
  QMenu* editMenu() const { return editMenu_; }

  QAction* aboutAction() const { return about_; }                    // "Plakatoについて"
  QAction* startupSettingsAction() const { return startupSettings_; } // "起動時設定"
  QAction* quitAction() const { return quit_; }                      // "終了"
  QAction* undoAction() const { return undo_; }
  QAction* cutAction() const { return cut_; }
  QAction* copyAction() const { return copy_; }
  QAction* pasteAction() const { return paste_; }
  QAction* clearAction() const { return clear_; }
  QAction* selectAllAction() const { return selectAll_; }

 private:
  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* about_ = nullptr;
  QAction* startupSettings_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* clear_ = nullptr;
  QAction* selectAll_ = nullptr;
};

}  // namespace plakato
