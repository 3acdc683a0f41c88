// Imposition benchmark: an N-page PDF imposed as single pages, one frame per
// page covering the page and 3 mm of bleed, exported with "[プレス品質]".
//
//   impose_bench --make-source SRC --pages N [--source numbered|text|fields-japanese|fields-ascii]
//                                                 writes the source PDF
//   impose_bench --impose SRC --pages N --out OUT imposes and exports it
//                [--route scripts|model] [--mode MODE]
//
// The sources: "numbered" (the default) is the tests' numbered PDF, flat
// colours and a number in a standard font; "text" is N different A4 pages of
// running text in four embedded fonts, as an office program writes them;
// "fields-japanese" and "fields-ascii" are N A4 pages of a form, each with
// 1,000 text fields without appearances (by turns single-line and
// multi-line, in Helvetica at 6 points, a grid of 10 by 100), valued in
// Japanese or in ASCII, which the export lays out and draws
// (bench/formfields.sh).
//
// bench/impose.sh runs it and compares it with a plain qpdf page copy.
//
// The route from job to PDF (ImpositionRoute):
//  - scripts (the default): the whole way the program goes. The job (N rows,
//    A4, bleed 3 mm, the mode's settings on top of the window's defaults)
//    runs through the dispatcher and the mode's engine; LayoutApplication
//    composes every script (the document script, the placement scripts, the
//    export script) and runs it in the stand-in page-layout application,
//    whose export writes the PDF with the mode's preset.
//  - model: single pages filled into the stand-in's model directly and
//    exported, to tell the cost of the scripts from the cost of the export.
//
// Either route ends the program with the run, as the unattended run that
// quits does (setProgramEndsWithRun): the export leaves its object graphs to
// the exit instead of freeing them.
//
// The modes (kModes below) are the imposition modes the benchmarks measure;
// "single" (single pages, "[プレス品質]") is the default; "contact" (4 x 3
// contact sheets with their captions) sets text and so runs with a
// QGuiApplication on the offscreen platform, as the making of the text
// source does.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <memory>

#include "common/jobsettings.h"
#include "common/termination.h"
#include "common/numbers.h"
#include "engines/dispatcher.h"
#include "engines/progress.h"
#include "noprogress.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/script/standinrunner.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"
#include "support/standinapplication.h"

namespace {

using namespace plakato::standin;

constexpr double kPageWidth = 210, kPageHeight = 297, kBleed = 3;

// One imposition mode as the benchmarks run it: the settings it changes from
// the window's defaults, and the export preset its output is measured with.
struct ImposeMode {
  const char* name;
  void (*apply)(plakato::JobSettings&);
  const char* preset;
  bool setsText = false;  // captions: needs a QGuiApplication
};

const ImposeMode kModes[] = {
    {"single", [](plakato::JobSettings& s) { s.pasteKind = plakato::PasteKind::SinglePage; }, "[プレス品質]"},
    {"saddle",
     [](plakato::JobSettings& s) {
       s.mode = plakato::Mode::Booklet;
       s.bookletKind = plakato::BookletKind::SaddleStitch;
       s.bookletBinding = plakato::BindingSide::Left;
     },
     "[見開き印刷]"},
    // 2面付, one-sided, no gap: rows i and N/2 + i side by side on N/2 sheets.
    {"twoup",
     [](plakato::JobSettings& s) {
       s.mode = plakato::Mode::TwoUp;
       s.twoUpKind = plakato::TwoUpKind::DifferentPages;
     },
     "[プレス品質]"},
    // 2丁付, one-sided: each row fills both halves of its own sheet.
    {"twoup-same",
     [](plakato::JobSettings& s) {
       s.mode = plakato::Mode::TwoUp;
       s.twoUpKind = plakato::TwoUpKind::SamePage;
     },
     "[プレス品質]"},
    {"multiup-cutstack",
     [](plakato::JobSettings& s) {
       s.mode = plakato::Mode::MultiUp;
       s.multiUpRows = s.multiUpColumns = QStringLiteral("2");
       s.multiUpOrder = plakato::MultiUpOrder::Vertical;
       s.cutAndStack = true;
     },
     "[プレス品質]"},
    // Contact sheets as the window's defaults set them: 4 rows, 3 columns,
    // each page's caption below it.
    {"contact",
     [](plakato::JobSettings& s) {
       s.pasteKind = plakato::PasteKind::ContactSheet;
       s.contactRows = QStringLiteral("4");
       s.contactColumns = QStringLiteral("3");
       s.captionPosition = plakato::CaptionPosition::Below;
     },
     "[プレス品質]", true},
};

const ImposeMode* findMode(const QString& name) {
  for (const ImposeMode& mode : kModes) {
    if (name == QLatin1String(mode.name)) return &mode;
  }
  return nullptr;
}

// A form of `pages` A4 pages of 1,000 text fields each without an
// appearance, valued `value`: by turns single-line and multi-line, in
// Helvetica at 6 points, in a grid of 10 by 100 over the page.
void writeFieldForm(const QString& path, int pages, const QString& value) {
  constexpr int kFields = 1000, kColumns = 10;
  constexpr double kWidth = 595, kHeight = 842;
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle helvetica = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  const std::string text = plakato::testing::pdfTextString(value);
  QPDFObjectHandle fields = QPDFObjectHandle::newArray();
  for (int p = 0; p < pages; ++p) {
    QPDFObjectHandle page =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 g"));
    QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
    for (int i = 0; i < kFields; ++i) {
      const double w = kWidth / kColumns, h = kHeight / (kFields / kColumns);
      const double x = (i % kColumns) * w, y = (i / kColumns) * h;
      QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (p" + std::to_string(p) + "f" + std::to_string(i) +
          ") /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + w) + " " +
          std::to_string(y + h) + "] /DA (/Helv 6 Tf 0 g)" + (i % 2 ? " /Ff 4096" : "") + " /V " + text + " >>"));
      field.replaceKey("/P", page);
      annotations.appendItem(field);
      fields.appendItem(field);
    }
    page.replaceKey("/Annots", annotations);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  }
  QPDFObjectHandle form = QPDFObjectHandle::parse("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << >> >> >>");
  form.getKey("/DR").getKey("/Font").replaceKey("/Helv", helvetica);
  form.replaceKey("/Fields", fields);
  pdf.getRoot().replaceKey("/AcroForm", form);
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  writer.write();
}

struct ImposeJob {
  QString source;
  int pages = 0;
  QString output;
  const ImposeMode* mode = &kModes[0];
};

class ImpositionRoute {
 public:
  virtual ~ImpositionRoute() = default;
  virtual bool impose(const ImposeJob& job, QString* error) = 0;
};

// The program's own way: the job through the dispatcher and the single-page
// engine, every script composed by LayoutApplication and run by the
// stand-in, the PDF written by the stand-in's export.
class ScriptedRoute : public ImpositionRoute {
 public:
  bool impose(const ImposeJob& job, QString* error) override {
    const QFileInfo output(job.output);
    if (output.suffix() != QLatin1String("pdf")) {
      *error = QStringLiteral("the output must end in .pdf");
      return false;
    }
    QElapsedTimer timer;
    timer.start();
    plakato::Job run;
    run.settings.pageWidthMm = plakato::formatNumber(kPageWidth);
    run.settings.pageHeightMm = plakato::formatNumber(kPageHeight);
    run.settings.bleed = plakato::Bleed::On;
    run.settings.bleedMm = plakato::formatNumber(kBleed);
    job.mode->apply(run.settings);
    // The file list holds absolute paths.
    const QFileInfo source(job.source);
    for (int n = 1; n <= job.pages; ++n) {
      run.rows.append(plakato::FileListRow{QString::number(n), source.fileName(), QString::number(n),
                                           source.absoluteFilePath()});
    }
    plakato::testing::StandInApplication application;
    const std::unique_ptr<PdfExporter> exporter = makePdfExporter();
    plakato::LayoutSession session;
    session.setRunner(std::make_unique<StandInRunner>(application, *exporter));
    if (!session.findApplication()) {
      *error = QStringLiteral("the stand-in does not answer");
      return false;
    }
    plakato::LayoutApplication layout(session);
    plakato::bench::NoProgress progress;
    if (!plakato::impose(run, layout, progress).imposed) {
      *error = QStringLiteral("the imposition failed");
      return false;
    }
    const qint64 imposed = timer.elapsed();
    plakato::OutputSettings settings;
    settings.presetName = QString::fromUtf8(job.mode->preset);
    settings.pdfFolder = output.absolutePath();
    settings.askPdfFolder = QStringLiteral("0");
    const bool ok = layout.exportPdf(output.completeBaseName(), settings);
    if (!ok) *error = QStringLiteral("the export script failed");
    std::fprintf(stderr, "document and %d placement scripts %lld ms, export script %lld ms\n", job.pages,
                 imposed, timer.elapsed() - imposed);
    return ok;
  }
};

// The document as the single-page engine builds it, made in the model.
class DirectModelRoute : public ImpositionRoute {
 public:
  bool impose(const ImposeJob& job, QString* error) override {
    QElapsedTimer timer;
    timer.start();
    plakato::testing::StandInApplication application;
    Document document;
    document.setFacingPages(false);
    document.setPageSize(kPageWidth, kPageHeight);
    document.setBleeds(kBleed, kBleed, kBleed, kBleed);
    document.editSpreads().clear();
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
      document.editSpreads().append(spread);
    }
    const qint64 built = timer.elapsed();
    const bool ok = makePdfExporter()->exportPdf(application, document, job.output, kPresetPress, error);
    std::fprintf(stderr, "document %lld ms, export %lld ms\n", built, timer.elapsed() - built);
    return ok;
  }
};

int usage() {
  std::fprintf(stderr,
               "usage: impose_bench --make-source SRC --pages N [--source numbered|text|fields-japanese|fields-ascii]\n"
               "       impose_bench --impose SRC --pages N --out OUT [--route scripts|model]"
               " [--mode MODE]\n");
  return 2;
}

// Whether the run sets text with Qt (the text source, captions) and so needs a
// QGuiApplication; read before any application object exists.
bool needsGui(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    const QString next = QString::fromLocal8Bit(argv[i + 1]);
    if (arg == QLatin1String("--source") && next == QLatin1String("text")) return true;
    if (arg == QLatin1String("--mode")) {
      const ImposeMode* mode = findMode(next);
      if (mode && mode->setsText) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<QCoreApplication> application;
  if (needsGui(argc, argv)) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  const QStringList args = application->arguments();
  auto value = [&](const char* name) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
  };
  const int pages = value("--pages").toInt();
  if (pages <= 0) return usage();
  if (!value("--make-source").isEmpty()) {
    const QString kind = value("--source");
    if (kind == QLatin1String("text")) {
      plakato::testing::writeTextPdf(value("--make-source"), pages);
      return 0;
    }
    if (kind == QLatin1String("fields-japanese") || kind == QLatin1String("fields-ascii")) {
      writeFieldForm(value("--make-source"), pages,
                     kind == QLatin1String("fields-ascii")
                         ? QStringLiteral("Special notes: cover matte PP laminate, body text on recycled paper.")
                         : QStringLiteral("特記事項：表紙はマットPP加工。本文は再生紙に印刷します。"));
      return 0;
    }
    if (!kind.isEmpty() && kind != QLatin1String("numbered")) return usage();
    plakato::testing::NumberedPdfOptions options;
    options.trimWidthMm = kPageWidth;
    options.trimHeightMm = kPageHeight;
    options.bleedMm = kBleed;
    options.cropMm = kBleed;  // a print PDF: CropBox = BleedBox = trim + 3 mm
    options.mediaMm = kBleed;
    plakato::testing::writeNumberedPdf(value("--make-source"), pages, options);
    return 0;
  }
  ImposeJob job{value("--impose"), pages, value("--out")};
  if (job.source.isEmpty() || job.output.isEmpty()) return usage();
  if (!value("--mode").isEmpty()) {
    job.mode = findMode(value("--mode"));
    if (!job.mode) return usage();
  }
  const QString routeName = value("--route");
  std::unique_ptr<ImpositionRoute> route;
  if (routeName.isEmpty() || routeName == QLatin1String("scripts")) {
    route = std::make_unique<ScriptedRoute>();
  } else if (routeName == QLatin1String("model") && job.mode == &kModes[0]) {
    route = std::make_unique<DirectModelRoute>();
  } else {
    return usage();
  }
  // The program ends with this run, as an unattended run that quits does:
  // the export leaves its object graphs to the exit.
  plakato::setProgramEndsWithRun(true);
  QString error;
  if (!route->impose(job, &error)) {
    std::fprintf(stderr, "imposition failed: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
