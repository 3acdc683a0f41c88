#pragma once
// Safe handling of the small settings files: writes replace the file in one
// step (common/atomicfile.h), only regular files are read, and a file that
// cannot be read is kept aside before anything is written over it.

#include <QByteArray>
#include <QString>

class QFile;

#include "common/atomicfile.h"

namespace plakato {

// The largest settings file read. A larger one is refused as unreadable:
// reading it would hold the start for long, and no list the program writes
// comes near it (100,000 templates are about 250 MB).
inline constexpr qint64 kMaxSettingsFileBytes = 256LL * 1024 * 1024;

// What reading a settings file at start found.
struct SettingsFileReading {
  enum class Status {
    Missing,     // no file of that name
    Read,        // the file is open (openSettingsFile) or bytes holds its content (readSettingsFile)
    Unreadable,  // it exists but cannot be read (not a regular file, no access, too large)
  };
  Status status = Status::Missing;
  QByteArray bytes;
  // Unreadable: the system's reason, "<path> is not a regular file", or
  // "<path> is larger than 256 MB, the most a settings file may be"
  QString reason;
};

// Opens the settings file that file names for reading. Only a regular file is
// opened: a FIFO or a device in its place is Unreadable, never waited for,
// and so is a file larger than kMaxSettingsFileBytes, which is not read at
// all. Read: the file is open, nothing of it read yet.
SettingsFileReading openSettingsFile(QFile& file);

// Opens the settings file at path as openSettingsFile does and reads it whole.
SettingsFileReading readSettingsFile(const QString& path);

// Moves an unreadable settings file aside, next to it, under a name that says
// so ("tmplist.xml" -> "tmplist.unreadable-20261214-051700.xml", with a number
// added when that name is taken). Returns the new path, or empty when the file
// could not be moved.
QString keepUnreadableFileAside(const QString& path);

// Keeps an unreadable settings file aside and tells the operator so:
// "XML error: <description>" and, on a second line, where the file was kept,
// or, when it could not be moved, that it will not be written over at close.
// Returns where it was kept; empty when it could not be moved, in which case
// the caller must never replace the file.
QString setUnreadableFileAside(const QString& path, const QString& description);

// Told at close instead of writing over a file that could not be read at
// start and could not be kept aside either.
void reportKeptUnreadableFile(const QString& path);

// Told when a settings file cannot be written: "Save error: <reason> (<path>)".
void reportSaveError(const QString& path, const QString& reason);

// Creates the folder that holds a settings file; false, after telling the
// operator "Save error: cannot create the folder <folder> (<reason>)", when
// that fails.
bool ensureFolderFor(const QString& path);

}  // namespace plakato
