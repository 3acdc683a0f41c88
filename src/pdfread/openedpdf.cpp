#include "pdfread/openedpdf.h"

#include <qpdf/QPDFExc.hh>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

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
  const std::vector<QPDFExc> warnings = pdf.getWarnings();
  const bool ranShort = std::any_of(warnings.begin(), warnings.end(), [](const QPDFExc& warning) {
    return namesFailedAllocation(warning.getMessageDetail());
  });
  // Taking them empties qpdf's list, whose count says whether qpdf has
  // warned at all (writtenstreams.h trusts a stream's /Length only where it
  // has not): one warning that says so is given back in their place.
  pdf.warn(QPDFExc(qpdf_e_damaged_pdf, pdf.getFilename(), "", 0, "warnings looked at for a failed allocation"));
  return ranShort;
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
