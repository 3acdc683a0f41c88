#pragma once
// Text in the appearances the export draws (a push button's caption, a check
// box's glyph, a free text annotation's text): the default appearance string
// (/DA) read, its font found, text measured and written as the font's
// single-byte codes.

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>
#include <vector>

#include "standin/export/appearancedrawing.h"

namespace plakato::standin::appearance {

// What a default appearance string says: the font's resource name and size
// (0: fit the text to its box) of its last Tf, the colour of its last fill
// colour operator (g, rg or k).
struct DefaultAppearance {
  std::string fontName;  // "/Helv", empty when it names none
  double fontSize = 0;
  std::optional<Colour> colour;
};
DefaultAppearance parseDefaultAppearance(const std::string& text);

// A font to set text in, with its glyph widths (thousandths of the size).
class AppearanceFont {
 public:
  // The font `name` of the resource dictionary `resources` when it is a
  // simple font (Type1, MMType1, TrueType); otherwise nothing (a composite
  // font's codes cannot be told from the text).
  static std::optional<AppearanceFont> fromResources(QPDFObjectHandle resources, const std::string& name);
  // One of the standard fonts (Helvetica, ZapfDingbats), as a new font
  // dictionary the appearance names itself.
  static AppearanceFont standard(const std::string& baseFont);

  QPDFObjectHandle dictionary() const { return font_; }
  // The width of `codes` at `size`, in text space units.
  double width(const std::string& codes, double size) const;
  // The font's ascent as a share of its size (above the baseline).
  double ascent() const { return ascent_; }

 private:
  QPDFObjectHandle font_;
  int firstChar_ = 0;
  std::vector<double> widths_;   // from the font's /Widths
  const short* metrics_ = nullptr;  // a standard font's widths of codes 32 to 126
  double missingWidth_ = 556;
  double ascent_ = 0.75;
};

// A text string of PDF (PDFDocEncoding or UTF-16BE with its byte order mark)
// as single-byte codes of a font in WinAnsiEncoding: ASCII and Latin-1 kept,
// anything else "?", line ends kept as "\n".
std::string textCodes(QPDFObjectHandle text);
// Codes as a PDF string literal, "(...)" with ( ) and \ escaped.
std::string stringLiteral(const std::string& codes);

// `codes` broken into lines no wider than `width` at `size`: at its line
// ends, else between words, else (a word too long) between characters; at
// most `maxLines` of them (the ones a box shows).
std::vector<std::string> wrappedLines(const std::string& codes, const AppearanceFont& font, double size,
                                      double width, size_t maxLines);

}  // namespace plakato::standin::appearance
