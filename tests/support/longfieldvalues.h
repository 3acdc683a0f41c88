#pragma once
// Values no box could show whole, each in a form field or a free text of a
// page of its own: a letter with 100,000 combining marks (in a text field, a
// multi-line field, a comb field and a free text), a comb of a million cells
// in both directions, a million bidi controls, a word of 4 MB in a narrow
// multi-line field, opening brackets in multi-line fields tens of thousands
// of points wide. The export lays each out only as far as its box shows
// it: the form layout's test checks what it makes of them, bench/textlayout.sh
// how long it takes.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plakato::testing {

// How a multi-line value of opening brackets (which never end a line) is
// drawn in a box far wider than the page, at 10 points: its characters, all
// drawn; their widths in thousandths of the size, by code in a simple font,
// and a composite font's glyphs, all alike; the width of its lines (the box
// less two points each side).
struct Brackets {
  size_t characters;
  std::map<char, double> codes;
  double glyph;
  double across;
};

struct LongFieldValue {
  const char* name;
  std::string entries;  // the annotation's, but its text
  const char* textKey;  // "/V" or "/Contents"
  std::string text;     // the text, as a PDF string
  // The part whose marks are left out, as the export names it; empty:
  // nothing is left out.
  QString part = {};
  // The text pdftotext reads back from the output, where it is checked.
  std::optional<QStringList> read = {};
  // The lines drawn, where they are checked.
  std::optional<Brackets> wrapped = {};
  // The annotation as a dictionary's entries, holding `value` (a PDF
  // string) as its text.
  std::string annotation(const std::string& value) const;
};

const std::vector<LongFieldValue>& longFieldValues();

// The reason a character's marks beyond the 30th are left out with.
QString tooManyMarksReason();

}  // namespace plakato::testing
