#include "appearances/fields.h"

#include <qpdf/Constants.h>
#include <qpdf/QPDFObjectHandle.hh>

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "appearances/text.h"
#include "pdfread/pdfgeometry.h"

namespace plakato::appearance {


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
  if (QPDFObjectHandle r = characteristics.getKey("/R"); r.isInteger() && r.getIntValue() % 90 == 0) {
    turn = int((r.getIntValue() % 360 + 360) % 360);
  }
  const bool across = turn == 90 || turn == 270;
  FieldBox field;
  field.box = QRectF(0, 0, across ? rect.height() : rect.width(), across ? rect.width() : rect.height());
  const double c = std::round(std::cos(turn * M_PI / 180)), s = std::round(std::sin(turn * M_PI / 180));
  field.matrix = QTransform(c, s, -s, c, 0, 0);
  return field;
}

// The field's background and border as /MK gives them, in its box. Beveled
// and inset borders are drawn solid, as Ghostscript prints them.
void drawBackgroundAndBorder(Drawing& drawing, const QRectF& box, QPDFObjectHandle widget,
                             QPDFObjectHandle characteristics) {
  if (const std::optional<Colour> background = fillColourOf(characteristics, "/BG")) {
    drawing.content += "q " + background->setting(true) + "\n";
    drawing.rect(box);
    drawing.content += "f Q\n";
  }
  const std::optional<Colour> borderColour = fillColourOf(characteristics, "/BC");
  const Border border = borderOf(widget);
  if (borderColour && border.width > 0) {
    drawing.content += "q " + borderColour->setting(false) + "\n" + lineStyle(border);
    strokeBorder(drawing, box, border);
    drawing.content += "Q\n";
  }
}

// The width the border takes from the box where there is one.
double borderInset(QPDFObjectHandle widget, QPDFObjectHandle characteristics) {
  if (!fillColourOf(characteristics, "/BC")) return 0;
  return borderOf(widget).width;
}

QPDFObjectHandle characteristicsOf(QPDFObjectHandle widget) {
  QPDFObjectHandle characteristics = widget.getKey("/MK");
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
  if (state.isName()) return state.getName() != "/Off";
  QPDFObjectHandle value = inheritedFieldValue(widget, "/V");
  if (!value.isName() || value.getName() == "/Off") return false;
  return !radio || onStates(widget).count(value.getName()) > 0;
}

// Sets `codes` in `font` at `size`, its baseline starting at `origin`.
void setText(Drawing& drawing, const AppearanceFont& font, double size, const std::optional<Colour>& colour,
             const QPointF& origin, const std::string& codes) {
  const std::string name = drawing.fontName(font.dictionary());
  drawing.content += "q BT\n" + (colour ? colour->setting(true) : std::string("0 g")) + "\n" + name + " " +
                     number(size) + " Tf\n" + point(origin) + " Td\n" + stringLiteral(codes) + " Tj\nET Q\n";
}

// Sets `text` in `fonts` at `size`, its baseline starting at `origin`.
void setText(Drawing& drawing, const FontChain& fonts, double size, const std::optional<Colour>& colour,
             const QPointF& origin, const std::u32string& text) {
  drawing.content += "q BT\n" + (colour ? colour->setting(true) : std::string("0 g")) + "\n" + point(origin) +
                     " Td\n" + fonts.show(drawing, text, size) + "ET Q\n";
}

// Whether `name` is a font of `resources`.
bool holdsFont(QPDFObjectHandle resources, const std::string& name) {
  if (!resources.isDictionary()) return false;
  QPDFObjectHandle fonts = resources.getKey("/Font");
  return fonts.isDictionary() && fonts.hasKey(name);
}

// The resources that hold the font `name` a field's /DA names, looked up
// as the readers look it up: `own` (an appearance's resources) first, then
// the field's /DR, then the form's. Null when none holds it.
QPDFObjectHandle resourcesHoldingFont(QPDFObjectHandle widget, QPDFObjectHandle form, const std::string& name,
                                      QPDFObjectHandle own = QPDFObjectHandle()) {
  for (QPDFObjectHandle resources : {own, inheritedFieldValue(widget, "/DR"),
                                     form.isDictionary() ? form.getKey("/DR") : QPDFObjectHandle()}) {
    if (holdsFont(resources, name)) return resources;
  }
  return QPDFObjectHandle::newNull();
}

// The font set for `name` where no resource holds it as a simple font: the
// standard font the name stands for, Helvetica where the /DA names none.
AppearanceFont standardFieldFont(const std::string& name) {
  return AppearanceFont::standard(name.empty() ? std::string("Helvetica") : standardFontFor(name));
}

// The font a field's value or caption is set in: the simple font its /DA
// names where it is found (resourcesHoldingFont), else standardFieldFont.
AppearanceFont fieldFont(QPDFObjectHandle widget, QPDFObjectHandle form, const std::string& name,
                         QPDFObjectHandle own = QPDFObjectHandle()) {
  const std::optional<AppearanceFont> font =
      AppearanceFont::fromResources(resourcesHoldingFont(widget, form, name, own), name);
  return font ? *font : standardFieldFont(name);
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
  const std::string content = drawing.content + "/Tx BMC\nEMC\n";

  QPDFObjectHandle old = widget.getAppearanceStream("/N");
  QPDFObjectHandle resources = old.isStream() ? old.getDict().getKey("/Resources") : QPDFObjectHandle();
  resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
  // The value is set in the font the default appearance names: one that
  // neither the field's resources nor the form's hold is the standard font
  // its name stands for, in the appearance's own resources, so that the
  // appearance holds every font it names.
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  const std::string fontName = defaultAppearanceOf(annotation, form).fontName;
  if (!fontName.empty() && !resourcesHoldingFont(annotation, form, fontName, resources).isDictionary()) {
    QPDFObjectHandle fonts = resources.getKey("/Font");
    fonts = fonts.isDictionary() ? fonts.shallowCopy() : QPDFObjectHandle::newDictionary();
    fonts.replaceKey(fontName, pdf.makeIndirectObject(standardFieldFont(fontName).dictionary()));
    resources.replaceKey("/Font", fonts);
  }
  QPDFObjectHandle stream = formXObject(pdf, content, field.box, resources);
  if (!field.matrix.isIdentity()) {
    const QTransform& m = field.matrix;
    stream.getDict().replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(
                                               QPDFObjectHandle::Matrix(m.m11(), m.m12(), m.m21(), m.m22(), 0, 0)));
  }
  setNormalAppearance(annotation, stream);
}

std::optional<Drawing> drawButton(QPDFObjectHandle widget, QPDFObjectHandle form, TextPlace place) {
  if (!inheritedFieldValue(widget, "/FT").isNameAndEquals("/Btn")) return std::nullopt;
  std::optional<Drawing> boxed = drawFieldBox(widget);
  if (!boxed) return std::nullopt;
  Drawing& drawing = *boxed;
  QPDFObjectHandle flagsEntry = inheritedFieldValue(widget, "/Ff");
  const long long flags = flagsEntry.isInteger() ? flagsEntry.getIntValue() : 0;
  const bool push = flags & kPushButtonFlag;
  const bool radio = !push && (flags & kRadioFlag);
  QPDFObjectHandle characteristics = characteristicsOf(widget);
  const QRectF box = drawing.covers;

  const DefaultAppearance da = defaultAppearanceOf(widget, form);
  // What is set inside the border, with a point of room.
  const double inset = borderInset(widget, characteristics) + 1;
  const QRectF inside = box.adjusted(inset, inset, -inset, -inset);
  if (inside.width() <= 0 || inside.height() <= 0) return boxed;

  if (push) {
    const std::u32string caption = textOf(characteristics.getKey("/CA"));
    if (caption.empty() || caption.find(U'\n') != std::u32string::npos) return boxed;
    const FontChain fonts(fieldFont(widget, form, da.fontName), place);
    double size = da.fontSize;
    if (size <= 0) {
      // As large as the box takes: its height, less room above and below,
      // and no wider than the box.
      size = inside.height() * 0.7;
      const double wide = fonts.width(caption, size);
      if (wide > inside.width()) size *= inside.width() / wide;
    }
    const double wide = fonts.width(caption, size);
    const QPointF origin(inside.center().x() - wide / 2, inside.center().y() - size * fonts.ascent() / 2);
    drawing.content += "q " + point(inside.topLeft()) + " " + number(inside.width()) + " " +
                       number(inside.height()) + " re W n\n";
    setText(drawing, fonts, size, da.colour, origin, caption);
    drawing.content += "Q\n";
    return boxed;
  }

  if (!isOn(widget, radio)) return boxed;
  // The glyph is a code of ZapfDingbats.
  const std::u32string chosen = textOf(characteristics.getKey("/CA"));
  std::string glyph = radio ? "l" : "4";  // a dot, a check mark
  if (!chosen.empty() && chosen[0] < 256) glyph = std::string(1, char(chosen[0]));
  const AppearanceFont dingbats = AppearanceFont::standard("ZapfDingbats");
  const double glyphWidth = dingbats.width(glyph, 1);
  double size = da.fontSize;
  if (size <= 0) size = std::min(inside.height(), glyphWidth > 0 ? inside.width() / glyphWidth : inside.height()) * 0.8;
  const double wide = glyphWidth * size;
  const QPointF origin(inside.center().x() - wide / 2, inside.center().y() - size * dingbats.ascent() / 2);
  setText(drawing, dingbats, size, da.colour, origin, glyph);
  return boxed;
}

std::optional<Drawing> drawFieldBox(QPDFObjectHandle widget) {
  const std::optional<QRectF> rect = rectOf(widget);
  if (!rect) return std::nullopt;
  QPDFObjectHandle characteristics = characteristicsOf(widget);
  const FieldBox field = fieldBox(*rect, characteristics);
  Drawing drawing;
  drawing.inPageSpace = false;
  drawing.covers = field.box;
  drawing.matrix = field.matrix;
  drawBackgroundAndBorder(drawing, field.box, widget, characteristics);
  return drawing;
}

bool setFieldValue(QPDF& pdf, QPDFAnnotationObjectHelper widget, QPDFFormFieldObjectHelper field, TextPlace place) {
  QPDFObjectHandle annotation = widget.getObjectHandle();
  QPDFObjectHandle started = widget.getAppearanceStream("/N");
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!started.isStream() || !rect) return false;
  QPDFObjectHandle resources = started.getDict().getKey("/Resources");
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  const std::string value = field.getValueAsString();
  std::vector<std::string> options;
  if (field.isChoice() && !(field.getFlags() & ff_ch_combo)) options = field.getChoices();
  const DefaultAppearance da = parseDefaultAppearance(field.getDefaultAppearance());

  // qpdf sets a value in the font it finds in the appearance's resources,
  // else the form's, in single-byte codes: ASCII is safe in a simple font;
  // anything else is set here, and so is a value whose /DA names no font
  // (qpdf would show it in none).
  bool plain = true, any = !value.empty();
  for (unsigned char c : value) plain = plain && c >= 32 && c < 127;
  for (const std::string& option : options) {
    any = any || !option.empty();
    for (unsigned char c : option) plain = plain && c >= 32 && c < 127;
  }
  // The font the output holds under the name: the appearance's own, else
  // the field's /DR or the form's, which the flattening adds.
  QPDFObjectHandle holding = resourcesHoldingFont(annotation, form, da.fontName, resources);
  const bool simple = !holding.isDictionary() || AppearanceFont::fromResources(holding, da.fontName).has_value();
  if (!any || (plain && simple && !da.fontName.empty())) return false;

  // Laid out as qpdf lays a value out: each line from a point to the right
  // of the box's left edge, the lines centred up and down; a list box shows
  // the options from the one before the value on, the value's row on grey.
  QPDFObjectHandle characteristics = characteristicsOf(annotation);
  const FieldBox fieldArea = fieldBox(*rect, characteristics);
  const QRectF bbox = pdfRectangle(started.getDict().getKey("/BBox")).value_or(fieldArea.box);
  Drawing drawing;
  drawBackgroundAndBorder(drawing, fieldArea.box, annotation, characteristics);
  const double tf = da.fontSize > 1 && da.fontSize < 1000 ? da.fontSize : 11;
  const double tfh = 1.2 * tf;
  const double llx = bbox.left(), lly = bbox.top(), urx = bbox.right(), ury = bbox.bottom();
  const size_t maxRows = ury - lly > 0 ? size_t((ury - lly) / tfh) : 0;
  std::vector<std::string> lines;
  std::optional<size_t> highlighted;
  if (options.empty() || maxRows < 2) {
    lines.push_back(value);
  } else {
    const auto found = std::find(options.begin(), options.end(), value);
    if (found != options.end()) {
      const long index = long(found - options.begin()), count = long(options.size());
      long first = index - 1, last = index + long(maxRows) - 2;
      while (first < 0) {
        ++first;
        ++last;
      }
      while (last >= count) {
        if (first > 0) --first;
        --last;
      }
      highlighted = size_t(index - first);
      for (long i = first; i <= last; ++i) lines.push_back(options[size_t(i)]);
    } else {
      highlighted = 0;
      lines.push_back(value);
      for (size_t i = 0; i < options.size() && i + 1 < maxRows; ++i) lines.push_back(options[i]);
    }
  }
  double dy = ury - ((ury - lly - double(lines.size()) * tfh) / 2);
  drawing.content += "/Tx BMC\n";
  if (highlighted) {
    drawing.content += "q\n0.85 0.85 0.85 rg\n" + point({llx, lly + dy - tfh * double(*highlighted + 1)}) + " " +
                       number(urx - llx) + " " + number(tfh) + " re f\nQ\n";
  }
  dy -= tf;
  const FontChain fonts(fieldFont(annotation, form, da.fontName, resources), place);
  drawing.content += "q\nBT\n" + da.colour.value_or(Colour{{0}}).setting(true) + "\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    drawing.content += (i == 0 ? point({llx + 1, lly + dy}) : "0 " + number(-tfh)) + " Td\n";
    std::u32string text = textOfUtf8(lines[i]);
    std::replace(text.begin(), text.end(), U'\n', U' ');
    drawing.content += fonts.show(drawing, text, tf);
  }
  drawing.content += "ET\nQ\nEMC\n";

  // A new stream: qpdf's generation may have set a filter on the one it
  // started from, which would write its own codes over these.
  resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
  resources.replaceKey("/Font", fontResources(drawing, place));
  QPDFObjectHandle stream = formXObject(pdf, drawing.content, bbox, resources);
  noteSystemFonts(stream, drawing, place);
  QPDFObjectHandle matrix = started.getDict().getKey("/Matrix");
  if (matrix.isArray()) stream.getDict().replaceKey("/Matrix", matrix);
  setNormalAppearance(annotation, stream);
  return true;
}

}  // namespace plakato::appearance
