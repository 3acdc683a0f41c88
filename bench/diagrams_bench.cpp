// How long the main window takes to redraw its preview in each mode with a
// long file list, and to preview one page of a large PDF.
//
//   diagrams_bench [--pages N] [--runs R] PATH
//
// Writes a numbered PDF of N pages (default 5000) to PATH unless it is there
// already and lists all its pages in a shown main window. Then, R times
// (default 15) for each mode: one redraw of the preview (the diagram drawn
// from the job, the labels and the canvas set, and the paint that follows).
// Last, the file preview of the PDF's middle page, drawn into the canvas
// (the page read, drawn at the canvas's resolution, fitted), and of a page
// of a form of 24 Japanese fields without appearances, which the preview
// draws as the export prints it (the file read by the reading rule, the
// fields drawn, the page written alone and drawn). Prints the median,
// fastest and slowest time of each.
//
// Then the file preview in the window, where the page is drawn apart: R
// times the middle page, and R times a page that never ends (a tiling
// pattern of cells 0.01 pt apart) until it shows NoImage at the end of the
// preview's time. For each, the time until the page (or NoImage) shows and
// the longest the window's event loop was held meanwhile (a 10 ms beat).

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <functional>

#include "app/startup.h"
#include "diagrams/filepreview.h"
#include "diagrams/ui/previewredraw.h"
#include "mainwindow/mainwindow.h"
#include "sourcepdf.h"
#include "support/eventloopbeat.h"
#include "support/mainwindowcontrols.h"
#include "support/oddpdfs.h"
#include "windowtimes.h"
#include "workspace/workspace.h"

using plakato::bench::Figures;
using plakato::bench::timed;

int main(int argc, char** argv) {
  qputenv("PLAKATO_NONINTERACTIVE", "1");
  plakato::testing::TimedApplication app(argc, argv);
  plakato::applyApplicationLook();
  const auto source = plakato::bench::sourcePdfFromArguments(app.arguments().mid(1), "diagrams_bench");
  if (!source) return 2;

  plakato::Workspace workspace;
  plakato::MainWindow window(workspace);
  plakato::PreviewRedraw redraw(window, workspace);
  window.show();
  const plakato::testing::MainWindowControls c(&window);
  c.heightField->setText(QStringLiteral("297"));
  c.widthField->setText(QStringLiteral("210"));
  window.addDocument(source->path);
  plakato::testing::waitForDocumentsAdded(workspace);
  QCoreApplication::processEvents();
  if (workspace.files().count() != source->pages) {
    std::fprintf(stderr, "listed %d rows, expected %d\n", workspace.files().count(), source->pages);
    return 1;
  }
  std::printf("%d rows listed\n", workspace.files().count());

  const struct {
    const char* name;
    std::function<void()> choose;
  } modes[] = {
      {"redraw single pages", [&] { c.modeTabs->setCurrentIndex(0); c.singlePageButton->setChecked(true); }},
      {"redraw spreads", [&] { c.spreadPagesButton->setChecked(true); }},
      {"redraw contact sheet 4 x 3", [&] { c.contactSheetButton->setChecked(true); }},
      {"redraw booklet", [&] { c.modeTabs->setCurrentIndex(1); }},
      {"redraw multi-up 2 x 3", [&] {
         c.modeTabs->setCurrentIndex(2);
         c.multiUpRowsField->setText(QStringLiteral("2"));
         c.multiUpColumnsField->setText(QStringLiteral("3"));
       }},
      {"redraw multi-up 20 x 20", [&] {
         c.multiUpRowsField->setText(QStringLiteral("20"));
         c.multiUpColumnsField->setText(QStringLiteral("20"));
         c.widthField->setText(QStringLiteral("10"));
         c.heightField->setText(QStringLiteral("10"));
       }},
      {"redraw two-up", [&] {
         c.widthField->setText(QStringLiteral("210"));
         c.heightField->setText(QStringLiteral("297"));
         c.modeTabs->setCurrentIndex(3);
         c.twoUpKindPopup->setCurrentIndex(1);
       }},
  };
  double slowest = 0;
  for (const auto& mode : modes) {
    mode.choose();
    QCoreApplication::processEvents();
    Figures figures;
    for (int run = 0; run < source->runs; ++run) figures.add(timed([&] { redraw.redraw(); }));
    slowest = std::max(slowest, figures.median());
    figures.print(mode.name);
  }
  std::printf("slowest diagram redraw: median %.2f ms (target: under 5)\n", slowest);

  const std::int64_t page = (source->pages + 1) / 2;
  const QSize canvas = window.previewCanvasSize();
  Figures preview;
  for (int run = 0; run < source->runs; ++run) {
    preview.add(timed([&] {
      const plakato::diagrams::FilePreview shown = plakato::diagrams::previewFile(source->path, page, canvas);
      if (shown.sizeLabel.isEmpty()) std::fprintf(stderr, "page %lld was not shown\n", static_cast<long long>(page));
    }));
  }
  preview.print("file preview of the middle page");
  const QString form = QFileInfo(source->path).dir().filePath(QStringLiteral("form24.pdf"));
  plakato::testing::writeJapaneseForm(form, 24);
  Figures formPreview;
  for (int run = 0; run < source->runs; ++run) {
    formPreview.add(timed([&] {
      const plakato::diagrams::FilePreview shown = plakato::diagrams::previewFile(form, 1, canvas);
      if (shown.sizeLabel.isEmpty()) std::fprintf(stderr, "the form's page was not shown\n");
    }));
  }
  formPreview.print("file preview of a form of 24 fields, drawn as exported");

  // The file preview in the window: the page drawn apart while the event
  // loop turns.
  const QString tiny = QFileInfo(source->path).dir().filePath(QStringLiteral("tiny step.pdf"));
  plakato::testing::writeTinyStepTilingPage(tiny);
  window.addDocument(tiny);
  plakato::testing::waitForDocumentsAdded(workspace);
  QCoreApplication::processEvents();
  c.filePreviewCheck->setChecked(true);
  const struct {
    const char* name;
    int row;
  } looks[] = {{"window: middle page", int(page) - 1}, {"window: page that never ends", source->pages}};
  double longestHold = 0;
  for (const auto& look : looks) {
    Figures shown, held;
    for (int run = 0; run < source->runs; ++run) {
      window.selectOnlyFileListRow(look.row);
      plakato::testing::Beat beat(10);
      QElapsedTimer clock;
      beat.start();
      clock.start();
      // The redraw as the window asks for it: from its event loop.
      QTimer::singleShot(0, &redraw, [&redraw] { redraw.redraw(); });
      QCoreApplication::processEvents();
      while (redraw.fileRenderer().pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      shown.add(double(clock.nsecsElapsed()) / 1e6);
      beat.stop();
      held.add(beat.longestHoldMs());
      longestHold = std::max(longestHold, beat.longestHoldMs());
      // Until the drawing given up has ended, before the next look.
      while (!redraw.fileRenderer().idle()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    shown.print((std::string(look.name) + ", shown after").c_str());
    held.print((std::string(look.name) + ", loop held").c_str());
  }
  std::printf("longest hold of the event loop in the file preview: %.2f ms (target: under 100)\n", longestHold);
  return 0;
}
