#include "appearances/fields.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "appearances/annotations.h"
#include "appearances/text.h"
#include "appearances/textorder.h"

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
  const int turn = fieldTurn(characteristics);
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

// The resources that hold a field's font `name`, looked up as the readers
// look it up: `own` (an appearance's resources) first, then the field's /DR,
// then the form's; null where none holds it.
QPDFObjectHandle resourcesHolding(QPDFObjectHandle widget, QPDFObjectHandle form, const std::string& name,
                                  QPDFObjectHandle own) {
  for (QPDFObjectHandle resources : {own, inheritedFieldValue(widget, "/DR"),
                                     form.isDictionary() ? form.getKey("/DR") : QPDFObjectHandle()}) {
    if (holdsFont(resources, name)) return resources;
  }
  return QPDFObjectHandle::newNull();
}

// The font a field's value or caption is set in: the font `name` its /DA
// names where `resources`, the first that hold it (resourcesHolding()),
// hold it as a simple font; else the standard font the name stands for,
// Helvetica where the /DA names none.
AppearanceFont fieldFont(QPDFObjectHandle resources, const std::string& name) {
  if (const std::optional<AppearanceFont> font = AppearanceFont::fromResources(resources, name)) return *font;
  return AppearanceFont::standard(name.empty() ? std::string("Helvetica") : standardFontFor(name));
}

// What a field's font is called: the name its /DA gives and the base font
// of the resource that holds it in `resources` ("/F1 KozMinPro-Regular-Acro",
// where a composite font of that name is the one named).
std::string fieldFontName(QPDFObjectHandle resources, const std::string& name) {
  return name + " " + baseFontNamed(resources, name);
}

// The chain a field's value or caption is set in: its font, the resources
// that hold it looked up once for the font and its name.
FontChain fieldFonts(QPDFObjectHandle widget, QPDFObjectHandle form, const std::string& name, const TextPlace& place,
                     QPDFObjectHandle own = QPDFObjectHandle()) {
  const QPDFObjectHandle resources = resourcesHolding(widget, form, name, own);
  return FontChain(fieldFont(resources, name), place, fieldFontName(resources, name));
}

// A field's text (its value, an option, a caption) as textOf() reads it,
// looking at the place's check point; the marks beyond the most a character
// carries are noted as left out of the place's part.
std::u32string fieldText(QPDFObjectHandle text, const TextPlace& place) {
  std::u32string marks;
  std::u32string characters = textOf(text, place.checkPoint, &marks);
  place.leaveOutMarks(marks);
  return characters;
}

// What a field's text belongs to, as a note of what is left out of it names
// it: the field by its full name.
QString partOf(QPDFObjectHandle widget) {
  const std::string name = QPDFFormFieldObjectHelper(widget).getFullyQualifiedName();
  return name.empty() ? QStringLiteral("名前のないフィールド")
                      : QStringLiteral("フィールド「%1」").arg(QString::fromStdString(name));
}


// The width of a widget's border as its value is set inside it: the width
// of /BS (one point where it gives none), else the third number of /Border,
// as the readers read it (none without either); and at least the width of
// the border drawn (/MK /BC: one point where neither gives one), so that
// no value touches its frame.
double valueBorderWidth(QPDFObjectHandle widget, QPDFObjectHandle characteristics) {
  double width = 0;
  QPDFObjectHandle style = widget.getKey("/BS");
  if (style.isDictionary()) {
    width = numberOf(style.getKey("/W")).value_or(1);
  } else if (const std::optional<std::vector<double>> border = numbersOf(widget.getKey("/Border"));
             border && border->size() >= 3) {
    width = (*border)[2];
  }
  width = std::isfinite(width) && width > 0 ? width : 0;
  return std::max(width, borderInset(widget, characteristics));
}


// Whole points, as the readers choose a size; none below one point.
double wholePoints(double size) { return std::isfinite(size) && size >= 1 ? std::floor(size) : 0; }

// A count of lines or rows a box shows, from a number that may be as large
// as a box is tall: bounded by `most` before it becomes an integer.
size_t boundedCount(double count, size_t most) {
  if (!(count > 0)) return 0;
  return count >= double(most) ? most : size_t(count);
}

// A field's value as the readers set it: in the fonts of `fonts` at
// `size`, in the colour of its /DA, inside a box `width` by `height` with a
// border `border` wide.
class ValueSetter {
 public:
  ValueSetter(Drawing& drawing, const FontChain& fonts, const Colour& colour, double width, double height,
              double border, int quadding)
      : drawing_(drawing), fonts_(fonts), widths_(fonts), colour_(colour), width_(width), height_(height),
        border_(border), quadding_(quadding) {}

  // Where a line of `lineWidth` starts: two points inside the border on the
  // left or the right, or centred on the box.
  double lineStart(double lineWidth) const {
    switch (quadding_) {
      case 1: return (width_ - lineWidth) / 2;
      case 2: return width_ - border_ - 2 - lineWidth;
      default: return border_ + 2;
    }
  }

  // One line at `origin` (its baseline's start).
  void line(const std::u32string& text, double size, const QPointF& origin, bool rightToLeft,
            const std::string& colour = std::string()) {
    drawing_.content += "BT\n" + (colour.empty() ? colour_.setting(true) : colour) + "\n1 0 0 1 " + point(origin) +
                        " Tm\n" + fonts_.show(drawing_, text, size, rightToLeft) + "ET\n";
  }

  // A single-line value, centred up and down; size 0: as large as the box
  // takes, its height and its width less the border and two points each
  // side, in whole points. No more of it is measured than the box shows at
  // the smallest size, nor drawn than it shows at the size found.
  void singleLine(std::u32string text, double size) {
    std::replace(text.begin(), text.end(), U'\n', U' ');
    text = withinReach(text, width_);
    if (size <= 0) {
      size = height_ - 2 * border_;
      const double wide = fonts_.width(text, 1);
      if (wide > 0) size = std::min(size, (width_ - 4 - 2 * border_) / wide);
      size = wholePoints(size);
    }
    if (size <= 0 || text.empty()) return;
    text = withinReach(text, width_, size);
    const double wide = fonts_.width(text, size);
    line(text, size, QPointF(lineStart(wide), 0.5 * height_ - 0.4 * size), rightToLeftParagraph(text));
  }

  // The lines a multi-line value takes at `size`, wrapped inside the border
  // with two points each side; no more than `most`. What one wrapping
  // measures serves the next (widths_).
  std::vector<std::u32string> wrapped(const std::u32string& text, double size, size_t most,
                                      std::vector<bool>* rightToLeft = nullptr) {
    return wrappedLines(text, widths_, size, width_ - 2 * border_ - 4, most, rightToLeft);
  }

  // A multi-line value from the top, three points below the box's edge,
  // one line every `size`, as many as the box shows; size 0: the largest
  // of 20 points down to 2 at which every line ends a third of the size
  // above the bottom, else 1.
  void multiLine(const std::u32string& text, double size) {
    if (text.empty()) return;
    const size_t most = text.size() + 1;  // more lines than a text can make
    if (size <= 0) {
      size = 1;
      for (double tried = 20; tried > 1; --tried) {
        fonts_.place().look();
        const double room = (height_ - 3 - 0.33 * tried) / tried;
        const size_t fits = boundedCount(std::floor(room), most);
        if (room < 0) continue;
        if (wrapped(text, tried, fits + 1).size() <= fits) {
          size = tried;
          break;
        }
      }
    }
    // The lines whose top is still inside the box.
    const size_t shown = boundedCount(multiLineRows(height_, size, fonts_.ascent()), most);
    std::vector<bool> rightToLeft;
    const std::vector<std::u32string> lines = wrapped(text, size, shown, &rightToLeft);
    double baseline = height_ - 3;
    for (size_t i = 0; i < lines.size(); ++i) {
      fonts_.place().look();
      baseline -= size;
      line(lines[i], size, QPointF(lineStart(fonts_.width(lines[i], size)), baseline), rightToLeft[i]);
    }
  }

  // A comb field: `cells` cells across the box inside the border, each
  // character (with its marks) centred in one, as many as there are cells,
  // the first cell as /Q says; size 0: the cell's width or the box's height
  // inside the border, in whole points. Cells narrower than a point, the
  // smallest size text is set at, show nothing a reader could tell apart:
  // they are drawn empty, and so no more cells are laid out than the box
  // is points wide.
  void comb(const std::u32string& text, double size, long long cells) {
    const double cell = (width_ - 2 * border_) / double(cells);
    if (!(cell >= 1)) return;
    if (size <= 0) size = wholePoints(std::min(height_ - 2 * border_, cell));
    if (size <= 0 || text.empty()) return;
    // The characters with their marks, at most one a cell.
    TextBoundaries graphemes(QTextBoundaryFinder::Grapheme, text);
    std::vector<size_t> starts{0};
    while (starts.size() <= size_t(cells)) {
      fonts_.place().look();
      const size_t next = graphemes.next();
      if (next >= text.size()) break;
      starts.push_back(next);
    }
    size_t end = text.size();
    if (starts.size() > size_t(cells)) {
      end = starts[size_t(cells)];
      starts.resize(size_t(cells));
    }
    const size_t count = starts.size();
    const std::u32string kept = text.substr(0, end);
    // In the order they are read, in one pass over the runs of one
    // direction: each takes the characters that begin in it (found by their
    // starts, which are in order), right to left the first in the last cell.
    std::vector<std::u32string> order;
    order.reserve(count);
    const bool rightToLeft = rightToLeftParagraph(kept);
    for (const DirectionRun& run : drawingOrder(kept, rightToLeft)) {
      fonts_.place().look();
      const auto first = std::lower_bound(starts.begin(), starts.end(), run.start);
      const auto last = std::lower_bound(first, starts.end(), run.start + run.length);
      const size_t at = order.size();
      for (auto k = first; k != last; ++k) {
        const size_t from = *k, to = k + 1 != starts.end() ? *(k + 1) : kept.size();
        order.push_back(kept.substr(from, to - from));
      }
      if (run.rightToLeft) std::reverse(order.begin() + std::ptrdiff_t(at), order.end());
    }
    double first = 0;
    if (quadding_ == 1) first = (double(cells) - double(order.size())) / 2;
    if (quadding_ == 2) first = double(cells) - double(order.size());
    const double baseline = 0.5 * height_ - 0.4 * size;
    for (size_t i = 0; i < order.size(); ++i) {
      fonts_.place().look();
      const double x = border_ + (first + double(i)) * cell + (cell - fonts_.width(order[i], size)) / 2;
      line(order[i], size, QPointF(x, baseline), rightToLeft);
    }
  }

  // A list box's options from `top`, one row every 1.1 times the size from
  // the top, as many as the box shows, a chosen one white on a black bar
  // across the box inside the border; size 0: the box's height or the
  // widest option in its width less the border and two points each side, in
  // whole points.
  void listBox(const std::vector<std::u32string>& options, const std::vector<bool>& chosen, size_t top, double size) {
    if (options.empty()) return;
    if (size <= 0) {
      double widest = 0;
      for (const std::u32string& option : options) {
        fonts_.place().look();
        widest = std::max(widest, fonts_.width(withinReach(option, width_), 1));
      }
      size = height_ - 2 * border_;
      if (widest > 0) size = std::min(size, (width_ - 4 - 2 * border_) / widest);
      size = wholePoints(size);
    }
    if (size <= 0) return;
    const double row = 1.1 * size;
    // The rows from the first whose bar still reaches into the box: worked
    // out at once, whatever the box's height.
    const size_t first = std::min(top, options.size() - 1);
    const size_t rows = boundedCount(listBoxRows(height_, size), options.size() - first);
    double baseline = height_;
    for (size_t k = 0; k < rows; ++k) {
      fonts_.place().look();
      const size_t index = first + k;
      baseline -= row;
      const bool selected = index < chosen.size() && chosen[index];
      if (selected) {
        drawing_.content += "0 g\n" + point({border_, baseline - 0.2 * size}) + " " + number(width_ - 2 * border_) +
                            " " + number(row) + " re f\n";
      }
      const std::u32string option = withinReach(options[index], width_, size);
      line(option, size, QPointF(lineStart(fonts_.width(option, size)), baseline), rightToLeftParagraph(option),
           selected ? std::string("1 g") : std::string());
    }
  }

 private:
  Drawing& drawing_;
  const FontChain& fonts_;
  TextWidths widths_;  // of the value's text, wrapped at each size tried
  Colour colour_;
  double width_, height_, border_;
  int quadding_;
};

}  // namespace

std::optional<Drawing> drawButton(QPDFObjectHandle widget, QPDFObjectHandle form, TextPlace place) {
  if (!inheritedFieldValue(widget, "/FT").isNameAndEquals("/Btn")) return std::nullopt;
  std::optional<Drawing> boxed = drawFieldBox(widget);
  if (!boxed) return std::nullopt;
  Drawing& drawing = *boxed;
  place.part = partOf(widget);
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
    // No more of it than a line across the box can show.
    const std::u32string caption = withinReach(fieldText(characteristics.getKey("/CA"), place), inside.width());
    if (caption.empty() || caption.find(U'\n') != std::u32string::npos) return boxed;
    const FontChain fonts = fieldFonts(widget, form, da.fontName, place);
    double size = da.fontSize;
    if (size <= 0) {
      // As large as the box takes: its height, less room above and below,
      // and no wider than the box.
      size = inside.height() * 0.7;
      const double wide = fonts.width(caption, size);
      if (wide > inside.width()) size *= inside.width() / wide;
    }
    const std::u32string shown = withinReach(caption, inside.width(), size);
    const double wide = fonts.width(shown, size);
    const QPointF origin(inside.center().x() - wide / 2, inside.center().y() - size * fonts.ascent() / 2);
    drawing.content += "q " + point(inside.topLeft()) + " " + number(inside.width()) + " " +
                       number(inside.height()) + " re W n\n";
    setText(drawing, fonts, size, colourGiven(da.colour), origin, shown);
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
  setText(drawing, dingbats, size, colourGiven(da.colour), origin, glyph);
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

bool drawFieldValue(QPDF& pdf, QPDFAnnotationObjectHelper widget, TextPlace place) {
  QPDFObjectHandle annotation = widget.getObjectHandle();
  std::optional<Drawing> boxed = drawFieldBox(annotation);
  if (!boxed) return false;
  Drawing& drawing = *boxed;
  const QRectF box = drawing.covers;
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  if (!form.isDictionary()) form = QPDFObjectHandle::newNull();

  place.part = partOf(annotation);
  // The value's font: the one its /DA names, looked up in the old
  // appearance's resources, the field's and the form's (a simple font),
  // else the standard font its name stands for.
  QPDFObjectHandle old = widget.getAppearanceStream("/N");
  QPDFObjectHandle oldResources = old.isStream() ? old.getDict().getKey("/Resources") : QPDFObjectHandle();
  const DefaultAppearance da = defaultAppearanceOf(annotation, form);
  const FontChain fonts = fieldFonts(annotation, form, da.fontName, place, oldResources);
  const long long flags = inheritedFieldInteger(annotation, "/Ff").value_or(0);
  std::optional<long long> quadding = inheritedFieldInteger(annotation, "/Q");
  if (!quadding && form.isDictionary() && form.getKey("/Q").isInteger()) quadding = form.getKey("/Q").getIntValue();
  const int q = quadding && *quadding >= 0 && *quadding <= 2 ? int(*quadding) : 0;
  // 0: the size the box takes
  const double size = valueSize(da);
  ValueSetter setter(drawing, fonts, colourGiven(da.colour).value_or(Colour{{0}}), box.width(), box.height(),
                     valueBorderWidth(annotation, characteristicsOf(annotation)), q);

  drawing.content += "/Tx BMC\nq\n";
  QPDFObjectHandle value = inheritedFieldValue(annotation, "/V");
  if (inheritedFieldValue(annotation, "/FT").isNameAndEquals("/Ch")) {
    // The options as they are shown ([export shown] pairs give their
    // second), and those the value chooses (by either).
    std::vector<std::u32string> options, exported;
    QPDFObjectHandle listed = inheritedFieldValue(annotation, "/Opt");
    if (listed.isArray()) {
      for (QPDFObjectHandle option : listed.aitems()) {
        place.look();
        if (option.isArray() && option.getArrayNItems() >= 2) {
          exported.push_back(textOf(option.getArrayItem(0), place.checkPoint));  // never drawn
          options.push_back(fieldText(option.getArrayItem(1), place));
        } else {
          options.push_back(fieldText(option, place));
          exported.push_back(options.back());
        }
      }
    }
    std::vector<std::u32string> values;
    if (value.isArray()) {
      for (QPDFObjectHandle item : value.aitems()) {
        place.look();
        if (item.isString()) values.push_back(fieldText(item, place));
      }
    } else if (value.isString()) {
      values.push_back(fieldText(value, place));
    }
    const std::set<std::u32string> valued(values.begin(), values.end());
    std::vector<bool> chosen(options.size(), false);
    for (size_t i = 0; i < options.size(); ++i) {
      place.look();
      chosen[i] = valued.count(options[i]) > 0 || valued.count(exported[i]) > 0;
    }
    if (flags & kComboFlag) {
      // A combo box shows its value, as its option shows it.
      std::u32string shown = values.empty() ? std::u32string() : values.front();
      for (size_t i = 0; i < options.size(); ++i) {
        if (!values.empty() && exported[i] == values.front()) {
          shown = options[i];
          break;
        }
      }
      setter.singleLine(shown, size);
    } else {
      const long long top = inheritedFieldInteger(annotation, "/TI").value_or(0);
      setter.listBox(options, chosen, top > 0 ? size_t(top) : 0, size);
    }
  } else {
    std::u32string text = fieldText(value, place);
    // A password shows as many stars as it has characters.
    if (flags & kPasswordFlag) text.assign(text.size(), U'*');
    const long long cells = inheritedFieldInteger(annotation, "/MaxLen").value_or(0);
    if (flags & kMultilineFlag) {
      setter.multiLine(text, size);
    } else if ((flags & kCombFlag) && cells > 0) {
      std::replace(text.begin(), text.end(), U'\n', U' ');
      text.erase(std::remove(text.begin(), text.end(), U'\u00AD'), text.end());  // a soft hyphen takes no cell
      setter.comb(text, size, cells);
    } else {
      setter.singleLine(text, size);
    }
  }
  drawing.content += "Q\nEMC\n";
  setDrawnAppearance(pdf, annotation, drawing, place);
  return true;
}
}  // namespace plakato::appearance
