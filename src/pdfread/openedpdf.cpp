#include "pdfread/openedpdf.h"

#include <qpdf/QPDFExc.hh>

#include <string>

#include "common/memoryfailure.h"
#include "pdfread/pdffileinput.h"

namespace plakato {

bool OpenedPdf::changed() const { return input && input->changed(); }

OpenedPdf openPdf(const QString& path) {
  OpenedPdf opened;
  opened.input = std::make_shared<PdfFileInput>(path);
  opened.version = opened.input->version();
  opened.pdf = std::make_unique<QPDF>();
  opened.pdf->setSuppressWarnings(true);
  opened.pdf->processInputSource(opened.input);
  return opened;
}

bool memoryRanShort(QPDF& pdf) {
  if (!pdf.anyWarnings()) return false;
  for (const QPDFExc& warning : pdf.getWarnings()) {
    if (namesFailedAllocation(warning.getMessageDetail())) return true;
  }
  return false;
}

}  // namespace plakato
