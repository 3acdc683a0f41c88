#pragma once
// The stand-in's PDF export, behind an interface so that the interpreter does
// not depend on how the PDF is written.
//
// Threads: the scripts' exports run on the main thread; the document window's
// (standin/ui/windowexport.h) runs on a thread of its own, at the same time,
// over a copy of the document that thread alone uses and an application of
// its own over the program's opened sources. So an exporter keeps no state of
// its own between calls, and touches of the application it is given only its
// opened sources (OpenedSources, which guards what it keeps with its lock).

#include <QString>
#include <memory>

#include "standin/document/model.h"

namespace plakato::standin {

class PdfExporter {
 public:
  virtual ~PdfExporter() = default;
  // Writes `document` to `path` with the named preset. On failure returns false
  // and says why in *error (an unknown preset, an unwritable path, a source
  // written over while it is read, memory that ran short); the script's
  // error trap then answers false. A placed page that cannot be placed (a
  // source that cannot be read, a page past what it may cost, a picture
  // that does not decode, one left out when it was placed) fails nothing:
  // its frame stays empty and, when leftOut is given, it is named there
  // with its reason once the file is written.
  virtual bool exportPdf(Application& application, const Document& document, const QString& path,
                         const QString& presetName, QString* error, QList<LeftOutPage>* leftOut) = 0;
  // The same, without asking what was left out.
  bool exportPdf(Application& application, const Document& document, const QString& path,
                 const QString& presetName, QString* error) {
    return exportPdf(application, document, path, presetName, error, nullptr);
  }
};

// The exporter that writes through qpdf, keeping placed PDF pages as Form
// XObjects.
std::unique_ptr<PdfExporter> makePdfExporter();

}  // namespace plakato::standin
