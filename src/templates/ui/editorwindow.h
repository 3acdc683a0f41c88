#pragma once
// What the size list editor and the template manager share as windows: a
// floating window over the main window that blocks nothing, 470 × 400 and
// not resizable, with no close, minimise or zoom button (its own buttons
// hide it); made on first use and kept, hidden or shown, for the rest of the
// run; centred over the main window the first time it is shown.

#include <QWidget>

namespace plakato {

class EditorWindow : public QWidget {
  Q_OBJECT

 protected:
  explicit EditorWindow(QWidget* mainWindow);

  // When the window is on screen already, brings it to the front (its list
  // stays as the operator left it) and answers true.
  bool bringToFrontIfShown();
  // Shows the window in front: the first time centred over the main window,
  // afterwards where it was.
  void showInFront();
  // The window manager's close is ignored: only the window's own buttons
  // hide it, after they have handed the list back.
  void closeEvent(QCloseEvent* event) override;

 private:
  bool placed_ = false;
};

}  // namespace plakato
