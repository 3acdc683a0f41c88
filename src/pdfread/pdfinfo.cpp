#include "pdfread/pdfinfo.h"

#include <poppler-qt6.h>

#include <memory>

#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"

namespace plakato {

int countPdfPagesQuietly(const QString& path) {
  if (!fileHasPdfHeader(path)) return -1;  // a regular file with the header
  const PdfReading reading = readPdfPages(path);
  if (!reading.readable() && !reading.wantsPassword) return -1;
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  if (!document || document->isLocked()) return -1;
  const PdfReading agreed = agreeWithPreview(reading, *document);
  return agreed.readable() ? agreed.pages : -1;
}

}  // namespace plakato
