#pragma once
// The paper-size list file "sizelist.xml" in the settings folder: the sizes
// offered by the main window's size popup. Read once when the main window
// opens, written once when it closes.
//
// File layout (what the writer produces; the reader takes any layout):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <pdf-plakato>
//   <Coefficient name="PaperSize">
//   <Item name="A6" height="148" width="105" default="0"/>
//   ...
//   </Coefficient>
//   </pdf-plakato>
// The reader goes by position: every child element of the root is a group,
// every child element of a group is one size; no element name and no group
// name is compared. A size's attributes are taken by name; a missing one
// reads as empty, and only the exact text "1" in "default" marks it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "common/jobsettings.h"
#include "templates/listfile.h"

namespace plakato {

// A row of the main window's paper-size table as the window builds it, before
// any file is read. Its Default cell is plain text, not a check box: the "1"
// of "A4" is kept as the window shows it but marks no default, and a size
// written from these rows is written with default "0".
struct ConstructionPaperSizeRow {
  QString name;
  QString height;
  QString width;
  QString defaultText;
};
const std::array<ConstructionPaperSizeRow, 13>& constructionPaperSizeRows();

// The construction rows as PaperSize records: none is marked default.
QList<PaperSize> builtInPaperSizes();

// The folder's "sizelist.xml".
QString paperSizeListPath();

// The exact bytes of the default file written when the file is missing.
QByteArray defaultPaperSizeFileBytes();

// Where the sizes of a read came from.
enum class PaperSizeSource {
  // The file was missing (the default file has been written): the caller keeps
  // its construction rows as they are, Default cells plain text.
  BuiltIn,
  // The file was read: the caller replaces its rows with sizes, the Default
  // column becoming check boxes checked by PaperSize::isDefault.
  File,
  // The file could not be read (and has been reported): the caller replaces
  // its rows with the empty list.
  UnreadableFile,
};

// What the main window copies into its paper-size table and size popup.
struct PaperSizeListLoad {
  QList<PaperSize> sizes;
  PaperSizeSource source = PaperSizeSource::BuiltIn;
  // The popup entry to select: the last size marked default, else 0; -1 when
  // the list is empty (nothing is selected and the page fields stay empty).
  int selectedIndex = 0;
  // Pass to writePaperSizeList at close.
  ListFileAccess access = ListFileAccess::Replace;
  // UnreadableFile: the path the unreadable file was moved to (empty when it
  // could not be moved; access is then KeepUnreadableFile).
  QString unreadableKeptAs;
};

// Reads "sizelist.xml" from the settings folder, creating the folder and
// writing the default file when the file is missing. Problems are told through
// dialogs(): "XML error: ..." for a file that cannot be read (it is moved
// aside first), "Save error: ..." when the default file cannot be written.
PaperSizeListLoad readPaperSizeList();

// Parses the text of a size list file; nothing on failure, with *error the
// parser's description.
std::optional<QList<PaperSize>> parsePaperSizeList(const QByteArray& bytes, QString* error = nullptr);

// The entry to select at start: the last size marked default, else 0; -1 for
// an empty list.
int startingPaperSizeIndex(const QList<PaperSize>& sizes);

// The text written for sizes: every value escaped, one element per line,
// lines ended by LF, none after the last.
QByteArray paperSizeListBytes(const QList<PaperSize>& sizes);

// Writes every size to "sizelist.xml", replacing the file in one step. Refused
// (with a message) when access is KeepUnreadableFile. A failed save is told as
// "Save error: " and the reason, and the old file stays as it was. True when
// the file now holds sizes.
bool writePaperSizeList(const QList<PaperSize>& sizes, ListFileAccess access);

}  // namespace plakato
