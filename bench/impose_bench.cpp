// Imposition benchmark: an N-page PDF imposed as single pages, one frame per
// page covering the page and 3 mm of bleed, exported with "[プレス品質]".
//
//   impose_bench --make-source SRC --pages N      writes the numbered source PDF
//   impose_bench --impose SRC --pages N --out OUT imposes and exports it
//
// bench/impose.sh runs it and compares it with a plain qpdf page copy.
//
// The route from job to PDF is the seam below (ImpositionRoute). Today the
// document is filled into the stand-in's model directly, exactly as the
// single-page engine's scripts would leave it, and exported. Once the script
// builders and the stand-in runner are in, an end-to-end route belongs here:
// makeSinglePageDocument(N, 210, 297, 3, "0", "0"), then placePage per page
// with the frame -3/-3/213/300, crop "3", fit "0", scale 100/100, offset 0/0,
// rotation "0", stroke "0", page mode 1, then exportPdf with the preset, all
// through the real runner; selecting it is the only change the script needs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <memory>

#include "standin/exporter.h"
#include "standin/model.h"
#include "support/fixtures.h"

namespace {

using namespace plakato::standin;

constexpr double kPageWidth = 210, kPageHeight = 297, kBleed = 3;

struct ImposeJob {
  QString source;
  int pages = 0;
  QString output;
};

class ImpositionRoute {
 public:
  virtual ~ImpositionRoute() = default;
  virtual bool impose(const ImposeJob& job, QString* error) = 0;
};

// The document as the single-page engine builds it, made in the model.
class DirectModelRoute : public ImpositionRoute {
 public:
  bool impose(const ImposeJob& job, QString* error) override {
    QElapsedTimer timer;
    timer.start();
    Application application;
    Document document;
    document.preferences.facingPages = false;
    document.preferences.pageWidth = kPageWidth;
    document.preferences.pageHeight = kPageHeight;
    document.preferences.bleedTop = document.preferences.bleedBottom = kBleed;
    document.preferences.bleedInside = document.preferences.bleedOutside = kBleed;
    document.spreads.clear();
    for (int n = 1; n <= job.pages; ++n) {
      Spread spread;
      spread.id = n;
      spread.pages.append(Page{n});
      Frame frame;
      frame.id = n;
      frame.pageId = n;
      frame.bounds = Bounds{-kBleed, -kBleed, kPageHeight + kBleed, kPageWidth + kBleed};
      PlacedGraphic graphic;
      graphic.file = job.source;
      graphic.page = n;
      graphic.crop = PdfCrop::Pdf;
      graphic.transparentBackground = false;
      graphic.ops = {{GraphicOp::Kind::RotateTo, 0, 0},
                     {GraphicOp::Kind::ScaleHorizontalTo, 100, 0},
                     {GraphicOp::Kind::ScaleVerticalTo, 100, 0},
                     {GraphicOp::Kind::MoveBy, 0, 0}};
      frame.graphic = graphic;
      spread.frames.append(frame);
      document.spreads.append(spread);
    }
    const qint64 built = timer.elapsed();
    const bool ok = makePdfExporter()->exportPdf(application, document, job.output, kPresetPress, error);
    std::fprintf(stderr, "document %lld ms, export %lld ms\n", built, timer.elapsed() - built);
    return ok;
  }
};

int usage() {
  std::fprintf(stderr,
               "usage: impose_bench --make-source SRC --pages N\n"
               "       impose_bench --impose SRC --pages N --out OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  auto value = [&](const char* name) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
  };
  const int pages = value("--pages").toInt();
  if (pages <= 0) return usage();
  if (!value("--make-source").isEmpty()) {
    plakato::testing::NumberedPdfOptions options;
    options.trimWidthMm = kPageWidth;
    options.trimHeightMm = kPageHeight;
    options.bleedMm = kBleed;
    options.cropMm = kBleed;  // a print PDF: CropBox = BleedBox = trim + 3 mm
    options.mediaMm = kBleed;
    plakato::testing::writeNumberedPdf(value("--make-source"), pages, options);
    return 0;
  }
  const ImposeJob job{value("--impose"), pages, value("--out")};
  if (job.source.isEmpty() || job.output.isEmpty()) return usage();
  std::unique_ptr<ImpositionRoute> route = std::make_unique<DirectModelRoute>();
  QString error;
  if (!route->impose(job, &error)) {
    std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
