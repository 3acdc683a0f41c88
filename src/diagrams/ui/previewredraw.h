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
//
// The file preview's page is drawn off the main thread
// (diagrams/filepreviewrenderer.h): the redraw shows the rest of the area at
// once; the page and its size show once it is drawn, unless a newer redraw
// asked for another page or for none. Meanwhile the canvas keeps the page
// on show only while that is the page asked for (a redraw for a setting);
// a page of another row still being drawn after kDrawingShownAfterMs shows
// as such: the canvas empty and the sheet label reading kDrawingNote, never
// the previous row's page and size under the new selection. The PDF page
// reader's questions of the preview are asked once per file; the answer
// holds until rows are added to the file list or removed from it
// (cleared).

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "diagrams/filepreviewrenderer.h"

namespace plakato {

class MainWindow;
class Workspace;

// What the sheet label reads while the page of a row is being drawn.
inline const QString kDrawingNote = QStringLiteral("読み込み中…");
// How long a page may take before it shows as being drawn: a page drawn
// sooner replaces the one before without an empty canvas between them.
inline constexpr int kDrawingShownAfterMs = 200;

class PreviewRedraw : public QObject {
  Q_OBJECT
 public:
  // A child of window.
  PreviewRedraw(MainWindow& window, Workspace& workspace);

  void redraw();

  // The file preview's drawing (tests).
  diagrams::FilePreviewRenderer& fileRenderer() { return renderer_; }

 private:
  void drawOnce();
  void showDrawnPage(quint64 request, const diagrams::FilePreview& page);
  // The page asked for is still being drawn: shown so.
  void showDrawing();

  MainWindow& window_;
  Workspace& workspace_;
  diagrams::FilePreviewRenderer renderer_;
  bool drawing_ = false;
  bool requestedWhileDrawing_ = false;
  quint64 pageAskedFor_ = 0;  // the file preview's page being drawn; 0: none
  diagrams::FilePreviewRequest askedFor_;  // what pageAskedFor_ asked for
  // The page the canvas shows, if it shows one.
  std::optional<diagrams::FilePreviewRequest> onShow_;
  QTimer drawingShown_;  // a page drawn so long shows as being drawn
};

}  // namespace plakato
