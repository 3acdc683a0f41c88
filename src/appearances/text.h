#pragma once
// Text in the appearances the export draws (a push button's caption, a check
// box's glyph, a free text annotation's text, a field's value): the default
// appearance string (/DA) read, its font found, and text set in a font that
// has its characters: the font the appearance names where its encoding has
// them, else the standard font of its family, else a font of the system made
// for the script of the text (systemfonts.h, embedded as a subset:
// embeddedfonts.h), shaped with HarfBuzz and put in the order it is read by
// the Unicode bidirectional algorithm (textorder.h). A character no font has
// is left out, and noted.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <QTextBoundaryFinder>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "appearances/drawing.h"
#include "appearances/embeddedfonts.h"
#include "appearances/systemfonts.h"
#include "pdfread/fieldreach.h"

namespace plakato::appearance {

// The standard font a font resource's name stands for where no resource
// holds it, as the readers take it: /ZaDb ZapfDingbats, /Symb Symbol,
// Acrobat's /TiRo, /TiBo … and names with Times or serif the Times fonts,
// /Cour, /CoBo … and names with Courier or mono the Courier fonts, any other
// (/Helv, /Helvetica, /Arial …) Helvetica; bold, italic and oblique as the
// name says.
std::string standardFontFor(const std::string& resourceName);

// A simple font to set text in, with its glyph widths (thousandths of the
// size) and the characters its encoding has.
class AppearanceFont {
 public:
  // The font `name` of the resource dictionary `resources` when it is a
  // simple font (Type1, MMType1, TrueType); otherwise nothing (a composite
  // font's codes cannot be told from the text).
  static std::optional<AppearanceFont> fromResources(QPDFObjectHandle resources, const std::string& name);
  // One of the standard fonts (Helvetica, Times-Roman, Courier, their bold
  // and italic faces, Symbol, ZapfDingbats), as a new font dictionary the
  // appearance names itself, in WinAnsiEncoding but for the two symbol
  // fonts.
  static AppearanceFont standard(const std::string& baseFont);

  QPDFObjectHandle dictionary() const { return font_; }
  // The font's code for the character `c`, nothing where its encoding has
  // none: WinAnsiEncoding and MacRomanEncoding as they are (less the codes a
  // /Differences array changes), any other encoding ASCII; a symbol font
  // takes the codes 32 to 255 as they are. Never one for a nonspacing or
  // enclosing mark (the encodings' spacing accents stand beside a letter)
  // nor for a default-ignorable character.
  std::optional<unsigned char> code(char32_t c) const;
  // The width of `codes` in thousandths of the size, and at `size` in text
  // space units.
  double thousandths(const std::string& codes) const;
  double width(const std::string& codes, double size) const { return thousandths(codes) * size / 1000; }
  // The font's ascent as a share of its size (above the baseline).
  double ascent() const { return ascent_; }
  // The name of its base font ("" when it has none).
  const std::string& baseFont() const { return baseFont_; }

 private:
  enum class Encoding { Ascii, WinAnsi, MacRoman, Symbol };

  QPDFObjectHandle font_;
  std::string baseFont_;
  Encoding encoding_ = Encoding::Ascii;
  std::set<int> changed_;  // codes its /Differences give other glyphs
  int firstChar_ = 0;
  std::vector<double> widths_;   // from the font's /Widths
  const short* metrics_ = nullptr;  // a standard font's widths of codes 32 to 126
  double missingWidth_ = 556;
  double ascent_ = 0.75;
};

// The most non-starters (combining marks, invisible controls) a character
// of a drawn text carries, as Unicode's stream-safe format bounds them:
// what one character costs to set (shaping its marks onto it, ordering
// them) is bounded, whatever the text.
constexpr size_t kMostNonStarters = 30;

// A text string of PDF (PDFDocEncoding, or UTF-16BE or UTF-8 with its byte
// order mark) as Unicode characters, composed (NFC): line ends as '\n',
// tabs as spaces, other control characters left out, and no more than
// kMostNonStarters non-starters after a starter: the marks beyond are left
// out and go to `marksLeftOut` (each once; the invisible controls beyond go
// unnoted). `checkPoint` is looked at as the text is read.
std::u32string textOf(QPDFObjectHandle text, const CheckPoint& checkPoint = {},
                      std::u32string* marksLeftOut = nullptr);

// (mostCharactersAcross(): pdfread/fieldreach.h, the bound the reading
// counts a field's value by.)
// `text` up to the most characters a line `width` points wide can show at
// `size`.
std::u32string withinReach(const std::u32string& text, double width, double size = 1);

// The base font of the font `name` of the resource dictionary `resources`,
// whatever its kind (a composite font's too); empty where it holds none.
std::string baseFontNamed(QPDFObjectHandle resources, const std::string& name);

// Where an appearance's text is set: the file it is drawn in and the
// record of the system fonts the export embeds (and of the text left out);
// without a record, text is set in the appearance's font and the standard
// fonts alone. Its check point is looked at in every loop whose length a
// file decides.
struct TextPlace {
  QPDF* pdf = nullptr;
  AppearanceFonts* fonts = nullptr;
  CheckPoint checkPoint = {};
  // What the text belongs to, as the notes of what is left out of it name
  // it ("フィールド「備考」").
  QString part = {};

  void look() const {
    if (checkPoint) checkPoint();
  }
  // Notes `marks` (textOf()'s marks left out) as left out of the part.
  void leaveOutMarks(const std::u32string& marks) const;
};

// The fonts a text is set in, each character with its marks in the first
// that has all of it: the appearance's font, the standard font of its
// family (Helvetica, Times or Courier, in WinAnsiEncoding), a font of the
// system for the family and the language of the character's script. A
// simple font never sets a nonspacing or enclosing mark (its encoding's
// spacing accent would stand beside the letter): a letter with marks is set
// in a system font that has them all, where HarfBuzz places them on it.
// Where no font has all of it, each of its characters goes to the first font
// that has it. A character none has is left out. Default-ignorable
// characters (bidi controls, joiners, variation selectors) go with the
// character before them: a system font's run gives them to HarfBuzz, which
// draws nothing for them, a simple font's leaves them out; they are never
// noted as left out. A line is drawn in the order the bidirectional
// algorithm gives it, each run of a system font shaped with HarfBuzz
// (Arabic joined, ligatures and marks placed), a run of a simple font right
// to left with its brackets mirrored.
class FontChain {
 public:
  // `named`: what the appearance calls its font (its /DA's name, the base
  // font of the resource it names), which may ask for a kind of face the
  // font in its place does not say: a Mincho (Mincho, Min, 明朝 in the name:
  // HeiseiMin-W3, KozMinPro-Regular, MS-Mincho) sets its Japanese in a serif
  // face, as a Mincho is one.
  FontChain(AppearanceFont primary, TextPlace place, const std::string& named = {});

  // The width of `text` as it is drawn (line ends count nothing), in
  // thousandths of the size, and at `size`: that scaled.
  double thousandths(const std::u32string& text) const;
  double width(const std::u32string& text, double size) const { return thousandths(text) * size / 1000; }
  double ascent() const { return primary_.ascent(); }
  // Operators that show the line `text` at `size` from the current point
  // (inside BT … ET), each run in its font, the fonts named in `drawing`,
  // in a paragraph of the direction given (rightToLeftParagraph(), by
  // default that of the line itself). The characters left out are noted
  // in the place's record.
  std::string show(Drawing& drawing, const std::u32string& text, double size) const;
  std::string show(Drawing& drawing, const std::u32string& text, double size, bool rightToLeft) const;
  const TextPlace& place() const { return place_; }

 private:
  // A character's font: 0 the appearance's, 1 the standard one, 2 a system
  // font, -1 none (left out, or drawn as nothing).
  struct Choice {
    int font = -1;
    const fonts::SystemFont* system = nullptr;
    size_t script = 0;  // its script run
  };
  // A run of characters drawn in one font and one direction.
  struct FontRun {
    int font = 0;
    const fonts::SystemFont* system = nullptr;
    size_t start = 0, length = 0;  // the characters of the line it draws
    bool rightToLeft = false;
    std::string codes;  // a simple font's codes, in drawing order
    std::vector<fonts::ShapedGlyph> glyphs;  // a system font's glyphs, in drawing order
    double width = 0;  // thousandths of the size
  };
  // The font runs of a line in drawing order, left to right; the characters
  // left out are noted when `note` is set.
  std::vector<FontRun> fontRuns(const std::u32string& line, bool rightToLeft, bool note) const;
  // The fonts of the character line[start, end) (a letter and what clings to
  // it) in `choices`, of the script run `script`, whose language is
  // `language`; the characters left out are noted when `note` is set.
  void choose(const std::u32string& line, size_t start, size_t end, size_t script, const std::string& language,
              std::vector<Choice>& choices, bool note) const;
  std::string showGlyphs(Drawing& drawing, const std::u32string& line, const FontRun& run, double size) const;
  const AppearanceFont& simpleFont(int font) const { return font == 0 ? primary_ : *standard_; }

  AppearanceFont primary_;
  std::optional<AppearanceFont> standard_;
  fonts::Family family_ = fonts::Family::Sans;
  TextPlace place_;
};

// Codes as a PDF string literal, "(...)" with ( ) and \ escaped.
std::string stringLiteral(const std::string& codes);

// The boundaries of one kind in a text, as character indexes, found one
// after another as they are asked for: a line laid out looks no further
// into its paragraph than it reaches. The finder reads the text a window of
// kWindow characters at a time, each from the last boundary given, so
// finding a boundary costs what lies before it, whatever the text's length:
// a boundary within kLookAhead of a window's end (where the finder cannot
// see what follows) is found again in the next window. Where the rules give
// none in a whole window (a word of a million letters), the text is cut
// there, before a character that does not cling to the one before it (cut()
// says so); a character of more than kMostInACharacter characters (a million
// Hangul jamo, emoji joined by joiners) is cut after that many.
class TextBoundaries {
 public:
  // Line boundaries: the places a line may end (break opportunities);
  // grapheme boundaries: the ends of characters with their marks.
  TextBoundaries(QTextBoundaryFinder::BoundaryType type, std::u32string_view text);

  // The next boundary after the last one given; the text's end at last.
  size_t next();
  // Whether the last boundary given is a cut where the rules give none.
  bool cut() const { return cut_; }

  static constexpr size_t kWindow = 4096;
  static constexpr size_t kLookAhead = 64;
  static constexpr size_t kMostInACharacter = 64;

 private:
  // The next boundary of the rules after the last given, or a cut.
  size_t find(bool* cut);
  // A window of the text from `start`.
  void lookFrom(size_t start);
  // The characters of the window that begin before its UTF-16 unit `at`.
  size_t characterAt(qsizetype at);

  std::u32string_view text_;
  QTextBoundaryFinder::BoundaryType type_;
  QString utf16_;  // the window
  std::optional<QTextBoundaryFinder> finder_;
  size_t start_ = 0, end_ = 0;  // the window, in characters of the text
  qsizetype unit_ = 0;
  size_t character_ = 0;
  size_t last_ = 0;  // the last boundary given
  std::optional<std::pair<size_t, bool>> pending_;  // a boundary found, not yet given, and whether it is a cut
  bool cut_ = false;
};

// The widths of the texts wrappedLines() measures (the segments between the
// places a line may end, the characters of one too long for a line), each
// measured once in thousandths of the size and scaled to every size the
// text is wrapped at: a field whose size its box decides is wrapped at up to
// 19 sizes, and a long text repeats its segments. A text of the system fonts
// is shaped to be measured, so each measure saved is the shaping of a run.
// It remembers the widths of at most kMostRemembered texts of
// kMostRememberedCharacters characters in all: what a text makes it keep is
// bounded, however long its segments.
class TextWidths {
 public:
  explicit TextWidths(const FontChain& fonts) : fonts_(fonts) {}
  const FontChain& fonts() const { return fonts_; }
  // As FontChain::width().
  double width(const std::u32string& text, double size);

  static constexpr size_t kMostRemembered = 1 << 16;
  static constexpr size_t kMostRememberedCharacters = 1 << 20;

 private:
  const FontChain& fonts_;
  std::unordered_map<std::u32string, double> thousandths_;
  size_t rememberedCharacters_ = 0;
};

// The most characters that never end a line (opening brackets and quotes:
// neverEndsLine()) a line's end carries to the next line, and the most that
// never begin one (closing marks: neverStartsLine()) it keeps past its
// width: a few, as Japanese is set. Where more of them meet a line's end it
// breaks before the character that does not fit, as for any other.
constexpr size_t kMostCarried = 4;

// `text` broken into lines no wider than `width` at `size`: at its line
// ends, else where the Unicode line breaking rules let a line end (after a
// space or a hyphen, between ideographs; never before 。、」 and the like nor
// after 「), else (a segment between two such places too long) between
// characters (never inside a character and its marks; a few of 「（ and the
// like at a line's end go to the next, a few of 。、」 stay past the width:
// kMostCarried); at most `maxLines` of them (the ones a box shows), each of
// no more characters than mostCharactersAcross(width, size). Blanks at a
// line's end are left out; a line that ends at a soft hyphen (U+00AD) ends
// in a hyphen, which the width counts (a soft hyphen elsewhere draws
// nothing).
// Its boundaries are looked for, and its characters measured, no further
// than the last line reaches (TextBoundaries).
// `rightToLeft`, when given, gets the direction of each line's paragraph
// (rightToLeftParagraph()). Measured by `widths`, which keeps what it
// measured for the next wrapping of the same text.
std::vector<std::u32string> wrappedLines(const std::u32string& text, TextWidths& widths, double size, double width,
                                         size_t maxLines, std::vector<bool>* rightToLeft = nullptr);
std::vector<std::u32string> wrappedLines(const std::u32string& text, const FontChain& fonts, double size,
                                         double width, size_t maxLines, std::vector<bool>* rightToLeft = nullptr);

// The /Font dictionary of an appearance with `drawing`'s fonts, a system
// font's stand-in of `place.pdf` for each system font (embeddedfonts.h).
// Null when the drawing sets no text.
QPDFObjectHandle fontResources(const Drawing& drawing, TextPlace place);
// Notes `appearance`, a stream of `place.pdf` drawing `drawing` with the
// fonts of fontResources(), in `place.fonts` where it names system fonts.
void noteSystemFonts(QPDFObjectHandle appearance, const Drawing& drawing, TextPlace place);

}  // namespace plakato::appearance
