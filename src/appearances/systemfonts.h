#pragma once
// The system's fonts for text the export draws in characters the standard
// fonts lack (Japanese, Latin beyond WinAnsi, any other script): found with
// fontconfig among the fonts installed, measured with FreeType. Only
// TrueType outlines whose licence allows subset embedding are taken, as the
// export embeds them as CIDFontType2 subsets (embeddedfonts.h). What is
// found is kept for the life of the process: each font is looked up, opened
// and measured once.

#include <cstdint>
#include <string>
#include <vector>

namespace plakato::fonts {

// The kind of typeface a text is set in, after the font its appearance
// names: Times is matched by serif faces, Courier by monospaced ones,
// anything else by sans-serif ones.
enum class Family { Sans, Serif, Mono };

// One font file (one face of a collection) of the system.
class SystemFont {
 public:
  virtual ~SystemFont() = default;

  // The font's file and its face index in it (a TrueType collection).
  virtual const std::string& path() const = 0;
  virtual int faceIndex() const = 0;
  // Its PostScript name, made of PDF name characters.
  virtual const std::string& postScriptName() const = 0;

  // The glyph for the character `c`; 0 when the font has none.
  virtual unsigned glyph(char32_t c) const = 0;
  // A glyph's advance, in thousandths of the font size.
  virtual double advance(unsigned glyph) const = 0;

  // Metrics in thousandths of the size, as a font descriptor gives them.
  virtual double ascent() const = 0;
  virtual double descent() const = 0;  // negative below the baseline
  virtual double capHeight() const = 0;
  virtual double italicAngle() const = 0;
  virtual std::vector<double> boundingBox() const = 0;  // llx lly urx ury
  virtual bool fixedPitch() const = 0;
  virtual bool serif() const = 0;
};

// The font of the system that has `c` for text of `family`: the first
// fontconfig sorts for the family (for Japanese text, which is what this
// program's users write) that is TrueType, may be embedded as a subset and
// has a glyph for `c`. Null when none has. Thread-safe.
const SystemFont* systemFontFor(char32_t c, Family family);

}  // namespace plakato::fonts
