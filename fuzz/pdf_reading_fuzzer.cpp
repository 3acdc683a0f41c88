// Fuzz target: arbitrary bytes read as a PDF by the program's one reading
// rule (pdfread/pdfreading.h), as the file list, the preview and the
// stand-in's placing read it. The bytes are written to a file of their own in
// this run's scratch folder (scratch.h), since the readers read files. With a
// PDF header, the file is read:
// - by the rule as the file list reads (OpenedSources::readForList: qpdf,
//   the object numbers, the page tree read as the renderers read it, the
//   form fields, the pages' resources), then, as popplertables.h lets
//   poppler read it, by the preview's reader (poppler), which must number
//   the pages alike (agreeWithPreview);
// - for the export (OpenedSources::takeToExport), which takes over the
//   reading the list kept; it must be the list's exactly, and so must a
//   reading of the file afresh (readPdf): the same pages, the same first
//   doubtful page, the same refusal word for word and the same call for a
//   password; it hands over the opened file (OpenedPdf) with its page tree
//   put right (putPageTreeRight): walkable, its leaves qpdf's own list of
//   pages, as many as the reading counted;
// - page by page (at most kPagesLooked of them) as the preview draws them
//   (pageNestingProblem) and as the export places them: a page within the
//   export's budgets (annotations, points drawn, joined content: one
//   ContentSizes for the file) whose nesting the export's measure lets
//   pass (placedPageNestingProblem, with the opened file's measure) gets
//   the appearances its printable annotations lack, they are flattened
//   (printedAnnotations), and it is made into a form of an output file,
//   which copies everything under it by recursion.
// Promises checked: no crash, no sanitizer report, a refusal always says
// why, and the agreements above.

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRectF>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "common/regularfile.h"
#include "pdfread/objectnesting.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pagetree.h"
#include "pdfread/pdfheader.h"
#include "pdfread/openedsources.h"
#include "pdfread/pagerefusals.h"
#include "pdfread/pdfreading.h"
#include "pdfread/readingbudget.h"
#include "pdfread/popplerload.h"
#include "scratch.h"
#include "appearances/annotations.h"
#include "standin/export/annotationflattening.h"
#include "standin/export/pdfpageform.h"

using namespace plakato;

namespace {

constexpr int kPagesLooked = 8;

void checkRefusal(const PdfReading& reading) {
  if (reading.readable() ? reading.pages < 1 || reading.firstDoubtfulPage < 0 ||
                               reading.firstDoubtfulPage > reading.pages
                         : reading.pages < 0) {
    __builtin_trap();
  }
}

// The pages placed as the export places them: within its budgets,
// measured, their annotations drawn and flattened, and made into forms of an
// output file when the measure lets them pass.
void placePages(OpenedPdf& opened, int pages) {
  QPDF& pdf = *opened.pdf;
  std::vector<QPDFPageObjectHelper> all;
  try {
    all = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception&) {
    // qpdf's list gives up on a leaf it cannot make a page of (a reference
    // whose number overflows, read as a direct null): the export refuses
    // the file with qpdf's words (exportsources.cpp), as here.
    return;
  }
  if (int(all.size()) != pages) __builtin_trap();  // qpdf's own list is the walk's
  QPDF output;
  output.emptyPDF();
  standin::PdfPageForms forms(output);
  appearance::AppearanceFonts fonts;
  ObjectNesting& nesting = *opened.nesting;
  standin::ContentSizes contentSizes(kMostDecodedContentBytes);
  for (int index = 0; index < pages && index < kPagesLooked; ++index) {
    QPDFPageObjectHelper page = all[size_t(index)];
    QPDFObjectHandle object = page.getObjectHandle();
    if (!object.isDictionary()) continue;  // the export refuses it
    try {
      QPDFObjectHandle annotations = object.getKey("/Annots");
      if (annotations.isArray() && annotations.getArrayNItems() > kMostAnnotationsOnAPage) continue;
      if (drawnAnnotationPoints(object) > kMostDrawnPointsOnAPage) continue;
      if (!contentSizes.within(page)) continue;
      if (!placedPageNestingProblem(nesting, object, false).isEmpty()) continue;
      QPDFObjectHandle printed;
      if (annotations.isArray() && annotations.getArrayNItems() > 0) {
        appearance::drawMissingAppearances(pdf, page, fonts);
        printed = standin::printedAnnotations(pdf, page);
      }
      forms.makeForm(pdf, page, standin::pageMediaBox(page), printed.isStream() ? printed : QPDFObjectHandle());
    } catch (const std::exception&) {
      // Damaged input: the export refuses the page with qpdf's words.
    }
  }
  try {
    // The system fonts of the drawn text, embedded as the export ends.
    fonts.finish(output, [&](QPDF& source, QPDFObjectHandle object) { return forms.copyFromSource(source, object); });
  } catch (const std::exception&) {
    // A font that cannot be subset fails the export with its reason.
  }
}

void silence(const QString&, const QVariant&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (fuzz::scratchFolder().isEmpty()) __builtin_trap();  // no scratch folder: nothing would run as meant
  Poppler::setDebugErrorFunction(&silence, QVariant());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!hasPdfHeader(bytes.left(kPdfHeaderSearchBytes))) return 0;  // never read as PDF
  const fuzz::ScratchFile input(bytes);
  const QString& path = input.path();

  // The file list: the rule, then the preview's reader.
  OpenedSources sources;
  PdfReading reading = sources.readForList(path);
  checkRefusal(reading);
  // poppler is handed a file only as the file list hands it
  // (popplertables.h).
  if (reading.readable() || reading.wantsPassword) {
    const PopplerOpening opening = openInPoppler(path);
    const std::unique_ptr<Poppler::Document>& document = opening.document;
    if (document && !document->isLocked()) {
      const PdfReading agreed = agreeWithPreview(reading, *document);
      checkRefusal(agreed);
      if (agreed.readable() && agreed.pages != reading.pages) __builtin_trap();
    }
  }

  // The export: the reading the list kept, which must be the list's reading
  // exactly, as must a reading of the file afresh.
  OpenedSources::Taken taken = sources.takeToExport(path);
  std::optional<OpenedPdf>& opened = taken.opened;
  const PdfReading& placing = taken.reading;
  const PdfReading afresh = readPdf(path);
  for (const PdfReading* other : {&placing, &afresh}) {
    checkRefusal(*other);
    if (other->pages != reading.pages || other->firstDoubtfulPage != reading.firstDoubtfulPage ||
        other->refusal != reading.refusal || other->wantsPassword != reading.wantsPassword) {
      __builtin_trap();
    }
  }
  if (bool(opened) != placing.readable()) __builtin_trap();
  if (!opened) return 0;
  if (!opened->pdf || !opened->nesting || opened->changed()) __builtin_trap();
  const PageTreeWalk tree = walkPageTree(*opened->pdf);
  if (!tree.walkable() || tree.leaves != placing.pages) __builtin_trap();

  // The preview about to draw a page, and the export placing it.
  for (int page = 1; page <= reading.pages && page <= kPagesLooked; ++page) pageNestingProblem(path, page);
  placePages(*opened, placing.pages);
  return 0;
}
