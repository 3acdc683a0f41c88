#pragma once
// The record of the temporary files the program is writing (AtomicFile's,
// common/atomicfile.h: the exported PDF, the stand-in's documents, the
// settings files; and the update download's partial file, named the same
// way), so that one a kill left behind is removed at the next start instead
// of lying hidden beside its target for good.
//
// The record is a folder (<settings folder>/temporary-files, set at start-up)
// of small entries, one per temporary file: made before the temporary file
// is created, removed once it has been renamed over its target or removed.
// An entry names the temporary file's folder and its name. Its writer holds
// a lock on it (flock) while the temporary file exists; the system frees the
// lock when the process ends, however it ends, so the next start tells an
// entry left by a killed process (its lock is free) from one of a process
// still writing (held).
//
// Chosen over an unnamed file (O_TMPFILE, then a link): that works on local
// Linux file systems only, not on the network shares and memory cards print
// files often go to, so the record would be needed beside it anyway.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plakato {

// The record's folder in the settings folder.
inline const QString kTemporaryFileRecordName = QStringLiteral("temporary-files");

// The folder of the record; empty (the default) keeps no record. Set once at
// start-up, before anything is written. Tests set a folder of their own.
void setTemporaryFileRecordFolder(const QString& folder);
QString temporaryFileRecordFolder();

// One entry of the record, held while its temporary file exists.
class TemporaryFileEntry {
 public:
  TemporaryFileEntry() = default;
  ~TemporaryFileEntry() { clear(); }
  TemporaryFileEntry(const TemporaryFileEntry&) = delete;
  TemporaryFileEntry& operator=(const TemporaryFileEntry&) = delete;

  // Records the temporary file name (no "/") in folder (absolute; both
  // encoded file names) before it is created. Without a record folder, or
  // when the entry cannot be written, nothing is recorded and the file is
  // written all the same: the record never stops a save.
  void record(const QByteArray& folder, const QByteArray& name);
  // Removes the entry; call once the temporary file is gone.
  void clear();

 private:
  QByteArray path_;  // the entry's file; empty when none
  int fd_ = -1;
};

// Removes the temporary files that entries of the record in recordFolder
// name and whose writers have ended, and those entries. Nothing else is
// deleted: only a regular file (not a link) whose name has AtomicFile's
// temporary pattern (isTemporaryFileName()), in the folder its entry names; an entry whose writer
// still runs is left. Returns the paths of the files removed, as a person
// reads them (readablePath()).
QStringList removeLeftoverTemporaryFiles(const QString& recordFolder);

}  // namespace plakato
