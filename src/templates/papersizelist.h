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
#include <optional>

#include "common/jobsettings.h"
#include "templates/listfile.h"

namespace plakato {

// The sizes the program knows before any file is read: the entries of the
// default file (defaultPaperSizeFileBytes()), none marked default, the last
// one "サイズ編集…".
QList<PaperSize> builtInPaperSizes();

// The folder's "sizelist.xml".
QString paperSizeListPath();

// The exact bytes of the default file written when the file is missing.
QByteArray defaultPaperSizeFileBytes();

// Where the sizes of a read came from.
enum class PaperSizeSource {
  // The file was missing (the default file has been written): sizes are the
  // built-in ones, and a list holding them keeps them as they are, without
  // default marks.
  BuiltIn,
  // The file was read: sizes are its entries, each with its default mark.
  File,
  // The file could not be read (and has been reported): sizes is empty.
  UnreadableFile,
};

// What a read of the size list gives.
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
