#include "pdfread/pdfinfo.h"

#include <poppler-qt6.h>

#include <memory>

#include "pdfread/pdfheader.h"

namespace plakato {

int countPdfPagesQuietly(const QString& path) {
  if (!fileHasPdfHeader(path)) return -1;  // a regular file with the header
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  if (!document || document->isLocked()) return -1;
  return document->numPages();
}

}  // namespace plakato
