#pragma once
// The template list file "tmplist.xml" in the settings folder: the saved jobs.
// Read once when the main window opens (after the paper sizes), written once
// when it closes (after the paper sizes).
//
// File layout (what the writer produces; the reader takes any layout):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <pdf-plakato>
//   <Coefficient name="Template">
//   <Item name="Name" value="..." />        57 Items, in column order, named
//   ...                                     by templateItemNames()
//   </Coefficient>
//   ...                                     one Coefficient per template
//   </pdf-plakato>
//
// The reader goes by position alone. Every child element of the root is one
// template, and the k-th child element of a template gives column k from its
// "value" attribute. No element name and no "name" attribute is compared, so
// Items in another order land in the columns of their positions. Fewer than 57
// child elements leave the remaining columns empty (a template element with no
// child element at all is a template whose columns are all empty); elements
// after the 57th are ignored; an Item without "value" gives an empty column.
// Comments, processing instructions and text are not positions and are
// skipped; elements nested inside an Item are not read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "common/jobsettings.h"
#include "templates/listfile.h"
#include "templates/templatecolumns.h"

namespace plakato {

// The folder's "tmplist.xml".
QString templateListPath();

// The exact bytes of the default file written when the file is missing: one
// template with all 57 columns empty. Its Item names differ from
// templateItemNames() in two places kept from the file as first shipped:
// column 41 is "Window6.PopupMenu1" (no blank), and the Item lines of columns
// 47 to 55 end in four blanks.
QByteArray defaultTemplateFileBytes();

// What the main window copies into its template table.
struct TemplateListLoad {
  // The templates in file order. Empty when the file was missing (the default
  // file just written is not read in the same run) or could not be read.
  QList<Template> templates;
  bool defaultFileWritten = false;  // the file was missing
  bool unreadable = false;          // the file could not be read (already reported)
  // Pass to writeTemplateList at close.
  ListFileAccess access = ListFileAccess::Replace;
  // unreadable: the path the file was moved to (empty when it could not be
  // moved; access is then KeepUnreadableFile).
  QString unreadableKeptAs;
};

// Reads "tmplist.xml" from the settings folder, creating the folder and
// writing the default file when the file is missing. Problems are told through
// dialogs(): "XML error: ..." for a file that cannot be read (it is moved
// aside first), "Save error: ..." when the default file cannot be written.
TemplateListLoad readTemplateList();

// Parses the text of a template list file; nothing on failure, with *error the
// parser's description.
std::optional<QList<Template>> parseTemplateList(const QByteArray& bytes, QString* error = nullptr);

// The text written for templates: 57 Items per template named by
// templateItemNames(), every value escaped, lines ended by LF, none after the
// last.
QByteArray templateListBytes(const QList<Template>& templates);

// Writes every template to "tmplist.xml", replacing the file in one step.
// Refused (with a message) when access is KeepUnreadableFile. A failed save is
// told as "Save error: " and the reason, and the old file stays as it was.
// True when the file now holds templates.
bool writeTemplateList(const QList<Template>& templates, ListFileAccess access);

}  // namespace plakato
