/*
 * Base of the editor windows: a fixed-size tool window that is placed over its parent only on its
 * first showing, is later shown where it was, and ignores the window system's close requests.
 */
#include "templates/ui/editorwindow.h"

#include <QCloseEvent>

#include "common/ui/uifont.h"
#include "common/ui/windowplacement.h"

namespace plakato {

EditorWindow::EditorWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setFont(uiFont(12));
  setFixedSize(470, 400);
}

bool EditorWindow::bringToFrontIfShown() {
  if (!isVisible()) return false;
  raise();
  activateWindow();
  return true;
}

void EditorWindow::showInFront() {
  if (!placed_) {
    placeOver(this, parentWidget());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // Only spontaneous closes, which come from the window system, are refused; close() called from
  // code still goes through.
  if (event->spontaneous()) event->ignore();
}

}  // namespace plakato
