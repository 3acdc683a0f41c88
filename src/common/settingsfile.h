#pragma once
// Safe handling of the small settings files: writes replace the file in one
// step, and a file that cannot be read is kept aside before anything is
// written over it.

#include <QByteArray>
#include <QString>

namespace plakato {

// Writes bytes to path atomically (a temporary file renamed over the old one).
// On failure the old file is untouched and *error says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Moves an unreadable settings file aside, next to it, under a name that says
// so ("tmplist.xml" -> "tmplist.unreadable-20261214-051700.xml", with a number
// added when that name is taken). Returns the new path, or empty when the file
// could not be moved.
QString keepUnreadableFileAside(const QString& path);

}  // namespace plakato
