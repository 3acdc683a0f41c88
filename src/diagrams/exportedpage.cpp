#include "diagrams/exportedpage.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <new>
#include <vector>

#include "appearances/embeddedfonts.h"
#include "appearances/pageappearances.h"
#include "common/termination.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pagerefusals.h"
#include "pdfread/pdfreading.h"
#include "pdfread/readingbudget.h"
#include "pdfread/writtenstreams.h"

namespace plakato::diagrams {

namespace {

// The making of the page was given up.
struct GivenUp : std::exception {};

// What QPDFWriter writes, kept in memory, the stop looked at for each block.
class WrittenBytes : public Pipeline {
 public:
  WrittenBytes(QByteArray& into, const appearance::CheckPoint& look)
      : Pipeline("preview page", nullptr), into_(into), look_(look) {}
  void write(unsigned char const* data, size_t length) override {
    look_();
    into_.append(reinterpret_cast<const char*>(data), qsizetype(length));
  }
  void finish() override {}

 private:
  QByteArray& into_;
  const appearance::CheckPoint& look_;
};

// Makes page the one page of pdf, with nothing of another page: every other
// page of the file becomes null (what the page refers to reaches none
// then), and a catalog of its own lists it, with the file's layers but
// without its form, so that a reader takes the annotations' appearances as
// they are.
void keepPageAlone(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle page,
                   const appearance::CheckPoint& look) {
  const QPDFObjGen kept = page.getObjGen();
  for (const QPDFPageObjectHelper& other : pages) {
    look();
    const QPDFObjGen id = other.getObjectHandle().getObjGen();
    if (id.isIndirect() && id != kept) pdf.replaceObject(id, QPDFObjectHandle::newNull());
  }
  QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
  tree.replaceKey("/Kids", QPDFObjectHandle::newArray({page}));
  page.replaceKey("/Parent", tree);
  QPDFObjectHandle catalog = QPDFObjectHandle::parse("<< /Type /Catalog >>");
  catalog.replaceKey("/Pages", tree);
  QPDFObjectHandle layers = pdf.getRoot().getKey("/OCProperties");
  if (layers.isDictionary()) catalog.replaceKey("/OCProperties", layers);
  pdf.getTrailer().replaceKey("/Root", pdf.makeIndirectObject(catalog));
}

// Page pageNumber of opened (whose object the preview's reader found as
// page) with the appearances the export draws on it, written alone; nothing
// where the export draws nothing on it or would not place it.
std::optional<QByteArray> pageAsExported(OpenedPdf& opened, QPDFObjectHandle page, int pageNumber,
                                         const appearance::CheckPoint& look) {
  QPDF& pdf = *opened.pdf;
  // The look that costs nothing first: most pages have nothing drawn.
  if (!page.isDictionary() || listedAnnotations(page) > kMostAnnotationsOnAPage) return std::nullopt;
  if (!appearance::drawsOnPage(pdf, page, look)) return std::nullopt;
  // Read by the rule the export reads it by (which refuses a file with a
  // page whose annotations cost more than a page or the file may), and its
  // page as the export lists it.
  const PdfReading reading = readOpenedPdf(opened);
  if (!reading.readable()) return std::nullopt;
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  if (pageNumber < 1 || size_t(pageNumber) > pages.size()) return std::nullopt;
  const int index = pageNumber - 1;
  QPDFObjectHandle placed = pages[size_t(index)].getObjectHandle();
  if (!placed.isDictionary()) return std::nullopt;
  appearance::AppearanceFonts fonts;
  appearance::PageAppearances(pdf, fonts, look, [](const std::exception& e) {
    return dynamic_cast<const GivenUp*>(&e) || dynamic_cast<const std::bad_alloc*>(&e) ||
           dynamic_cast<const TerminationStop*>(&e);
  }).draw(pages[size_t(index)], index);
  // The file itself is drawn: the drawn text's fonts whole.
  fonts.completeStandIns(pdf);
  keepPageAlone(pdf, pages, placed, look);
  // The writer holds each stream whole while it writes it, and memory that
  // runs short in there ends the program: a page whose largest stream, and
  // the bytes written beside it, cannot fit in what is left is not written.
  const qint64 largest = reading.largestWrittenStream;
  if (!writtenStreamsFit(largest, 2 * largest)) throw std::bad_alloc();
  QByteArray bytes;
  WrittenBytes into(bytes, look);
  QPDFWriter writer(pdf);
  writer.setOutputPipeline(&into);
  writer.setPreserveEncryption(false);
  writer.setObjectStreamMode(qpdf_o_disable);
  // Copied as they are: the reader decodes what it draws.
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setCompressStreams(false);
  writer.write();
  return bytes;
}

}  // namespace

PdfPageReader::PageReplacement pagesAsExported(std::function<bool()> givenUp) {
  return [givenUp = std::move(givenUp)](OpenedPdf& opened, QPDFObjectHandle page,
                                        int pageNumber) -> std::optional<QByteArray> {
    const appearance::CheckPoint look = [&givenUp] {
      if (givenUp && givenUp()) throw GivenUp();
      stopIfTerminationRequested();
    };
    try {
      return pageAsExported(opened, page, pageNumber, look);
    } catch (const GivenUp&) {
      return std::nullopt;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const TerminationStop&) {
      throw;
    } catch (const std::exception&) {
      // What qpdf cannot read or write of the page: drawn as the file holds
      // it, as before.
      return std::nullopt;
    }
  };
}

}  // namespace plakato::diagrams
