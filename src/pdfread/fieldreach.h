#pragma once
// How much of a text or choice field's value its box can show: the rules
// by which the export lays a value out (appearances/fields.h) bounds what
// it reads of it, and by which the reading counts a value's text no
// further (pagerefusals.h). With them, what a field's default appearance
// string (/DA) says: the font, the size and the colour its value is set in.

#include <qpdf/QPDFObjectHandle.hh>

#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

namespace plakato {

// What a default appearance string says: the font's resource name and size
// (0: fit the text to its box) of its last Tf (a Tf without a name, "0 Tf",
// gives the size alone), the colour components of its last fill colour
// operator (g, rg or k).
struct DefaultAppearance {
  std::string fontName;  // "/Helv", empty when it names none
  double fontSize = 0;
  bool sized = false;  // a Tf gave the size (0 too); without one the text has none
  std::optional<std::vector<double>> colour;
};
DefaultAppearance parseDefaultAppearance(const std::string& text);

// Field flags (/Ff) of text and choice fields.
inline constexpr long long kMultilineFlag = 1 << 12;
inline constexpr long long kPasswordFlag = 1 << 13;
inline constexpr long long kComboFlag = 1 << 17;
inline constexpr long long kCombFlag = 1 << 24;

// A field's default appearance: its own or inherited /DA, else the form's
// (form: the file's /AcroForm, or null).
DefaultAppearance defaultAppearanceOf(QPDFObjectHandle widget, QPDFObjectHandle form);

// The size of a value whose /DA gives none (a field without a /DA, or one
// without Tf, which is no "0 Tf": that one fits the value to its box), as
// Ghostscript prints it: 12 points (poppler prints no value at all).
inline constexpr double kSizeWithoutDefaultAppearance = 12;

// The size a field's value is set at: its /DA's, kSizeWithoutDefaultAppearance
// where it gives none, 0 where the value is fitted to its box.
double valueSize(const DefaultAppearance& appearance);

// The quarter turns /MK /R (of a field's characteristics) turns its content
// counter-clockwise, in degrees: 0, 90, 180 or 270.
int fieldTurn(QPDFObjectHandle characteristics);

// The narrowest a glyph is taken to be, as a share of its size, where the
// layout bounds a line: a hundredth. Nothing a reader could tell apart lies
// beyond, even in the narrowest glyphs a font has but for its marks.
inline constexpr double kNarrowestGlyph = 0.01;
// The narrowest a glyph is taken to be where a run is reckoned to hold a
// value's text (pagerefusals.h): a fifth of the size, about the narrowest
// letters of the standard fonts (Helvetica's i and l 0.222, Times' 0.278,
// every glyph of Courier 0.6; only quotes come narrower, to 0.18). The
// layout reads a field's value as far as kNarrowestGlyph, one field at a
// time; what it sets, and the run holds, is what its glyphs fill: 1,000
// multi-line fields of 22 x 19 pt at 6 points grow a run alike whether
// their values hold 10 characters or 10,000.
inline constexpr double kNarrowLetter = 0.2;

// The most characters (each with its marks) a line `width` points wide can
// show at `size`: as many as glyphs `narrowest` of the size wide fill (the
// size no less than one point, the smallest text is set at; so a line whose
// size is still to be found is bounded at that). What a line lays out is
// bounded by its box, not by its text.
size_t mostCharactersAcross(double width, double size = 1, double narrowest = kNarrowestGlyph);

// The most a font's ascent may be, as a share of its size: a font whose
// descriptor says more is taken at its standard ascent.
inline constexpr double kMostAscent = 2;

// The lines of a multi-line value whose top is still inside a box `height`
// points tall at `size`, its font's ascent `ascent` of the size: its first
// baseline three points and a size below the box's top. Not rounded to a
// count: a box may be as tall as a number may be large.
double multiLineRows(double height, double size, double ascent);
// The rows of a list box `height` points tall at `size` whose bar still
// reaches into the box: one every 1.1 times the size from the top.
double listBoxRows(double height, double size);

// How much of a text or choice field's value (or a list box's options) the
// layout sets at most: `lines` lines (rows) of no more than `across`
// characters each, at the value's size, or, where the value is fitted to
// its box, at the smallest it is set at (a point), where a box shows the
// most; its box upright as /MK /R turns it, no border taken off. A comb
// shows a character a cell, none where its cells are narrower than a point.
struct ValueReach {
  qint64 lines = 0;
  qint64 across = 0;
  qint64 characters() const;  // lines times across, no more than a qint64 holds
};
// form: the file's /AcroForm, or null; narrowest: the glyphs' width lines
// are counted by (mostCharactersAcross()). Nothing shown where the widget
// has no rectangle.
ValueReach valueReach(QPDFObjectHandle widget, QPDFObjectHandle form, double narrowest = kNarrowestGlyph);

}  // namespace plakato
