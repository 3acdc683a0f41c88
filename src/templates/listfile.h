#pragma once
// What the paper-size list and the template list files have in common: how an
// existing file is opened and parsed, what happens to a file that cannot be
// read, the positional walk over child elements, and how a new text replaces
// the file. The two list modules build on these; windows use the modules.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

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
    Parsed,      // document holds the parsed file
    Unreadable,  // not well-formed, empty or not openable; already reported
  };
  Status status = Status::Missing;
  QDomDocument document;
  ListFileAccess access = ListFileAccess::Replace;
  QString keptAs;  // Unreadable: where the file was moved to; empty if it could not be moved
};

// Opens and parses the list file at path. A file that cannot be read is moved
// aside (keepUnreadableFileAside) and the operator is told "XML error: " with
// the parser's description, then where the file was kept; when it cannot be
// moved, access is KeepUnreadableFile and the operator is told that it will not
// be overwritten.
Opened openListFile(const QString& path);

// Parses bytes as an XML document. On failure *error holds the parser's
// description with the line and column.
bool parseListDocument(const QByteArray& bytes, QDomDocument* document, QString* error);

// The child elements of node, in document order. Comments, processing
// instructions and text between or inside the elements are not positions.
QList<QDomElement> childElements(const QDomNode& node);

// Checked before anything is written at close: with KeepUnreadableFile the
// write is refused and the operator told why ("Save error: ..."); true when
// writing may go on.
bool mayReplace(const QString& path, ListFileAccess access);

// Replaces the file at path with bytes in one step (the folder is created when
// missing); also writes the default files. A failure leaves the old file untouched and is
// reported as "Save error: " and a reason.
bool replaceFile(const QString& path, const QByteArray& bytes);

// Reports a list that cannot be stored so that it reads back unchanged:
// "XML error: " and the description, then (row > 0) a line naming the entry,
// by its name and 1-based row, that holds what cannot be stored.
void reportUnstorableList(const QString& description, const QString& entryName, qsizetype row);

// True when bytes, the text made of entries by toBytes, parse back as exactly
// entries. Otherwise the first entry that cannot be stored is found and
// reported, and the caller writes nothing: a value holding a character that
// XML 1.0 cannot carry (a control character, a lone surrogate) never makes a
// file that the next start could not read or would read differently.
template <typename Entry, typename ToBytes, typename Parse, typename NameOf>
bool readsBackUnchanged(const QList<Entry>& entries, const QByteArray& bytes, ToBytes toBytes,
                        Parse parse, NameOf nameOf) {
  QString error;
  const auto whole = parse(bytes, &error);
  if (whole && *whole == entries) return true;
  const QString description = whole ? QStringLiteral("a value does not read back unchanged") : error;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QList<Entry> one{entries[i]};
    const auto back = parse(toBytes(one), nullptr);
    if (!back || *back != one) {
      reportUnstorableList(description, nameOf(entries[i]), i + 1);
      return false;
    }
  }
  reportUnstorableList(description, QString(), 0);
  return false;
}

}  // namespace listfile
}  // namespace plakato
