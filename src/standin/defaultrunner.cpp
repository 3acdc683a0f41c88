// The runner PLAKATO_SCRIPT_RUNNER=standin chooses: an application of its
// own with the qpdf export. Kept apart from the interpreter so that the
// interpreter can be built without the export (the fuzz build does so).

#include "standin/document/exporter.h"
#include "standin/script/standinrunner.h"

namespace plakato::standin {

namespace {

// The application, made before the runner that works on it and gone after.
struct ApplicationOfItsOwn {
  std::unique_ptr<Application> owned;
};

class RunnerWithApplication : private ApplicationOfItsOwn, public StandInRunner {
 public:
  RunnerWithApplication(OpenedSources& sources, PdfExporter& exporter)
      : ApplicationOfItsOwn{std::make_unique<Application>(sources)}, StandInRunner(*owned, exporter) {}
};

}  // namespace

std::unique_ptr<StandInRunner> makeStandInRunner(OpenedSources& sources) {
  static const std::unique_ptr<PdfExporter> exporter = makePdfExporter();
  return std::make_unique<RunnerWithApplication>(sources, *exporter);
}

}  // namespace plakato::standin
