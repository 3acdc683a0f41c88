/*
 * Builds widget appearances in each field's own upright box and turns that box onto the page with
 * a quarter-turn matrix from /MK /R. fieldBox gives the box and matrix, and
 * drawBackgroundAndBorder paints /MK /BG and /MK /BC into it. startFieldAppearance writes that
 * background as a new normal appearance stream, ending in an empty /Tx marked section. drawButton
 * returns the whole button picture as a Drawing instead: the background, then a push button's
 * caption or the glyph of a check box or radio button that is on.
 */
#include "standin/export/fieldappearances.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "standin/export/appearancetext.h"

namespace plakato::standin {

using namespace appearance;

namespace {

// Field flags (/Ff) of buttons.
constexpr long long kRadioFlag = 1 << 15;
constexpr long long kPushButtonFlag = 1 << 16;

// A field's box, laid out upright in its own space: /MK /R turns the field's
// content counter-clockwise, and the matrix turns the box onto the page.
struct FieldBox {
  QRectF box;
  QTransform matrix;
};

FieldBox fieldBox(const QRectF& rect, QPDFObjectHandle characteristics) {
  int turn = 0;
  // Only multiples of 90 turn the box; 45 or a non-integer leaves it upright. Negatives wrap into
  // 0..359, so -90 gives (-90 % 360 + 360) % 360 = 270.
  if (QPDFObjectHandle r = characteristics.getKey("/R"); r.isInteger() && r.getIntValue() % 90 == 0) {
    turn = int((r.getIntValue() % 360 + 360) % 360);
  }
  const bool across = turn == 90 || turn == 270;
  FieldBox field;
  // At 90 or 270 degrees the box swaps sides: a 100×20 rect gives a 20×100 box, which the turn
  // lays back onto the rect.
  field.box = QRectF(0, 0, across ? rect.height() : rect.width(), across ? rect.width() : rect.height());
  // Rounding makes the entries exactly -1, 0 or 1. For 90 degrees, c = 0 and s = 1, so the matrix
  // is (0, 1, -1, 0).
  const double c = std::round(std::cos(turn * M_PI / 180)), s = std::round(std::sin(turn * M_PI / 180));
  field.matrix = QTransform(c, s, -s, c, 0, 0);
  return field;
}

// The field's background and border as /MK gives them, in its box. Beveled
// and inset borders are drawn solid, as Ghostscript prints them.
void drawBackgroundAndBorder(Drawing& drawing, const QRectF& box, QPDFObjectHandle widget,
                             QPDFObjectHandle characteristics) {
  if (const std::optional<Colour> background = fillColourOf(characteristics, "/BG")) {
    // setting(true) sets the fill colour, while the border uses setting(false), the stroke colour.
    drawing.content += "q " + background->setting(true) + "\n";
    drawing.rect(box);
    drawing.content += "f Q\n";
  }
  const std::optional<Colour> borderColour = fillColourOf(characteristics, "/BC");
  const Border border = borderOf(widget);
  // A border is stroked only when /BC gives a colour and the width is positive. A width from /BS
  // or /Border alone draws nothing.
  if (borderColour && border.width > 0) {
    drawing.content += "q " + borderColour->setting(false) + "\n" + lineStyle(border);
    strokeBorder(drawing, box, border);
    drawing.content += "Q\n";
  }
}

// The width the border takes from the box where there is one.
double borderInset(QPDFObjectHandle widget, QPDFObjectHandle characteristics) {
  // The test matches drawBackgroundAndBorder: without /BC no border is drawn, so none is reserved.
  if (!fillColourOf(characteristics, "/BC")) return 0;
  return borderOf(widget).width;
}

QPDFObjectHandle characteristicsOf(QPDFObjectHandle widget) {
  QPDFObjectHandle characteristics = widget.getKey("/MK");
  // An empty dictionary stands in for a missing or malformed /MK, so later /R, /BG, /BC and /CA
  // lookups simply find nothing.
  return characteristics.isDictionary() ? characteristics : QPDFObjectHandle::newDictionary();
}

// The field's default appearance: its own or inherited /DA, else the form's.
DefaultAppearance defaultAppearanceOf(QPDFObjectHandle widget, QPDFObjectHandle form) {
  QPDFObjectHandle text = inheritedFieldValue(widget, "/DA");
  if (!text.isString() && form.isDictionary()) text = form.getKey("/DA");
  return parseDefaultAppearance(text.isString() ? text.getStringValue() : std::string());
}

// The states a widget has appearances for, but /Off.
std::set<std::string> onStates(QPDFObjectHandle widget) {
  std::set<std::string> states;
  QPDFObjectHandle appearances = widget.getKey("/AP");
  if (!appearances.isDictionary()) return states;
  // States are gathered from both the normal (/N) and down (/D) appearances.
  for (const char* key : {"/N", "/D"}) {
    QPDFObjectHandle byState = appearances.getKey(key);
    if (!byState.isDictionary()) continue;
    for (const std::string& state : byState.getKeys()) {
      if (state != "/Off") states.insert(state);
    }
  }
  return states;
}

bool isOn(QPDFObjectHandle widget, bool radio) {
  QPDFObjectHandle state = widget.getKey("/AS");
  // /AS decides alone when it is a name. /V is consulted only when the widget has no state.
  if (state.isName()) return state.getName() != "/Off";
  QPDFObjectHandle value = inheritedFieldValue(widget, "/V");
  if (!value.isName() || value.getName() == "/Off") return false;
  // For a radio button, the shared value turns on only the widget that has an appearance state of
  // that name, not every widget in the group.
  return !radio || onStates(widget).count(value.getName()) > 0;
}

// Sets `codes` in `font` (named /F0 in the drawing) at `size`, its baseline
// starting at `origin`.
void setText(Drawing& drawing, const AppearanceFont& font, double size, const std::optional<Colour>& colour,
             const QPointF& origin, const std::string& codes) {
  drawing.fonts.emplace_back("/F0", font.dictionary());
  // With no colour in /DA the text is black ("0 g").
  drawing.content += "q BT\n" + (colour ? colour->setting(true) : std::string("0 g")) + "\n/F0 " + number(size) +
                     " Tf\n" + point(origin) + " Td\n" + stringLiteral(codes) + " Tj\nET Q\n";
}

}  // namespace

void startFieldAppearance(QPDF& pdf, QPDFAnnotationObjectHelper widget) {
  QPDFObjectHandle annotation = widget.getObjectHandle();
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!rect) return;
  QPDFObjectHandle characteristics = characteristicsOf(annotation);
  const FieldBox field = fieldBox(*rect, characteristics);
  Drawing drawing;
  drawBackgroundAndBorder(drawing, field.box, annotation, characteristics);
  // The empty /Tx marked section comes after the background, so the value qpdf fills in later is
  // drawn over it.
  const std::string content = drawing.content + "/Tx BMC\nEMC\n";

  QPDFObjectHandle old = widget.getAppearanceStream("/N");
  QPDFObjectHandle resources = old.isStream() ? old.getDict().getKey("/Resources") : QPDFObjectHandle();
  // The resources are shallow-copied, so keys added to the new stream's resources do not land in
  // the old stream's dictionary.
  resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle stream = formXObject(pdf, content, field.box, resources);
  if (!field.matrix.isIdentity()) {
    const QTransform& m = field.matrix;
    stream.getDict().replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(
                                               QPDFObjectHandle::Matrix(m.m11(), m.m12(), m.m21(), m.m22(), 0, 0)));
  }
  setNormalAppearance(annotation, stream);
}

std::optional<Drawing> drawButton(QPDFObjectHandle widget, QPDFObjectHandle form) {
  if (!inheritedFieldValue(widget, "/FT").isNameAndEquals("/Btn")) return std::nullopt;
  const std::optional<QRectF> rect = rectOf(widget);
  if (!rect) return std::nullopt;
  QPDFObjectHandle flagsEntry = inheritedFieldValue(widget, "/Ff");
  const long long flags = flagsEntry.isInteger() ? flagsEntry.getIntValue() : 0;
  const bool push = flags & kPushButtonFlag;
  // When both flags are set, the push-button flag wins.
  const bool radio = !push && (flags & kRadioFlag);
  QPDFObjectHandle characteristics = characteristicsOf(widget);
  const FieldBox field = fieldBox(*rect, characteristics);

  Drawing drawing;
  drawing.inPageSpace = false;
  drawing.covers = field.box;
  drawing.matrix = field.matrix;
  drawBackgroundAndBorder(drawing, field.box, widget, characteristics);

  const DefaultAppearance da = defaultAppearanceOf(widget, form);
  // What is set inside the border, with a point of room.
  const double inset = borderInset(widget, characteristics) + 1;
  // With a 1-point border the inset is 2, so a 20×12 box leaves 16×8 to draw in. A box too small
  // for that gets only its background and border.
  const QRectF inside = field.box.adjusted(inset, inset, -inset, -inset);
  if (inside.width() <= 0 || inside.height() <= 0) return drawing;

  if (push) {
    const std::string caption = textCodes(characteristics.getKey("/CA"));
    // An empty caption, or one of several lines, leaves only the background and border.
    if (caption.empty() || caption.find('\n') != std::string::npos) return drawing;
    QPDFObjectHandle resources = inheritedFieldValue(widget, "/DR");
    std::optional<AppearanceFont> font = AppearanceFont::fromResources(resources, da.fontName);
    if (!font && form.isDictionary()) font = AppearanceFont::fromResources(form.getKey("/DR"), da.fontName);
    // The font is looked up in the field's /DR, then the form's /DR, then falls back to standard
    // Helvetica.
    if (!font) font = AppearanceFont::standard("Helvetica");
    double size = da.fontSize;
    if (size <= 0) {
      // As large as the box takes: its height, less room above and below,
      // and no wider than the box.
      size = inside.height() * 0.7;
      const double wide = font->width(caption, size);
      // For an inside of 16×8 the size starts at 5.6. If the caption is 20 wide at that size, it
      // shrinks to 5.6 × 16/20 = 4.48.
      if (wide > inside.width()) size *= inside.width() / wide;
    }
    const double wide = font->width(caption, size);
    // The baseline sits half an ascent below the centre, so the ascent part of the text is centred
    // vertically.
    const QPointF origin(inside.center().x() - wide / 2, inside.center().y() - size * font->ascent() / 2);
    drawing.content += "q " + point(inside.topLeft()) + " " + number(inside.width()) + " " +
                       number(inside.height()) + " re W n\n";
    setText(drawing, *font, size, da.colour, origin, caption);
    drawing.content += "Q\n";
    return drawing;
  }

  if (!isOn(widget, radio)) return drawing;
  std::string glyph = textCodes(characteristics.getKey("/CA"));
  if (glyph.empty()) glyph = radio ? "l" : "4";  // a dot, a check mark
  // Only the first byte of /MK /CA is drawn.
  glyph = glyph.substr(0, 1);
  const AppearanceFont dingbats = AppearanceFont::standard("ZapfDingbats");
  const double glyphWidth = dingbats.width(glyph, 1);
  double size = da.fontSize;
  // glyphWidth is the width at size 1, so width / glyphWidth is the size that fills the width. For
  // a 10×10 inside and a glyph width of 0.5, that is min(10, 20) × 0.8 = 8.
  if (size <= 0) size = std::min(inside.height(), glyphWidth > 0 ? inside.width() / glyphWidth : inside.height()) * 0.8;
  const double wide = glyphWidth * size;
  const QPointF origin(inside.center().x() - wide / 2, inside.center().y() - size * dingbats.ascent() / 2);
  setText(drawing, dingbats, size, da.colour, origin, glyph);
  return drawing;
}

}  // namespace plakato::standin
