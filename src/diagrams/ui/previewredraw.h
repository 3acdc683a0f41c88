#pragma once
// The main window's preview redraw: on every request of the window
// (MainWindow::previewRedrawRequested()) it draws the preview from the job as
// the window and the workspace hold it (diagrams/preview.h), lowers the
// fields the diagram lowers, tells the operator through the dialog seam, and
// shows the result in the window's preview area.
//
// A request that comes while a redraw is under way (writing the two-up gap
// asks for one) is drawn once that redraw has ended, from the job as it then
// stands.

#include <QObject>

namespace plakato {

class MainWindow;
class Workspace;

class PreviewRedraw : public QObject {
  Q_OBJECT
 public:
  // A child of window.
  PreviewRedraw(MainWindow& window, Workspace& workspace);

  void redraw();

 private:
  void drawOnce();

  MainWindow& window_;
  Workspace& workspace_;
  bool drawing_ = false;
  bool requestedWhileDrawing_ = false;
};

}  // namespace plakato
