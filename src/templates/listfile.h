#pragma once
// What the paper-size list and the template list files have in common: how an
// existing file is opened and read, what happens to a file that cannot be
// read, and how a new text replaces the file. The two list modules build on
// these (and on the XML reader and writer of common/xmltext.h); windows use
// the modules.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "common/xmltext.h"

class QIODevice;

namespace plakato {

// Whether a list file on disk may be replaced when the main window closes.
enum class ListFileAccess {
  // The file was read, was missing, or could not be read and has been moved
  // aside: writing the list is safe.
  Replace,
  // The file could not be read and could not be moved aside either: it is the
  // only copy of whatever it holds, so nothing is ever written over it.
  KeepUnreadableFile,
};

namespace listfile {

// The result of opening a list file at start.
struct Opened {
  enum class Status {
    Missing,     // no file: the caller writes its default file
    Parsed,      // the file has been read
    Unreadable,  // not well-formed, empty, too large or not openable; already reported
  };
  Status status = Status::Missing;
  ListFileAccess access = ListFileAccess::Replace;
  QString keptAs;  // Unreadable: where the file was moved to; empty if it could not be moved
};

// Reads a list file, open in file, into the caller's list; false, with *error
// the reader's description, when it cannot be read (the caller then drops
// whatever it took from it).
using ListReader = std::function<bool(QIODevice& file, QString* error)>;

// Opens the list file at path and reads it with read. A file that cannot be
// read is moved aside (keepUnreadableFileAside) and the operator is told
// "XML error: " with the reader's description, then where the file was kept;
// when it cannot be moved, access is KeepUnreadableFile and the operator is
// told that it will not be overwritten.
Opened openListFile(const QString& path, const ListReader& read);

// Checked before anything is written at close: with KeepUnreadableFile the
// write is refused and the operator told why ("Save error: ..."); true when
// writing may go on.
bool mayReplace(const QString& path, ListFileAccess access);

// Replaces the file at path with bytes in one step (the folder is created when
// missing); also writes the default files. A failure leaves the old file untouched and is
// reported as "Save error: " and a reason.
bool replaceFile(const QString& path, const QByteArray& bytes);

// Replaces the file at path in one step with the text write() makes, which
// goes to a temporary file beside it a piece at a time, so that no list is
// ever held twice in memory. check(temporary) then reads the new file back
// from the disk; only when it says true does the new file take the old one's
// place. A refusal by check (which tells the operator itself) or a failure
// (told as "Save error: " and a reason) leaves the old file untouched and no
// temporary file behind.
bool replaceFile(const QString& path, const std::function<void(SettingsXmlWriter& xml)>& write,
                 const std::function<bool(QIODevice& written)>& check);

// Reports a list that cannot be stored so that it reads back unchanged:
// "XML error: " and the description, then (row > 0) a line naming the entry,
// by its name and 1-based row, that holds what cannot be stored.
void reportUnstorableList(const QString& description, const QString& entryName, qsizetype row);

// Reads a list file, open or as its bytes, in one pass with visitor; false,
// with *error the reader's description, when it cannot be read.
template <typename Source>
bool readList(Source& source, const SettingsXmlVisitor& visitor, QString* error) {
  SettingsXmlError failure;
  if (readSettingsXml(source, visitor, &failure)) return true;
  if (error) *error = failure.description();
  return false;
}

// True when source reads as exactly entries: read(source, add, error) reads
// the list's entries in one pass, handing each to add, which compares it as
// it comes.
template <typename Entry, typename Source, typename Read>
bool readsAs(Source& source, const QList<Entry>& entries, const Read& read, QString* error) {
  qsizetype count = 0;
  bool same = true;
  const bool done = read(
      source,
      [&](Entry&& entry) {
        same = same && count < entries.size() && entries[count] == entry;
        ++count;
      },
      error);
  return done && same && count == entries.size();
}

// True when written, the text made of entries, reads back as exactly
// entries (read as for readsAs(), setting error to the reader's description
// when it cannot be read). Otherwise the first entry that cannot be stored
// is found (toBytes makes the text of one entry alone) and reported, and the
// caller writes nothing: a value holding a character that XML 1.0 cannot
// carry (a control character, a lone surrogate) never makes a file that the
// next start could not read or would read differently.
template <typename Entry, typename ToBytes, typename Read, typename NameOf>
bool readsBackUnchanged(const QList<Entry>& entries, QIODevice& written, ToBytes toBytes, const Read& read,
                        NameOf nameOf) {
  QString error;
  if (readsAs(written, entries, read, &error)) return true;
  const QString description = error.isEmpty() ? QStringLiteral("a value does not read back unchanged") : error;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QList<Entry> one{entries[i]};
    const QByteArray text = toBytes(one);
    if (!readsAs(text, one, read, nullptr)) {
      reportUnstorableList(description, nameOf(entries[i]), i + 1);
      return false;
    }
  }
  reportUnstorableList(description, QString(), 0);
  return false;
}

}  // namespace listfile
}  // namespace plakato
