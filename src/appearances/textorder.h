#pragma once
// The order and the scripts of a text the export draws: the Unicode
// bidirectional algorithm (ICU's ubidi) puts a line's characters in the
// order they are drawn, so that Hebrew and Arabic read right to left among
// left-to-right text, and the script of each character (ICU's uscript)
// tells which language's fonts to look for and how HarfBuzz shapes it.

#include <string>
#include <string_view>
#include <vector>

namespace plakato::appearance {

// Whether a paragraph reads right to left: its first character of a strong
// direction is Hebrew, Arabic or the like (the rules P2 and P3). Left to
// right where it has none.
bool rightToLeftParagraph(std::u32string_view text);

// A run of a line's characters of one direction, [start, start + length).
struct DirectionRun {
  size_t start = 0;
  size_t length = 0;
  bool rightToLeft = false;
};

// The runs of one line in the order they are drawn, left to right, as the
// bidirectional algorithm resolves them in a paragraph of the direction
// given (its line ends are no part of it).
std::vector<DirectionRun> drawingOrder(const std::u32string& line, bool rightToLeftParagraph);

// The mirror image of a character set right to left ("(" for ")"), the
// character itself where it has none.
char32_t mirrored(char32_t c);

// A run of characters of one script, [start, start + length): characters
// common to every script (blanks, digits, punctuation) and combining marks
// take the script of the text around them.
struct ScriptRun {
  size_t start = 0;
  size_t length = 0;
  std::string script;    // its ISO 15924 code ("Latn", "Arab", "Hani"); empty where the text has none
  std::string language;  // the language whose fonts set it ("ja", "he", "ru"); empty for any
};
std::vector<ScriptRun> scriptRuns(const std::u32string& text);

// Whether a character joins the one before it in drawing (a combining mark,
// a joiner, a variation selector, an invisible control): it is set in that
// one's font, and a line never breaks before it.
bool clingsToPrevious(char32_t c);

// Whether a character is a nonspacing or enclosing mark (Mn, Me): drawn over
// or round the letter before it, never beside it.
bool isMark(char32_t c);

// Whether a character is default-ignorable (Unicode's
// Default_Ignorable_Code_Point: the bidi controls U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069 and U+061C, the joiners, the variation
// selectors, the soft hyphen …): it does its work in the bidi pass, the
// shaper and the line breaking, and is never drawn as a glyph of its own (a
// line that ends at a soft hyphen ends in a hyphen: wrappedLines()).
bool isDefaultIgnorable(char32_t c);

// Whether a character is a non-starter for Unicode's stream-safe format:
// one that clings to the character before it or whose canonical combining
// class is not 0.
bool isNonStarter(char32_t c);

}  // namespace plakato::appearance
