// How long the main window takes to add a large PDF to its file list, and how
// quickly it answers with that many rows listed.
//
//   addfile_bench [--pages N] [--runs R] PATH
//
// Writes a numbered PDF of N pages (default 5000) to PATH unless it is there
// already. Then, R times (default 15) on a shown main window: empties the
// list, adds the PDF (page count, rows, renumbering) and lets the window lay
// out and paint the result. Adding is also timed in its two parts: the list's
// own work (the rows going in, the numbers, the paint) with the page count
// known, and the counting of the pages by the PDF page reader alone (on the
// reading thread the adding reads on). The
// pages are counted off the main thread: adding is timed from the document
// given to its rows listed and painted, and meanwhile a timer every 5 ms
// measures how long the event loop is held at most between two of its
// firings (the time it spends delivering events), and how late it fires at
// worst (that hold and whatever else the machine does meanwhile). With the
// rows listed it also times the operator's everyday steps: selecting a row,
// moving it to the end, adding a blank page, deleting a row, scrolling to the
// end. Prints the median, fastest and slowest time of each. The PDF reader
// reads a file once while it is unchanged (pdfread/pdfreading.h): before each
// count and each add the file is given a new modification time, so that each
// is timed reading the file afresh, as a file added for the first time; the
// reading the last one kept is taken apart before (and that is timed too).

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <cstdio>
#include <future>

#include "app/startup.h"
#include "diagrams/ui/previewredraw.h"
#include "mainwindow/mainwindow.h"
#include "sourcepdf.h"
#include "support/eventloopbeat.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfpagereader.h"
#include "pdfread/pdfreading.h"
#include "windowtimes.h"
#include "workspace/documentadding.h"
#include "workspace/workspace.h"

using plakato::bench::Figures;
using plakato::bench::timed;

namespace {

// The page count the benchmark already knows: the list's own work alone.
class KnownPageCount : public plakato::PageCounter {
 public:
  explicit KnownPageCount(int pages) : pages_(pages) {}
  plakato::PageCount pdfPages(const QString&) override { return pages_; }
  int layoutDocumentPages(const QString&) override { return pages_; }

 private:
  int pages_;
};

// A new version of the file at path (its modification time moved on), which
// the PDF reader has not read yet.
void makeNewVersion(const QString& path) {
  static qint64 step = 0;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) ||
      !file.setFileTime(QDateTime::currentDateTime().addSecs(++step), QFileDevice::FileModificationTime)) {
    std::fprintf(stderr, "cannot change the time of %s\n", qPrintable(path));
  }
}

}  // namespace

int main(int argc, char** argv) {
  plakato::testing::TimedApplication app(argc, argv);
  plakato::applyApplicationLook();
  const auto source = plakato::bench::sourcePdfFromArguments(app.arguments().mid(1), "addfile_bench");
  if (!source) return 2;
  const int pages = source->pages;
  const int runs = source->runs;
  const QString path = source->path;

  plakato::Workspace workspace;
  plakato::MainWindow window(workspace);
  // Every change of the list redraws the preview, as in the program.
  auto* preview = new plakato::PreviewRedraw(window, workspace);
  QObject::connect(&window, &plakato::MainWindow::previewRedrawRequested, preview, &plakato::PreviewRedraw::redraw);
  window.show();
  QCoreApplication::processEvents();
  const plakato::testing::MainWindowControls c(&window);
  QTreeView* list = c.fileList;
  plakato::FileListModel& files = workspace.files();

  KnownPageCount known(pages);
  Figures adding, held, late, listing, counting, freeing, selecting, moving, blank, deleting, scrolling;
  constexpr int kTickMs = 5;
  for (int run = 0; run < runs; ++run) {
    c.clearListButton->click();
    QCoreApplication::processEvents();
    listing.add(timed([&] {
      plakato::addDocumentToList(files, path, known);
      window.renumberFileList();
    }));
    // Each reading is timed as a first one: the reading kept from the run
    // before was taken apart at its end (timed there).
    makeNewVersion(path);
    // Counted as the adding counts it: on the opened sources' reading thread
    // (whose memory is its own, not the main thread's), the file kept in
    // them.
    counting.add(timed([&] {
      plakato::OpenedSources& sources = workspace.openedSources();
      std::promise<int> counted;
      std::future<int> count = counted.get_future();
      sources.startReading(
          &counted, [&] { counted.set_value(plakato::PdfPageReader(&sources).pageCount(path)); },
          [&] { counted.set_value(-1); });
      if (count.get() != pages) std::fprintf(stderr, "the reader miscounted\n");
    }));
    c.clearListButton->click();
    QCoreApplication::processEvents();
    workspace.openedSources().releaseForMemory();  // the count's reading, untimed
    makeNewVersion(path);
    plakato::testing::Beat beat(kTickMs);
    beat.start();
    adding.add(timed([&] {
      window.addDocument(path);
      plakato::testing::waitForDocumentsAdded(workspace);
    }));
    beat.stop();
    held.add(beat.longestHoldMs());
    late.add(beat.longestDelayMs());
    if (files.count() != pages) {
      std::fprintf(stderr, "listed %d rows, expected %d\n", files.count(), pages);
      return 1;
    }
    selecting.add(timed([&] {
      list->selectionModel()->select(files.index(run + 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }));
    moving.add(timed([&] { c.moveToEndButton->click(); }));
    blank.add(timed([&] { c.addBlankPageButton->click(); }));
    deleting.add(timed([&] { c.removeSelectedButton->click(); }));
    scrolling.add(timed([&] { list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum()); }));
    list->verticalScrollBar()->setValue(0);
    // The reading kept for the placing let go and taken apart, as when a
    // newer version or other files take its place.
    freeing.add(timed([&] { workspace.openedSources().releaseForMemory(); }));
  }
  std::printf("file list of %d rows (window shown, offscreen)\n", pages);
  adding.print("add the PDF (count, rows, paint)");
  held.print("  longest hold of the event loop");
  late.print("  latest tick of a 5 ms timer");
  listing.print("  list the pages (rows, paint)");
  counting.print("  count the pages (qpdf, poppler)");
  freeing.print("  take the reading apart");
  selecting.print("select a row (renumber, paint)");
  moving.print("move the row to the end");
  blank.print("add a blank page");
  deleting.print("delete the selected row");
  scrolling.print("scroll to the end");
  return 0;
}
