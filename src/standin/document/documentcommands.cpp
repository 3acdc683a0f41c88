/*
 * Carries out the document window's save-as, open and PDF export on an Application. Save and
 * export first pass the target through writablePath, which takes only a full path that
 * Application::mayWrite accepts in its cleaned form, then work on that cleaned path. Save gives
 * the document its new name and path before writing, since the file stores the name, and puts both
 * back if the write fails. Open hands back a document already open under the path, and otherwise
 * loads the file and passes ownership to the application. Export records what it left out only
 * after the exporter succeeds.
 */
#include "standin/document/documentcommands.h"

#include <QDir>
#include <QFileInfo>

#include "common/nativepaths.h"
#include "standin/document/documentfile.h"

namespace plakato::standin {

namespace {

// Sets *error only when a place for it is given and always answers false, so a caller can return
// refuse(...) directly.
bool refuse(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Where a save or an export may go: a full path the application lets it write.
bool writablePath(const Application& application, const QString& path, QString* error) {
  // An empty or relative path is refused here, before mayWrite is asked about it.
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
    return refuse(error, QStringLiteral("%1 は完全なパスではありません。").arg(readablePath(path)));
  }
  // mayWrite is asked about the cleaned path, so "/a/b/../c" is judged as "/a/c".
  if (!application.mayWrite(QDir::cleanPath(path))) {
    return refuse(error, QStringLiteral("%1 には書き込めません。").arg(readablePath(path)));
  }
  return true;
}

}  // namespace

bool saveDocumentAs(Application& application, Document& document, const QString& path,
                    QString* error) {
  // Recorded before any check, so a path that is then refused is remembered as asked for too.
  document.noteSaveAsked(path);
  if (!writablePath(application, path, error)) return false;
  const QString cleanPath = QDir::cleanPath(path);
  // The file keeps the name the document takes with it.
  const QString oldName = document.name;
  const QString oldPath = document.filePath;
  // Set before writing because the saved text carries document.name, so the file holds the name it
  // is saved under; the next lines restore both fields if the write fails.
  document.name = QFileInfo(cleanPath).fileName();
  document.filePath = cleanPath;
  if (!DocumentFile::save(document, cleanPath, error)) {
    document.name = oldName;
    document.filePath = oldPath;
    return false;
  }
  // Listeners hear of the change only after a successful write.
  application.notify(Application::Event::DocumentsChanged);
  return true;
}

Document* openDocumentFile(Application& application, const QString& path, QString* error) {
  // An already open document is activated and returned without reading the file, and it does not
  // count against the limit below.
  if (Document* open = application.findDocumentByPath(path)) {
    application.activate(open);
    return open;
  }
  // Checked before loading, so a refused open never reads the file.
  if (int(application.documents.size()) >= Application::kMaxDocuments) {
    refuse(error, QStringLiteral("Too many documents are open."));
    return nullptr;
  }
  std::unique_ptr<Document> document = DocumentFile::load(path, error);
  if (!document) return nullptr;
  // The application takes ownership; the pointer returned is to the document it now holds.
  return &application.adoptDocument(std::move(document));
}

bool exportDocumentPdf(Application& application, PdfExporter& exporter,
                       Document& document, const QString& path, const QString& presetName,
                       QString* error, QList<LeftOutPage>* leftOut) {
  if (!application.exportPresets.contains(presetName)) {
    return refuse(error, QStringLiteral("There is no PDF export preset named %1.").arg(presetName));
  }
  if (!writablePath(application, path, error)) return false;
  const QString target = QDir::cleanPath(path);
  // A local list lets markExported always receive the left-out pages, even when the caller passes
  // none, and leaves *leftOut untouched when the export fails.
  QList<LeftOutPage> leftOutHere;
  if (!exporter.exportPdf(application, document, target, presetName, error, &leftOutHere)) return false;
  document.markExported(target, presetName, leftOutHere);
  if (leftOut) *leftOut = leftOutHere;
  return true;
}

}  // namespace plakato::standin
