// How fast the stand-in runs placement scripts: N pages of one N-page PDF
// placed one script per page into a document of N single pages, as the
// single-page imposition does it (the export is not part of this figure).
// Usage: standin_place_bench [N]

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "indesign/scripttexts.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/standinapplication.h"

namespace {

class NoExport : public plakato::standin::PdfExporter {
 public:
  bool exportPdf(plakato::standin::Application&, const plakato::standin::Document&, const QString&,
                 const QString&, QString*, QList<plakato::LeftOutPage>*) override {
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace plakato;
  using namespace plakato::standin;
  const int pages = argc > 1 ? std::atoi(argv[1]) : 5000;
  if (pages < 1 || pages > Document::kMaxPages) {
    std::fprintf(stderr, "N must be 1 .. %d\n", Document::kMaxPages);
    return 2;
  }

  plakato::testing::FixtureDir dir;
  const QString pdf = dir.path(QStringLiteral("source.pdf"));
  QElapsedTimer timer;
  timer.start();
  plakato::testing::writeNumberedPdf(pdf, pages);
  const double fixtureSeconds = timer.elapsed() / 1000.0;

  plakato::testing::StandInApplication app;
  NoExport exporter;
  StandInRunner runner(app, exporter);
  timer.restart();
  const QString name = Application::kName;
  if (runner.run(composeSinglePageDocument(name, SinglePageDocumentRequest{pages, 210, 297, 3}).source) !=
      "true") {
    std::fprintf(stderr, "the document script failed\n");
    return 1;
  }
  const double documentSeconds = timer.elapsed() / 1000.0;

  // One frame per page covering the page and 3 mm of bleed, as the
  // single-page imposition places it.
  PlacementRequest p;
  p.file = pdf;
  p.transparent = false;
  p.crop = 3;
  p.fit = FitMode::Scale;
  p.frame = FrameEdges{-3, -3, 213, 300};
  p.scaleX = p.scaleY = 100;
  p.offsetX = p.offsetY = 0;
  p.rotation = 0;
  p.stroke = false;
  p.placeOn = PlaceOn::Page;
  double firstSeconds = 0;
  timer.restart();
  for (int page = 1; page <= pages; ++page) {
    p.target = page;
    p.sourcePage = page;
    const QString reply = runner.run(composePlacement(name, p).source);
    if (reply != "true") {
      std::fprintf(stderr, "placement %d failed: %s\n", page, qPrintable(reply));
      return 1;
    }
    if (page == 1) firstSeconds = timer.nsecsElapsed() / 1e9;
  }
  const double placeSeconds = timer.nsecsElapsed() / 1e9;

  std::printf("pages                         %d\n", pages);
  std::printf("fixture PDF written           %.2f s (not counted)\n", fixtureSeconds);
  std::printf("document script               %.3f s\n", documentSeconds);
  std::printf("placement scripts, total      %.3f s\n", placeSeconds);
  std::printf("first placement (counts PDF)  %.1f ms\n", firstSeconds * 1000);
  std::printf("later placements, mean        %.3f ms\n",
              pages > 1 ? (placeSeconds - firstSeconds) * 1000 / (pages - 1) : 0.0);
  std::printf("source opened to count pages  %d time(s)\n", app.sourcePagesCounted());
  std::printf("frames in the document        %lld\n", static_cast<long long>(app.activeDocument->frames().size()));
  return 0;
}
