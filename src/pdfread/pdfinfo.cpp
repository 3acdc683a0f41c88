#include "pdfread/pdfinfo.h"

#include "pdfread/openedpdf.h"
#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"

namespace plakato {

int countPdfPagesToPlace(const QString& path, const FileVersion& version, OpenedPdfs& opened) {
  if (!fileHasPdfHeader(path)) return -1;  // a regular file with the header
  std::unique_ptr<QPDF> pdf;
  const PdfReading reading = readPdfPagesToPlace(path, version.size, &pdf);
  if (!reading.readable()) return -1;
  opened.keep(path, OpenedPdf{version, std::move(pdf)});
  return reading.pages;
}

}  // namespace plakato
