#include "pdfread/openedpdf.h"

#include <qpdf/QPDFExc.hh>

#include <new>
#include <string>

#include "common/memoryfailure.h"
#include "common/termination.h"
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

void pipeAsFarAsItDecodes(QPDFObjectHandle stream, Pipeline& pipeline, qpdf_stream_decode_level_e level,
                          bool suppressWarnings) {
  try {
    stream.pipeStreamData(&pipeline, 0, level, suppressWarnings, false);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const TerminationStop&) {
    throw;
  } catch (const std::exception&) {
    // Data that does not decode to its end: what did is what qpdf reads.
  }
  stopIfTerminationRequested();
}

}  // namespace plakato
