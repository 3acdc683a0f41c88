#pragma once
// The system fonts that one export's drawn text is set in (systemfonts.h),
// embedded once in the output: each as a Type 0 font with a CIDFontType2
// descendant, subset with HarfBuzz to every glyph the export drew in it, and
// a /ToUnicode map, so that the text can be searched and copied.
//
// The appearances are drawn in the sources, before anything of them is
// copied into the output, and the subset is known only when every source is
// drawn. So an appearance names a stand-in of the font in its own file (one
// per file and font), and the appearance is noted here; at the export's end
// the fonts are made in the output and the output's copy of every noted
// appearance names them in its resources. The stand-ins are left behind:
// nothing in the output refers to them, and the writer leaves out what
// nothing refers to.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appearances/systemfonts.h"

namespace plakato::appearance {

class AppearanceFonts {
 public:
  // The stand-in for `font` in `pdf`, to be named in the resources of an
  // appearance given to fontsNamed().
  QPDFObjectHandle standIn(QPDF& pdf, const fonts::SystemFont* font);
  // Notes that `glyph` of `font` is drawn for the character `c`.
  void use(const fonts::SystemFont* font, unsigned glyph, char32_t c);
  // `appearance`, a stream of `pdf` whose resources name stand-ins as the
  // fonts `names`: its copy in the output names the output's fonts. (Its
  // resources may still be copied or merged with others in `pdf`, as the
  // flattening gives a widget's appearance its field's fonts: the names
  // stay.)
  void fontsNamed(QPDF& pdf, QPDFObjectHandle appearance,
                  const std::vector<std::pair<std::string, const fonts::SystemFont*>>& names);

  // Makes every stand-in of `pdf` a whole font of the glyphs drawn so far,
  // for a rendering of the file itself before the export ends (the content
  // crops measure it).
  void completeStandIns(QPDF& pdf);

  // At the export's end: one font in `output` for each system font used,
  // and the copies of the noted dictionaries pointed at them. `copy` gives
  // the output's copy of an indirect object of a source. Nothing when no
  // text was set in a system font. Throws std::runtime_error when a font
  // cannot be subset.
  void finish(QPDF& output, const std::function<QPDFObjectHandle(QPDF&, QPDFObjectHandle)>& copy);

 private:
  struct Named {
    QPDF* pdf;
    QPDFObjectHandle appearance;
    std::vector<std::pair<std::string, const fonts::SystemFont*>> names;
  };
  // Each font's glyphs drawn, with the character each stands for.
  std::map<const fonts::SystemFont*, std::map<unsigned, char32_t>> glyphs_;
  std::vector<const fonts::SystemFont*> order_;  // the fonts in the order of first use
  std::map<std::pair<QPDF*, const fonts::SystemFont*>, QPDFObjectHandle> standIns_;
  std::vector<Named> named_;
};

// A Type 0 font of `into` with a CIDFontType2 descendant holding `glyphs`
// of `font` (its glyph numbers are the CIDs), subset with HarfBuzz, with
// its widths and a /ToUnicode map. Throws std::runtime_error when the font
// cannot be read or subset.
QPDFObjectHandle embeddedFont(QPDF& into, const fonts::SystemFont& font, const std::map<unsigned, char32_t>& glyphs);

}  // namespace plakato::appearance
