#pragma once
// Safe handling of the small settings files: writes replace the file in one
// step (common/atomicfile.h), only regular files are read, and a file that
// cannot be read is kept aside before anything is written over it.

#include <QByteArray>
#include <QString>

#include "common/atomicfile.h"

namespace plakato {

// What reading a settings file at start found.
struct SettingsFileReading {
  enum class Status {
    Missing,     // no file of that name
    Read,        // bytes holds the file's content
    Unreadable,  // it exists but cannot be read (not a regular file, no access)
  };
  Status status = Status::Missing;
  QByteArray bytes;
  QString reason;  // Unreadable: the system's reason, or "<path> is not a regular file"
};

// Reads the settings file at path. Only a regular file is opened: a FIFO or
// a device in its place is Unreadable, never waited for.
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
