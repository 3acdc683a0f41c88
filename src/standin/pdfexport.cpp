// Placeholder until the qpdf exporter lands: every export fails.
#include "standin/exporter.h"

namespace plakato::standin {
namespace {
class UnavailableExporter : public PdfExporter {
 public:
  bool exportPdf(const Application&, const Document&, const QString&, const QString&,
                 QString* error) override {
    if (error) *error = QStringLiteral("PDF export is not available");
    return false;
  }
};
}  // namespace
std::unique_ptr<PdfExporter> makePdfExporter() { return std::make_unique<UnavailableExporter>(); }
}  // namespace plakato::standin
