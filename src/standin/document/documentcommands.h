#pragma once
// What the stand-in's document window does to a document, by API: save it in
// the stand-in's own format, open a saved one, export it as PDF. Scripts do
// the same through the interpreter's `save`, `open` and `export` commands.

#include <QString>

#include "standin/document/exporter.h"
#include "standin/document/model.h"

namespace plakato::standin {

// Saves document at path (a full path), atomically. On success the document
// takes the file's name and path and counts as saved; on failure it stays as
// it was but for the failed save it remembers (Document::failedSave()), and
// *error says why.
bool saveDocumentAs(Application& application, Document& document, const QString& path,
                    QString* error);

// Opens the stand-in document saved at path and brings it to the front; a
// document already open under that path is only brought to the front. Null
// with *error set when the file is not a stand-in document, or too many
// documents are open.
Document* openDocumentFile(Application& application, const QString& path, QString* error);

// Exports document to path (a full path) with the preset of that name; on
// success the document counts as exported in its present state, and
// *leftOut (when given) names the placed pages the export left out, their
// frames empty (PdfExporter::exportPdf).
bool exportDocumentPdf(Application& application, PdfExporter& exporter,
                       Document& document, const QString& path, const QString& presetName,
                       QString* error, QList<LeftOutPage>* leftOut = nullptr);

}  // namespace plakato::standin
