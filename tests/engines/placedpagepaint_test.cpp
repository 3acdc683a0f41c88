// What a placed page paints, the whole way through the engines and the
// stand-in's export: pages whose content blends with its backdrop show as
// they show on their own, and printable annotations without an appearance
// print, in single pages, on multi-up sheets and in booklet spreads. Each
// output page is rendered with poppler, and the dark pixels of all output
// pages are counted against those of the source pages placed, drawn alone at
// the scale they are placed at.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <iostream>
#include <string>

#include "endtoendtesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

constexpr double kCompareDpi = 50;

// Three pages of 100 x 140 mm: a SoftLight black square (no group of its
// own: over white it would vanish), a Difference red square on a page whose
// group is not isolated (over white it would turn a light cyan), and a black
// filled square annotation without an appearance, with the print flag.
QString writeSource(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  const double k = kPointsPerMm;
  const std::string scale = std::to_string(k) + " 0 0 " + std::to_string(k) + " 0 0 cm\n";
  const auto addPage = [&](const std::string& content, const std::string& entries) {
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page " + entries + " >>");
    page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, 100 * k, 140 * k}));
    page.replaceKey("/Resources", QPDFObjectHandle::parse(
                                      "<< /ExtGState << /SL << /BM /SoftLight >> /Diff << /BM /Difference >> >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, scale + content));
    page = pdf.makeIndirectObject(page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    return page;
  };
  addPage("/SL gs 0 0 0 rg 20 30 60 60 re f\n", "");
  addPage("/Diff gs 1 0 0 rg 20 30 60 60 re f\n", "/Group << /S /Transparency /I false >>");
  QPDFObjectHandle annotated = addPage("", "");
  QPDFObjectHandle square = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /F 4 /IC [0 0 0] /C [0 0 0] >>");
  square.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle({20 * k, 30 * k, 80 * k, 90 * k}));
  QPDFObjectHandle annots = QPDFObjectHandle::newArray();
  annots.appendItem(pdf.makeIndirectObject(square));
  annotated.replaceKey("/Annots", annots);
  // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
  const QByteArray outputName = QFile::encodeName(path);
  QPDFWriter writer(pdf, outputName.constData());
  writer.write();
  return path;
}

int darkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  return dark;
}

class PlacedPagePaint : public EnginesEndToEnd {
 protected:
  // Imposes the three pages, exports them with the preset, and compares the
  // dark pixels of the output with those of the sources at `scale`.
  void expectPaintedAsAlone(Job& job, const QString& preset, const char* name, double scale) {
    const QString source = writeSource(dir.path(QStringLiteral("blending.pdf")));
    for (int page = 1; page <= 3; ++page) job.rows << row(source, page);
    job.settings.pageWidthMm = QStringLiteral("100");
    job.settings.pageHeightMm = QStringLiteral("140");
    const QString path = imposeAndExport(job, preset, QString::fromLatin1(name));
    int alone = 0;
    for (int page = 1; page <= 3; ++page) {
      const int dark = darkPixels(renderPdfPage(source, page, kCompareDpi * scale));
      EXPECT_GT(dark, 100) << name << ": source page " << page << " alone";
      alone += dark;
    }
    int placed = 0;
    for (int page = 1; page <= pdfPageCount(path); ++page) placed += darkPixels(renderPdfPage(path, page, kCompareDpi));
    std::cout << name << ": " << placed << " dark pixels placed, " << alone << " alone\n";
    EXPECT_NEAR(placed, alone, alone * 0.06) << name;
  }
};

TEST_F(PlacedPagePaint, SinglePages) {
  Job job;
  job.settings.bleed = Bleed::Off;
  job.settings.pasteKind = PasteKind::SinglePage;
  expectPaintedAsAlone(job, standin::kPresetHighQuality, "single pages", 1);
}

TEST_F(PlacedPagePaint, MultiUpSheetAtHalfSize) {
  Job job;
  job.settings.mode = Mode::MultiUp;
  job.settings.multiUpRows = job.settings.multiUpColumns = QStringLiteral("2");
  job.settings.scaleWidthPercent = job.settings.scaleHeightPercent = QStringLiteral("50");
  expectPaintedAsAlone(job, standin::kPresetPress, "multi-up", 0.5);
}

TEST_F(PlacedPagePaint, BookletSpreads) {
  Job job;
  job.settings.mode = Mode::Booklet;
  job.settings.bookletKind = BookletKind::SaddleStitch;
  dialogs->yesNoAnswers.enqueue(true);  // a blank page to make up the sheet
  expectPaintedAsAlone(job, standin::kPresetSpreads, "booklet spreads", 1);
}

}  // namespace
}  // namespace plakato
