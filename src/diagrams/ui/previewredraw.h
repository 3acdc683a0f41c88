#pragma once
// The main window's preview redraw: on every request of the window
// (MainWindow::previewRedrawRequested()) it draws the preview from the
// workspace's settings and file list (diagrams/preview.h), writes the fields
// the diagram lowers into the workspace's settings and tells the operator
// through the dialog seam, one step after the other, and shows the result in
// the window's preview area. The picture is drawn with the lowered values
// already, so the lowered settings are not drawn again.
//
// A request that comes while a redraw is under way (a message keeps the
// event loop turning) is drawn once that redraw has ended, from the job as
// it then stands. A drawing that fails (an allocation, a reading that
// throws) shows the picture NoImage and leaves the labels as they are; the
// next request draws again.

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
