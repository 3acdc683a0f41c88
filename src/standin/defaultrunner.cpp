// The runner PLAKATO_SCRIPT_RUNNER=standin chooses: the shared application
// with the qpdf export. Kept apart from the interpreter so that the
// interpreter can be built without the export (the fuzz build does so).

#include "standin/document/exporter.h"
#include "standin/script/standinrunner.h"

namespace plakato::standin {

std::unique_ptr<ScriptRunner> makeStandInRunner() {
  static const std::unique_ptr<PdfExporter> exporter = makePdfExporter();
  return std::make_unique<StandInRunner>(sharedApplication(), *exporter);
}

}  // namespace plakato::standin
