#pragma once
// The stand-in's document window: the window of the stand-in page-layout
// application itself, not of the main window. It lists the open documents
// (name, page count, whether saved) and the documents kept at an earlier
// quit, shows the active document's spreads as the stand-in's own export
// draws them (one picture per spread, with the bleed; the frames outlined on
// request; windowexport.h finds or makes the PDF they are drawn from off the
// main thread), and offers on the active document: export as PDF with a preset,
// save in the stand-in's format, close (asking about unsaved changes); and
// opening a saved or kept document again.
//
// It hears the application's events: changes are gathered and shown a moment
// after the last (so a run of thousands of scripts is drawn once, at its
// end), once the freeing thread has taken the run's export apart; when a
// script brings the stand-in to the front the window comes to the front,
// and when a script brings this program back the window says so with
// programBroughtToFront(), on which start-up raises the main window.
// Closing the window while documents are open minimises it; the documents
// stay open in the stand-in.

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/ui/windowexport.h"

namespace Ui {
class DocumentWindow;
}

class QTreeWidget;

namespace plakato {

class SpreadPictureModel;

class DocumentWindow : public QWidget {
  Q_OBJECT
 public:
  // A window over application, exporting with exporter (neither owned), that
  // lists the documents kept in keptFolder.
  DocumentWindow(standin::Application& application, standin::PdfExporter& exporter,
                 const QString& keptFolder, QWidget* parent = nullptr);
  ~DocumentWindow() override;

  // Brings the lists and the pictures up to date now.
  void refresh();

  // The commands, as the buttons run them, on the active document; dialogs
  // go through dialogs(). Each returns false when nothing was done (no
  // document, the dialog cancelled, or a failure, which is told).
  bool exportActiveDocument();
  bool saveActiveDocument();
  bool closeActiveDocument();
  bool openDocument();
  bool openKeptDocument();  // the one chosen in the kept list
  bool openDocumentAt(const QString& path);

  QTreeWidget* documentList() const;
  QTreeWidget* keptList() const;
  SpreadPictureModel* pictures() const { return pictures_; }
  QString keptFolder() const { return keptFolder_; }

  // Captions of the state column.
  static const QString kSavedCaption;
  static const QString kUnsavedCaption;

 signals:
  // A script brought this program (the current application) to the front.
  void programBroughtToFront();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applicationEvent(standin::Application::Event event);
  void refreshWhenFreed();
  void comeToFront();
  void showDocuments();
  void showKeptDocuments();
  void showActiveDocument();
  void showDrawing(const WindowExport::Result& result);
  // The note under the pages, its lines broken between words as a message
  // box's are (common/ui/messagetext.h).
  void showNote(const QString& text);
  void updateButtons();
  void fitPicturesToView();
  void documentChosen();
  standin::Document* activeDocument() const;

  std::unique_ptr<Ui::DocumentWindow> ui_;
  standin::Application& application_;
  standin::PdfExporter& exporter_;
  QString keptFolder_;
  int listener_ = 0;
  SpreadPictureModel* pictures_ = nullptr;
  QTimer refreshTimer_;
  QElapsedTimer waitingForFreeing_;  // since a refresh began to wait for the freeing thread
  bool raisePending_ = false;
  // The document whose pictures are shown, and its revision then.
  int shownSerial_ = 0;
  std::optional<standin::Document::Revision> shownRevision_;
  QTemporaryDir viewFolder_;  // the window's own exports, which pictures are drawn from
  // Finds or makes the PDF of the pictures; gone before the folder it writes in.
  std::unique_ptr<WindowExport> drawing_;
  quint64 wantedDrawing_ = 0;  // the ticket of the request whose result is shown
};

}  // namespace plakato
