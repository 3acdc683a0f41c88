#pragma once
// What the appearances the export draws for annotations share: reading an
// annotation's numbers, colours, border and rectangle as the PDF reference
// gives them, the content being drawn, and the form that holds it.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdfread/annotationappearance.h"

namespace plakato::fonts {
class SystemFont;
}

namespace plakato::appearance {

// Where drawing that a file's content makes long looks at whether to go
// on: the caller's check (the export's look at the request to end the
// program), which throws to give up. Empty: none.
using CheckPoint = std::function<void()>;

// The Bézier control distance that draws a quarter of a circle.
constexpr double kQuarterCircle = 0.5523;

std::string number(double value);
std::string point(const QPointF& p);

std::optional<double> numberOf(QPDFObjectHandle object);
// The numbers of an array, or nothing when it is not an array of numbers.
// checkPoint is looked at for each (an array may hold millions).
std::optional<std::vector<double>> numbersOf(QPDFObjectHandle array, const CheckPoint& checkPoint = {});

// A colour of an annotation (/C, /IC, /MK's /BC and /BG, a /DA's colour):
// grey, RGB or CMYK by its number of components. An empty one is
// transparent, which paints nothing.
struct Colour {
  std::vector<double> components;
  bool paints() const { return !components.empty(); }
  // The operator that sets it for filling or for stroking ("0 0 1 rg").
  std::string setting(bool fill) const;
};

// The colour of components a default appearance string gives
// (pdfread/fieldreach.h), nothing where it gives none.
std::optional<Colour> colourGiven(const std::optional<std::vector<double>>& components);
// A colour array; nothing when it is absent or malformed.
std::optional<Colour> colourOf(QPDFObjectHandle array);
// The stroke colour of an annotation: its /C, black where it has none (as
// the readers draw it), nothing where /C is empty.
std::optional<Colour> strokeColourOf(QPDFObjectHandle annotation);
// A colour that paints (under `key` of `dictionary`), nothing where it is
// absent, malformed or empty.
std::optional<Colour> fillColourOf(QPDFObjectHandle dictionary, const char* key = "/IC");

// An annotation's border: /BS when it has one, else /Border (whose default
// is [0 0 1]: solid, one point wide). A cloudy border effect (/BE) is drawn
// plain; beveled and inset borders are drawn solid, as Ghostscript prints
// them.
struct Border {
  double width = 1;
  std::vector<double> dash;  // empty: solid
  bool underline = false;    // /BS /S /U: the bottom edge alone
};
Border borderOf(QPDFObjectHandle annotation);
// The width and dash of a border as operators, ending in a line end.
std::string lineStyle(const Border& border);

// The annotation's /Rect, when it is a rectangle with an area.
std::optional<QRectF> rectOf(QPDFObjectHandle annotation);

// An appearance being drawn: its content and what it covers. Drawn in page
// space, it becomes the annotation's rectangle; otherwise it is laid out
// upright in its own space (a field's box from 0 0) and `matrix` turns it
// (/MK /R), its rectangle staying as it is.
struct Drawing {
  std::string content;
  QRectF covers;
  bool multiply = false;  // a highlight darkens what lies below it
  bool inPageSpace = true;
  QTransform matrix;
  // The fonts its text is set in, by the names the content gives them:
  // font dictionaries, and fonts of the system (text.h).
  std::vector<std::pair<std::string, QPDFObjectHandle>> fonts;
  std::vector<std::pair<std::string, const fonts::SystemFont*>> systemFonts;

  // The name the content gives a font dictionary, or a system font; one
  // named before keeps its name.
  std::string fontName(QPDFObjectHandle font);
  std::string fontName(const fonts::SystemFont* font);

  void cover(const QPointF& p, double margin);
  void moveTo(const QPointF& p);
  void lineTo(const QPointF& p);
  void curveTo(const QPointF& a, const QPointF& b, const QPointF& c);
  void rect(const QRectF& r);
  void ellipse(const QRectF& r);
  // Line endings drawn apart, added solid whatever the line's dash.
  void addEndings(const Drawing& endings);
};

// The painting operator for a closed path: fill, stroke or both.
const char* closedPathOperator(bool fill, bool stroke);

// A border stroked inside box: an underline half its width above the
// bottom edge, else the box inset by half its width. False when the box has
// no room for it.
bool strokeBorder(Drawing& drawing, const QRectF& box, const Border& border);

// A new Form XObject of `pdf` drawing `content` within `box`.
QPDFObjectHandle formXObject(QPDF& pdf, const std::string& content, const QRectF& box, QPDFObjectHandle resources);
// Makes `stream` the annotation's normal appearance, whatever it had.
void setNormalAppearance(QPDFObjectHandle annotation, QPDFObjectHandle stream);

// Whether an annotation prints, and its normal appearance (null when it has
// none), by the rule the reading counts their cost by.
using plakato::normalAppearance;
using plakato::prints;

// A form field's entry, its own or inherited along /Parent, by the rule the
// reading counts their cost by.
using plakato::inheritedFieldValue;

}  // namespace plakato::appearance
