#pragma once
// The stand-in's PDF export, behind an interface so that the interpreter does
// not depend on how the PDF is written.

#include <QString>
#include <memory>

#include "standin/document/model.h"

namespace plakato::standin {

class PdfExporter {
 public:
  virtual ~PdfExporter() = default;
  // Writes `document` to `path` with the named preset. On failure returns false
  // and says why in *error (an unknown preset, an unwritable path, a source
  // that cannot be read); the script's error trap then answers false.
  virtual bool exportPdf(Application& application, const Document& document,
                         const QString& path, const QString& presetName, QString* error) = 0;
};

// The exporter that writes through qpdf, keeping placed PDF pages as Form
// XObjects.
std::unique_ptr<PdfExporter> makePdfExporter();

}  // namespace plakato::standin
