#include "pdfread/openedpdf.h"

#include <atomic>

#include "pdfread/pdffileinput.h"

namespace plakato {

namespace {

std::atomic<qint64> filesOpened{0};

}  // namespace

bool OpenedPdf::changed() const { return input && input->changed(); }

OpenedPdf openPdf(const QString& path) {
  filesOpened.fetch_add(1, std::memory_order_relaxed);
  OpenedPdf opened;
  opened.input = std::make_shared<PdfFileInput>(path);
  opened.version = opened.input->version();
  opened.pdf = std::make_unique<QPDF>();
  opened.pdf->setSuppressWarnings(true);
  opened.pdf->processInputSource(opened.input);
  return opened;
}

qint64 pdfFilesOpened() { return filesOpened.load(std::memory_order_relaxed); }

}  // namespace plakato
