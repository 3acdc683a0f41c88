// Shows the stand-in's document window with an imposed document, for the
// screenshots (scripts/screenshot.sh):
//
//   plakato_standinscreens booklet|multiup <work folder>
//
// booklet: an eight-page saddle-stitched booklet of A5 pages (four spreads);
// multiup: sixteen 91 × 55 mm cards, four rows of two on each of two sheets,
// running along the rows, with the frames outlined.
//
// The document is imposed by the program's own engine for that kind when the
// engine table has one; until then it is laid out by the program's own
// placement scripts in the engine's page order. The first line written says
// which ("engine" or "scripts"), the second "ready" once the window shows
// the document; the program then runs until it is ended.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "app/startup.h"
#include "engines/dispatcher.h"
#include "engines/enginetable.h"
#include "engines/multiupslots.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/composedscripts.h"
#include "standin/standinrunner.h"
#include "standin/ui/documentwindow.h"
#include "support/fixtures.h"
#include "support/recordingprogress.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

struct Sample {
  EngineKind engine;
  JobSettings settings;
  int pages = 0;              // of the numbered source
  double pageWidthMm = 0;     // its trim
  double pageHeightMm = 0;
  bool outlines = false;
};

Sample booklet() {
  Sample s{EngineKind::SaddleStitchLeft, {}, 8, 148, 210, false};
  s.settings.modeTab = 1;
  s.settings.bookletKind = 0;
  s.settings.bookletBinding = 0;
  s.settings.pageWidthMm = QStringLiteral("148");
  s.settings.pageHeightMm = QStringLiteral("210");
  s.settings.bleedMm = QStringLiteral("3");
  return s;
}

Sample multiUp() {
  Sample s{EngineKind::MultiUpHorizontalOneSided, {}, 16, 91, 55, true};
  s.settings.modeTab = 2;
  s.settings.multiUpRows = QStringLiteral("4");
  s.settings.multiUpColumns = QStringLiteral("2");
  s.settings.flowVertical = false;
  s.settings.flowHorizontal = true;
  s.settings.multiUpOneSided = true;
  s.settings.multiUpTwoSided = false;
  s.settings.pageWidthMm = QStringLiteral("91");
  s.settings.pageHeightMm = QStringLiteral("55");
  s.settings.bleedOn = false;
  s.settings.bleedOff = true;
  s.settings.bleedMm = QStringLiteral("0");
  return s;
}

PlacementRequest placement(const QString& file, std::int64_t target, std::int64_t sourcePage, double left,
                           double top, double right, double bottom, PlaceOn placeOn) {
  PlacementRequest r = standin::testing::placementRequest(file);
  r.target = target;
  r.placeOn = placeOn;
  r.sourcePage = sourcePage;
  r.crop = 4;  // the trim
  r.fit = FitMode::ScaleAndCentre;
  r.frame = FrameEdges{left, top, right, bottom};
  return r;
}

// The booklet's sheets as its engine orders them: the outer pages first,
// each spread's left page then its right.
bool layOutBooklet(LayoutScripts& layout, const Sample& s, const QString& file) {
  const int pairs[4][2] = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
  if (!layout.makeSpreadDocument(SpreadDocumentRequest{4, s.pageWidthMm, s.pageHeightMm, BindingSide::Left, 3})) {
    return false;
  }
  for (int spread = 1; spread <= 4; ++spread) {
    const int* pair = pairs[spread - 1];
    if (!layout.placePage(placement(file, spread, pair[0], 0, 0, s.pageWidthMm, s.pageHeightMm, PlaceOn::Spread)) ||
        !layout.placePage(placement(file, spread, pair[1], s.pageWidthMm, 0, 2 * s.pageWidthMm, s.pageHeightMm,
                                    PlaceOn::Spread))) {
      return false;
    }
  }
  return true;
}

// The cards in the slots the multi-up numbering gives them.
bool layOutMultiUp(LayoutScripts& layout, const Sample& s, const QString& file) {
  const MultiUpLayout grid{4, 2, MultiUpOrder::Horizontal, false, false};
  if (!layout.makeSinglePageDocument(SinglePageDocumentRequest{2, 2 * s.pageWidthMm, 4 * s.pageHeightMm, 0})) {
    return false;
  }
  for (int sheet = 1; sheet <= 2; ++sheet) {
    const std::vector<std::int64_t> cells = multiUpSlots(grid, sheet, 2);
    for (size_t slot = 0; slot < cells.size(); ++slot) {
      const double left = double(slot % 2) * s.pageWidthMm;
      const double top = double(slot / 2) * s.pageHeightMm;
      if (!layout.placePage(placement(file, sheet, cells[slot], left, top, left + s.pageWidthMm,
                                      top + s.pageHeightMm, PlaceOn::Page))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() != 2 || (args[0] != QLatin1String("booklet") && args[0] != QLatin1String("multiup"))) {
    std::fprintf(stderr, "usage: plakato_standinscreens booklet|multiup <work folder>\n");
    return 2;
  }
  applyApplicationLook();
  const Sample sample = args[0] == QLatin1String("booklet") ? booklet() : multiUp();
  const QDir work(args[1]);
  const QString source = work.filePath(args[0] + QStringLiteral(".pdf"));
  NumberedPdfOptions options;
  options.trimWidthMm = sample.pageWidthMm;
  options.trimHeightMm = sample.pageHeightMm;
  options.mediaMm = options.cropMm = options.bleedMm = 3;
  options.artInsetMm = 2;
  writeNumberedPdf(source, sample.pages, options);

  standin::Application documents;
  const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  LayoutSession::instance().setRunner(std::make_unique<standin::StandInRunner>(documents, *exporter));
  LayoutSession::instance().setApplicationName(standin::Application::kName);
  DocumentWindow window(documents, *exporter, work.filePath(QStringLiteral("kept")));
  window.resize(820, 560);
  window.findChild<QCheckBox*>(QStringLiteral("frameOutlineCheck"))->setChecked(sample.outlines);

  LayoutApplication layout;
  const EngineRecord* engine = findEngine(standardEngines(), sample.engine);
  const bool byEngine = engine && engine->function;
  std::printf("%s\n", byEngine ? "engine" : "scripts");
  std::fflush(stdout);
  bool imposed = false;
  if (byEngine) {
    Job job{sample.settings, {}};
    for (int page = 1; page <= sample.pages; ++page) {
      job.rows.append(FileListRow{QString(), QFileInfo(source).fileName(), QString::number(page), source});
    }
    RecordingProgress progress;
    imposed = impose(job, layout, progress, standardEngines()).imposed;
  } else {
    imposed = args[0] == QLatin1String("booklet") ? layOutBooklet(layout, sample, source)
                                                  : layOutMultiUp(layout, sample, source);
  }
  if (!imposed) {
    std::fprintf(stderr, "the %s could not be imposed\n", qPrintable(args[0]));
    return 1;
  }
  window.show();
  window.refresh();
  QTimer::singleShot(0, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
