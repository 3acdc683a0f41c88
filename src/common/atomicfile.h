#pragma once
// Replacing a file in one step, so that nothing is lost on a full disk.
//
// The new content goes to a temporary file beside the target; only when every
// byte has been written and flushed to the disk is it renamed over the
// target. A failed write, flush or rename leaves the target exactly as it was
// and removes the temporary file, and errorString() gives the system's reason
// ("No space left on device", "File too large"). While the temporary file
// exists it is listed in the record of temporary files, so that one a kill
// leaves behind is removed at the next start (common/temporaryfilerecord.h).
//
// Every path here is the program's lossless text of the path's bytes
// (common/nativepaths.h): the target, its folder and the temporary file are
// made, looked at and renamed by those bytes, so a folder whose name is not
// UTF-8 (Shift_JIS, Latin-1) is written as it is named.
//
// QSaveFile is not used for this: its buffered writes report success for
// bytes that never reached the disk, and its commit renames a short file over
// the target when only the final flush fails.

#include <QByteArray>
#include <QString>

#include "common/temporaryfilerecord.h"

namespace plakato {

class AtomicFile {
 public:
  explicit AtomicFile(const QString& path);
  // Removes the temporary file unless commit() succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file in the target's folder. A symbolic link as
  // the target is followed: the file it points to is replaced, the link kept.
  bool open();
  // Writes all of data; false at the first failure (later writes and the
  // commit then fail too).
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
  // Flushes the temporary file to the disk, closes it and renames it over the
  // target. On failure the temporary file is removed and the target untouched.
  bool commit();
  // Gives the new content up: the temporary file is removed.
  void cancel();

  // True once something failed; nothing more is written then.
  bool failed() const { return failed_; }
  // The system's reason for the first failure.
  QString errorString() const { return error_; }
  // The file that will be replaced (the target of a link).
  QString targetPath() const { return target_; }
  // The temporary file that holds the new content until commit(), for
  // reading it back before it replaces the target; empty when there is none.
  QString temporaryPath() const;

 private:
  bool fail(int systemError);
  void discard();

  QString path_;
  QString target_;
  QByteArray temporary_;  // the bytes of the temporary file's path; empty when there is none
  TemporaryFileEntry entry_;  // its entry in the record, while it exists
  int fd_ = -1;
  bool failed_ = false;
  QString error_;
};

// A name for a temporary file beside target (the bytes of a file name, no
// folder): hidden, random, and short enough for any file system however
// long the target's own name is. AtomicFile names its temporary files so,
// and so does the update download its partial file.
QByteArray temporaryFileName(const QString& target);

// Creates a new file beside target under a name temporaryFileName() gives
// (another name tried where one is taken, up to 100), listed in entry before
// it exists, with the mode a new file gets (0666 less the umask), open for
// writing. Returns its descriptor and *path the bytes of its path; -1 with errno
// set and entry cleared when it cannot be made. AtomicFile makes its
// temporary files so, and the update download its partial file.
int createTemporaryFile(const QString& target, TemporaryFileEntry& entry, QByteArray* path);

// True for a name temporaryFileName() gives: ".", the start of the target's
// name (at most 200 bytes), ".", eight letters or digits.
bool isTemporaryFileName(const QByteArray& name);

// Writes bytes to path atomically. On failure the old file is untouched, no
// temporary file is left behind, and *error holds the system's reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Creates folder and its missing parents; false with the system's reason in
// *error when that fails.
bool makeFolder(const QString& folder, QString* error = nullptr);

}  // namespace plakato
