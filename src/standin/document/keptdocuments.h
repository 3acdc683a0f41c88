#pragma once
// Documents a quit does not throw away. When the operator answers that they
// be saved, every document of the stand-in with unsaved changes is written
// into the folder "unsaved-documents" of the settings folder, and the
// document window lists them at the next start. When the program ends
// without a person to ask (the unattended run's quit, SIGTERM,
// PLAKATO_NONINTERACTIVE=1), only the documents whose work exists nowhere
// else, or which were to be saved and were not, are kept: something placed,
// and either not exported as PDF as it is now (the export switch was off, or
// the export failed) or its save failed (a folder that cannot be written).

#include <QFileInfoList>
#include <QList>
#include <QString>
#include <QStringList>

#include "standin/document/model.h"

namespace plakato::standin {

inline const QString kKeptDocumentsFolderName = QStringLiteral("unsaved-documents");

// <settings folder>/unsaved-documents. Not created here.
QString keptDocumentsFolder();

// The file name a document is kept (or first offered to be saved) under,
// made from its name, which is outside input: never a path. A name from a
// file whose name is not UTF-8 is taken as a person reads it
// (readableName()), so the kept file is listed and opened again. Path separators,
// the other characters file names refuse and control characters become "_",
// leading dots and blanks go, a final ".indd" goes, at most 200 bytes of
// UTF-8 stay, and ".indd" follows. A name with nothing left becomes
// "名称未設定.indd".
QString documentFileName(const QString& documentName);

// The open documents a quit would lose: those never saved, and those changed
// since they were last saved or opened. In opening order.
QList<const Document*> unsavedDocuments(const Application& application);

// Which unsaved documents a quit keeps.
enum class KeepChoice {
  Every,                  // the operator said so
  WorkFoundNowhereElse,   // nobody was asked
};

// The names and paths of its lists are as a person reads them
// (readableName()).
struct KeepReport {
  QString folder;  // as given
  QStringList keptFiles;  // file names, in the order written
  // Kept documents whose save failed, by the file they were kept in (as in
  // keptFiles, so the operator sees which file is which): "kept file
  // name（where it was to go）", or the file name alone when the save named
  // no file.
  QStringList notSavedWhereAsked;
  QStringList failures;   // "document name（reason）"
  QStringList exported;       // documents left out: their PDF holds everything
  QStringList nothingPlaced;  // documents left out: nothing was placed in them
  bool empty() const {
    return keptFiles.isEmpty() && failures.isEmpty() && exported.isEmpty() && nothingPlaced.isEmpty();
  }
};

// Writes every unsaved document (with WorkFoundNowhereElse: only those with
// something placed that are not exported as they are now or whose save
// failed, the others named in the report) into folder (made when missing), each
// atomically under documentFileName(), with " 2", " 3" … before ".indd" while
// that name is taken. A document opened from that folder goes back into its
// own file. The documents themselves are left as they are. Each is written a
// piece at a time (DocumentFile::write), so keeping needs little memory; one
// that still runs short is a failure with DocumentFile::kOutOfMemoryReason.
// A folder made here that holds none of them afterwards is removed again.
KeepReport keepUnsavedDocuments(const Application& application, const QString& folder,
                                KeepChoice choice = KeepChoice::Every);

// The one message that says where the documents went, which of them could
// not be saved where they were to go, which could not be kept and which were
// left out and why; empty when there was nothing unsaved.
QString keptDocumentsMessage(const KeepReport& report);

// The kept document files (regular files ending in ".indd"), newest first.
QFileInfoList keptDocumentFiles(const QString& folder);

}  // namespace plakato::standin
