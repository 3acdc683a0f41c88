#pragma once
// The system's fonts for text the export draws in characters the standard
// fonts lack (Japanese, Latin beyond WinAnsi, Hebrew, Arabic, any other
// script): the families scripts/install-deps.sh installs (DejaVu, IPA),
// found with fontconfig, for the language of the text's script and the
// kind of face it is set in, read once into memory and measured, shaped
// and embedded from those bytes. Only TrueType outlines whose
// licence allows subset embedding, and that HarfBuzz can subset, are
// taken, as the export embeds them as CIDFontType2 subsets
// (embeddedfonts.h). What is found is kept for the life of the process:
// each font is looked up, read and opened once, so a font file replaced or
// removed while the program runs changes nothing of what it draws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plakato::fonts {

// The kind of typeface a text is set in, after the font its appearance
// names: Times is matched by serif faces, Courier by monospaced ones,
// anything else by sans-serif ones.
enum class Family { Sans, Serif, Mono };

// A glyph as the shaper places it, in thousandths of the font size.
struct ShapedGlyph {
  unsigned glyph = 0;
  double advance = 0;
  double xOffset = 0, yOffset = 0;
  // The index, in the text given to shape(), of the first character of the
  // cluster the glyph belongs to.
  size_t cluster = 0;
  // A mark the font does not attach to its letter, placed on it here by the
  // glyphs' extents (SystemFont::shape()).
  bool placedOnLetter = false;
};

// One font file (one face of a collection) of the system.
class SystemFont {
 public:
  virtual ~SystemFont() = default;

  // The font's face index in its file (a TrueType collection).
  virtual int faceIndex() const = 0;
  // The file's bytes as they were read: what the font is measured, shaped
  // and subset from.
  virtual std::string_view data() const = 0;
  // Its PostScript name, made of PDF name characters.
  virtual const std::string& postScriptName() const = 0;

  // The glyph for the character `c`; 0 when the font has none.
  virtual unsigned glyph(char32_t c) const = 0;
  // A glyph's advance, in thousandths of the font size (rounded, as the
  // embedded font's widths give it).
  virtual double advance(unsigned glyph) const = 0;

  // `length` characters of `text` from `start` shaped with HarfBuzz, the
  // rest of the text as their context: right to left or left to right, in
  // the script `script` (an ISO 15924 code, "Arab"; empty: guessed) and the
  // language `language` (a BCP 47 tag; empty: none). The glyphs in the order
  // they are drawn, left to right; a default-ignorable character (a bidi
  // control, a joiner, a variation selector) has none of its own. A
  // nonspacing mark the font does not attach to its letter is placed on it
  // by the glyphs' extents, as its combining class says (above, below, over
  // it), with no advance of its own.
  virtual std::vector<ShapedGlyph> shape(const std::u32string& text, size_t start, size_t length, bool rightToLeft,
                                         const std::string& script, const std::string& language) const = 0;

  // Metrics in thousandths of the size, as a font descriptor gives them.
  virtual double ascent() const = 0;
  virtual double descent() const = 0;  // negative below the baseline
  virtual double capHeight() const = 0;
  virtual double italicAngle() const = 0;
  virtual std::vector<double> boundingBox() const = 0;  // llx lly urx ury
  virtual bool fixedPitch() const = 0;
  virtual bool serif() const = 0;
};

// The font of the system that has `c` for text of `family` in `language`
// (a BCP 47 tag: "ja", "he", "ru"; empty for none): of the regular faces of
// the families scripts/install-deps.sh installs, and of no other font the
// machine holds, those made for the language first (as fontconfig tells it
// from their characters), each group in the kind of face's order of the
// families (its own kind first), the first that is TrueType, may be
// embedded as a subset and has a glyph for `c`. Null when none has.
// Thread-safe.
const SystemFont* systemFontFor(char32_t c, Family family, const std::string& language);

}  // namespace plakato::fonts
