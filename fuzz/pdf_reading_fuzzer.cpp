// Fuzz target: arbitrary bytes read as a PDF by the program's one reading
// rule (pdfread/pdfreading.h), as the file list, the preview and the
// stand-in's placing read it. The bytes are written to a file of their own in
// this run's scratch folder (scratch.h), since the readers read files. With a
// PDF header, the file is read:
// - by the rule (readPdfPages: qpdf, the object numbers, the page tree, the
//   form fields, the pages' resources), then, as the file list does, by the
//   preview's reader (poppler), which must number the pages alike
//   (agreeWithPreview);
// - for placing (readPdfPagesToPlace), which must take and refuse the same
//   files with the same pages, and hand over the opened file with its page
//   tree walkable and qpdf's own list of pages as long as the walk's;
// - page by page (at most kPagesLooked of them) as the preview draws them
//   (pageNestingProblem) and as the export places them: a page whose
//   nesting the export's measure (ObjectNesting) lets pass is made into a
//   form of an output file, which copies everything under it by recursion.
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

#include "pdfread/objectnesting.h"
#include "pdfread/pagetree.h"
#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"
#include "scratch.h"
#include "standin/export/pdfpageform.h"

using namespace plakato;

namespace {

constexpr int kPagesLooked = 8;

// A file of the run's scratch folder, removed when the input is done.
class InputFile {
 public:
  explicit InputFile(const QByteArray& bytes) {
    static quint64 count = 0;
    path_ = QDir(fuzz::scratchFolder()).filePath(QStringLiteral("input-%1.pdf").arg(++count));
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) __builtin_trap();
  }
  ~InputFile() { QFile::remove(path_); }
  const QString& path() const { return path_; }

 private:
  QString path_;
};

void checkRefusal(const PdfReading& reading) {
  if (reading.readable() ? reading.pages < 1 || reading.firstDoubtfulPage < 0 ||
                               reading.firstDoubtfulPage > reading.pages
                         : reading.pages < 0) {
    __builtin_trap();
  }
}

// The pages placed as the export places them: measured, and made into forms
// of an output file when the measure lets them pass.
void placePages(QPDF& pdf, int pages) {
  const std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
  if (int(all.size()) != pages) __builtin_trap();  // qpdf's own list is the walk's
  QPDF output;
  output.emptyPDF();
  standin::PdfPageForms forms(output);
  ObjectNesting nesting;
  for (int index = 0; index < pages && index < kPagesLooked; ++index) {
    QPDFPageObjectHelper page = all[size_t(index)];
    if (!page.getObjectHandle().isDictionary()) continue;  // the export refuses it
    try {
      if (!nesting.problemUnder(page.getObjectHandle()).isEmpty()) continue;
      forms.makeForm(pdf, page, standin::pageMediaBox(page));
    } catch (const std::exception&) {
      // Damaged input: the export refuses the page with qpdf's words.
    }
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
  const InputFile input(bytes);
  const QString& path = input.path();

  // The file list: the rule, then the preview's reader.
  PdfReading reading = readPdfPages(path);
  checkRefusal(reading);
  if (reading.readable() || reading.wantsPassword) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (document && !document->isLocked()) {
      const PdfReading agreed = agreeWithPreview(reading, *document);
      checkRefusal(agreed);
      if (agreed.readable() && agreed.pages != reading.pages) __builtin_trap();
    }
  }

  // Placing: the same reading by the export's reader alone.
  std::unique_ptr<QPDF> opened;
  const PdfReading placing = readPdfPagesToPlace(path, bytes.size(), &opened);
  checkRefusal(placing);
  if (placing.readable() != reading.readable() || (placing.readable() && placing.pages != reading.pages) ||
      placing.wantsPassword != reading.wantsPassword || bool(opened) != placing.readable()) {
    __builtin_trap();
  }
  if (!opened) return 0;
  const PageTreeWalk tree = walkPageTree(*opened);
  if (!tree.walkable() || tree.leaves != placing.pages) __builtin_trap();

  // The preview about to draw a page, and the export placing it.
  for (int page = 1; page <= reading.pages && page <= kPagesLooked; ++page) pageNestingProblem(path, page);
  placePages(*opened, placing.pages);
  return 0;
}
