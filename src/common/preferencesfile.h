#pragma once
// The start-up preferences file doririvazi.xml: its default text, its reading
// by position and its writing. No file access here apart from the two
// load/save helpers at the end, so the rules can be tested on plain bytes.
//
// Layout: a document element with one child (a Coefficient named "StartUP")
// holding three Items whose "value" attributes are, in this order, the
// automatic-run flag, the start-up template's name and the quit-after-run
// flag. The file is read by position only: element and attribute names other
// than "value" are not looked at.

#include <QByteArray>
#include <QString>

#include "common/jobsettings.h"

namespace plakato {

inline const QString kPreferencesFileName = QStringLiteral("doririvazi.xml");

// The eight lines of a new preferences file, joined by LF, no line end after
// the last line.
QByteArray defaultPreferencesBytes();

// The values a new preferences file holds: "0", "", "0".
StartupPreferences defaultPreferences();

// The file written when the application closes: the same eight lines with the
// current values (escaped for an attribute between double quotes), each line
// followed by LF.
QByteArray preferencesBytes(const StartupPreferences& preferences);

struct PreferencesReading {
  // false: the bytes are not well-formed XML, or their elements are nested
  // deeper than the file's format allows
  bool wellFormed = false;
  QString parserMessage;  // then: the XML reader's message, with the line and column
  StartupPreferences values;
  // How many children of the document element gave values (0 when the
  // document element has no children, or nothing could be read).
  int groupsRead = 0;
  // True when some child of the document element had fewer than three
  // elements inside it: the values it did have were taken, the rest kept.
  bool incompleteGroup = false;
};

// Reads the preferences by position. For each element child of the document
// element, in document order, the "value" attribute of its first, second and
// third element child becomes the automatic-run flag, the template name and
// the quit-after-run flag; so the last child wins, and elements beyond the
// third are ignored. Text, whitespace, comments and processing instructions
// are not children; elements inside an Item are not read, and elements
// nested deeper than that make the file unreadable. A child with fewer than
// three element children sets the fields it has and leaves the others as
// they were; reading goes on with the next child. One pass, linear in the
// length of bytes. start: the values before reading (three empty texts at
// start-up).
PreferencesReading readPreferences(const QByteArray& bytes, const StartupPreferences& start = {});

// Flags: only the text "1" switches a flag on.
inline bool preferenceFlagOn(const QString& value) { return value == QLatin1String("1"); }

}  // namespace plakato
