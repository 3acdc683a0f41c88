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
//
// It also keeps what the drawn text left out (a character no font has, text
// in a font that could not be embedded), with the page and the part (a
// field, a note) it belongs to, for the run's outcome to name.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "appearances/systemfonts.h"

namespace plakato::appearance {

class AppearanceFonts {
 public:
  // Where the text drawn from now on lies, for the notes of what is left
  // out of it: the page `page` (0-based) of `pdf`.
  void drawOn(QPDF& pdf, int page);

  // The stand-in for `font` in `pdf`, to be named in the resources of an
  // appearance given to fontsNamed().
  QPDFObjectHandle standIn(QPDF& pdf, const fonts::SystemFont* font);
  // Notes that `glyphs` of `font` are drawn, each for the text given (in
  // logical order; empty for a glyph that is drawn with others for one
  // character), in the text of `part`. False where a glyph was drawn for
  // other text before: the /ToUnicode map gives the text of its first use,
  // and the caller gives the text drawn apart (/ActualText).
  bool use(const fonts::SystemFont* font, const std::vector<std::pair<unsigned, std::u32string>>& glyphs,
           const QString& part);
  // Notes that the character `c` of `part` is left out: no font has it.
  void leaveOut(char32_t c, const QString& part);
  // Notes that `marks` of `part` are left out: a character carried more
  // than the most marks one is set with (text.h: kMostNonStarters).
  void leaveOutMarks(const std::u32string& marks, const QString& part);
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
  // text was set in a system font. A font that cannot be subset leaves the
  // text set in it out (a font in its place draws nothing), noted with the
  // font's name.
  void finish(QPDF& output, const std::function<QPDFObjectHandle(QPDF&, QPDFObjectHandle)>& copy);

  // Text left out of the appearances: the characters of one part of a page
  // that no font has, that were set in a font that could not be embedded
  // (its PostScript name), or marks beyond the most a character carries.
  struct LeftOut {
    QPDF* pdf = nullptr;
    int page = 0;
    QString part;
    std::u32string characters;  // each once, in the order they came
    std::string font;           // empty: no font has them (or too many marks)
    bool tooManyMarks = false;  // marks beyond the most a character carries
  };
  // The text left out so far, leaving none.
  std::vector<LeftOut> takeLeftOut();

 private:
  struct Named {
    QPDF* pdf;
    QPDFObjectHandle appearance;
    std::vector<std::pair<std::string, const fonts::SystemFont*>> names;
  };
  using Subject = std::tuple<QPDF*, int, QString>;  // a part of a page
  void noteLeftOut(const Subject& subject, const std::string& font, const std::u32string& characters,
                   bool tooManyMarks = false);

  // Each font's glyphs drawn, with the text each stands for (empty: none
  // of its own).
  std::map<const fonts::SystemFont*, std::map<unsigned, std::u32string>> glyphs_;
  std::vector<const fonts::SystemFont*> order_;  // the fonts in the order of first use
  std::map<std::pair<QPDF*, const fonts::SystemFont*>, QPDFObjectHandle> standIns_;
  std::vector<Named> named_;
  // Where each font's text lies, and which characters of it.
  std::map<const fonts::SystemFont*, std::vector<std::pair<Subject, std::u32string>>> drawn_;
  QPDF* pdf_ = nullptr;
  int page_ = 0;
  std::vector<LeftOut> leftOut_;
};

// A Type 0 font of `into` with a CIDFontType2 descendant holding `glyphs`
// of `font` (its glyph numbers are the CIDs), subset with HarfBuzz from the
// bytes the font was read from, with its widths and a /ToUnicode map (a
// glyph to the characters it stands for). Throws std::runtime_error when
// the font cannot be subset.
QPDFObjectHandle embeddedFont(QPDF& into, const fonts::SystemFont& font,
                              const std::map<unsigned, std::u32string>& glyphs);

// Characters as UTF-16BE in hex digits, as a /ToUnicode map and a text
// string in hex write them (a character beyond Unicode as U+FFFD).
std::string utf16Hex(const std::u32string& text);

}  // namespace plakato::appearance
