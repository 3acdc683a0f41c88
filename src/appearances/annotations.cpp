#include "appearances/annotations.h"

#include <qpdf/Constants.h>

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "appearances/text.h"
#include "appearances/fields.h"
#include "pdfread/pdfgeometry.h"
#include "pdfread/readingbudget.h"

namespace plakato::appearance {

namespace {


// The points of an array of numbers (x y x y …), the check point looked at
// for each number and each point.
std::vector<QPointF> pointsOf(QPDFObjectHandle array, const TextPlace& place) {
  std::vector<QPointF> points;
  const std::optional<std::vector<double>> values = numbersOf(array, place.checkPoint);
  if (!values) return points;
  for (size_t i = 0; i + 1 < values->size(); i += 2) {
    place.look();
    points.emplace_back((*values)[i], (*values)[i + 1]);
  }
  return points;
}

QPointF unit(const QPointF& v) {
  const double length = std::hypot(v.x(), v.y());
  return length > 0 ? v / length : QPointF(1, 0);
}
QPointF normal(const QPointF& u) { return {-u.y(), u.x()}; }  // a quarter turn counter-clockwise

// The rectangle less the annotation's rectangle differences (/RD: left,
// bottom, right, top), where they are four numbers, none negative, that
// leave an area.
QRectF lessDifferences(QPDFObjectHandle annotation, const QRectF& rect) {
  const std::optional<std::vector<double>> rd = numbersOf(annotation.getKey("/RD"));
  if (!rd || rd->size() != 4) return rect;
  const std::vector<double>& d = *rd;
  const QRectF inner = rect.adjusted(d[0], d[1], -d[2], -d[3]);
  const bool usable = d[0] >= 0 && d[1] >= 0 && d[2] >= 0 && d[3] >= 0 && inner.width() > 0 && inner.height() > 0;
  return usable ? inner : rect;
}

// Square and circle: the shape inscribed in the rectangle (less /RD), its
// border inside it.
std::optional<Drawing> drawSquareOrCircle(QPDFObjectHandle annotation, bool circle) {
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!rect) return std::nullopt;
  QRectF shape = lessDifferences(annotation, *rect);
  const Border border = borderOf(annotation);
  std::optional<Colour> stroke = strokeColourOf(annotation);
  if (border.width <= 0) stroke.reset();
  const std::optional<Colour> fill = fillColourOf(annotation);
  if (stroke) {
    const double half = border.width / 2;
    shape.adjust(half, half, -half, -half);
    if (shape.width() <= 0 || shape.height() <= 0) return std::nullopt;
  }
  if (!stroke && !fill) return std::nullopt;
  Drawing drawing;
  drawing.covers = *rect;
  if (stroke) drawing.content += stroke->setting(false) + "\n" + lineStyle(border);
  if (fill) drawing.content += fill->setting(true) + "\n";
  if (circle) {
    drawing.ellipse(shape);
  } else {
    drawing.rect(shape);
  }
  drawing.content += std::string(closedPathOperator(bool(fill), bool(stroke))) + "\n";
  return drawing;
}

// A line ending (/LE) at `tip`, `out` pointing away from the line, `size`
// long; closed endings are filled with `fill` where there is one. Returns
// how far the line stops short of the tip for it.
double drawLineEnding(Drawing& drawing, QPDFObjectHandle style, const QPointF& tip, const QPointF& out,
                      double size, const std::optional<Colour>& fill) {
  if (!style.isName() || size <= 0) return 0;
  const std::string name = style.getName();
  const QPointF across = normal(out);
  const auto at = [&](double along, double side) { return tip + out * along + across * side; };
  const double wing = size * std::tan(M_PI / 6);
  const char* closed = fill ? "b\n" : "s\n";
  drawing.cover(tip, 2 * size);
  if (fill && (name == "/Square" || name == "/Circle" || name == "/Diamond" || name == "/ClosedArrow" ||
               name == "/RClosedArrow")) {
    drawing.content += fill->setting(true) + "\n";
  }
  if (name == "/Square") {
    drawing.moveTo(at(0, size / 2));
    drawing.lineTo(at(-size, size / 2));
    drawing.lineTo(at(-size, -size / 2));
    drawing.lineTo(at(0, -size / 2));
    drawing.content += closed;
    return size;
  }
  if (name == "/Circle") {
    // A circle in the line's own axes is a circle on the page too.
    const QPointF centre = at(-size / 2, 0);
    drawing.ellipse(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size));
    drawing.content += closed;
    return size;
  }
  if (name == "/Diamond") {
    drawing.moveTo(at(0, 0));
    drawing.lineTo(at(-size / 2, size / 2));
    drawing.lineTo(at(-size, 0));
    drawing.lineTo(at(-size / 2, -size / 2));
    drawing.content += closed;
    return size;
  }
  if (name == "/OpenArrow" || name == "/ClosedArrow" || name == "/ROpenArrow" || name == "/RClosedArrow") {
    const bool reversed = name[1] == 'R';
    const bool open = name.find("Open") != std::string::npos;
    const double back = reversed ? size : -size;
    drawing.moveTo(at(back, wing));
    drawing.lineTo(at(0, 0));
    drawing.lineTo(at(back, -wing));
    drawing.content += open ? "S\n" : closed;
    return !reversed && !open ? size : 0;
  }
  if (name == "/Butt") {
    drawing.moveTo(at(0, size / 2));
    drawing.lineTo(at(0, -size / 2));
    drawing.content += "S\n";
  } else if (name == "/Slash") {
    const double lean = std::cos(M_PI / 3) * size / 2;
    drawing.moveTo(at(-lean, -size / 2));
    drawing.lineTo(at(lean, size / 2));
    drawing.content += "S\n";
  }
  return 0;
}

// The size of a line's endings: six times its width, at most half its length.
double lineEndingSize(double width, double length) { return std::min(6 * width, length / 2); }

QPDFObjectHandle lineEndingStyle(QPDFObjectHandle annotation, int index) {
  QPDFObjectHandle endings = annotation.getKey("/LE");
  if (!endings.isArray() || endings.getArrayNItems() <= index) return QPDFObjectHandle::newNull();
  return endings.getArrayItem(index);
}

// A line (/L), moved off its points by its leader lines (/LL, /LLE, /LLO)
// and ended as /LE says. Its caption is not drawn.
std::optional<Drawing> drawLine(QPDFObjectHandle annotation, const TextPlace& place) {
  const std::vector<QPointF> ends = pointsOf(annotation.getKey("/L"), place);
  if (ends.size() != 2 || ends[0] == ends[1]) return std::nullopt;
  const Border border = borderOf(annotation);
  const std::optional<Colour> stroke = strokeColourOf(annotation);
  if (!stroke || border.width <= 0) return std::nullopt;
  const std::optional<Colour> fill = fillColourOf(annotation);
  const QPointF along = unit(ends[1] - ends[0]);
  const QPointF up = normal(along);
  const double leader = numberOf(annotation.getKey("/LL")).value_or(0);
  const double extension = std::max(0.0, numberOf(annotation.getKey("/LLE")).value_or(0));
  const double offset = std::max(0.0, numberOf(annotation.getKey("/LLO")).value_or(0));
  const double side = leader < 0 ? -1 : 1;
  const QPointF start = ends[0] + up * (leader + side * offset), end = ends[1] + up * (leader + side * offset);
  const double length = QLineF(start, end).length();
  const double size = lineEndingSize(border.width, length);

  Drawing drawing;
  drawing.content += stroke->setting(false) + "\n" + lineStyle(border);
  const double margin = border.width * 5 + 1;
  for (const QPointF& p : {ends[0], ends[1], start, end}) drawing.cover(p, margin);
  // The endings are drawn solid, whatever the line's dash.
  Drawing endings;
  const double startShort = drawLineEnding(endings, lineEndingStyle(annotation, 0), start, -along, size, fill);
  const double endShort = drawLineEnding(endings, lineEndingStyle(annotation, 1), end, along, size, fill);
  drawing.moveTo(start + along * startShort);
  drawing.lineTo(end - along * endShort);
  drawing.content += "S\n";
  if (leader != 0) {
    for (const QPointF& p : ends) {
      const QPointF from = p + up * (side * offset), to = p + up * (leader + side * (offset + extension));
      drawing.moveTo(from);
      drawing.lineTo(to);
      drawing.cover(to, margin);
    }
    drawing.content += "S\n";
  }
  drawing.addEndings(endings);
  return drawing;
}

// Polygon (closed, filled with /IC) and polyline (open, ended as /LE says).
std::optional<Drawing> drawPolygon(QPDFObjectHandle annotation, bool closed, const TextPlace& place) {
  const std::vector<QPointF> vertices = pointsOf(annotation.getKey("/Vertices"), place);
  if (vertices.size() < 2) return std::nullopt;
  const Border border = borderOf(annotation);
  std::optional<Colour> stroke = strokeColourOf(annotation);
  if (border.width <= 0) stroke.reset();
  // Closed endings of a polyline are filled with /IC too.
  const std::optional<Colour> fill = fillColourOf(annotation);
  if (!stroke && !(closed && fill)) return std::nullopt;
  Drawing drawing;
  const double margin = border.width * 5 + 1;
  if (stroke) drawing.content += stroke->setting(false) + "\n" + lineStyle(border);
  if (closed && fill) drawing.content += fill->setting(true) + "\n";
  for (size_t i = 0; i < vertices.size(); ++i) {
    place.look();
    if (i == 0) {
      drawing.moveTo(vertices[i]);
    } else {
      drawing.lineTo(vertices[i]);
    }
    drawing.cover(vertices[i], margin);
  }
  if (closed) {
    drawing.content += std::string(closedPathOperator(bool(fill), bool(stroke))) + "\n";
    return drawing;
  }
  drawing.content += "S\n";
  const size_t last = vertices.size() - 1;
  Drawing endings;
  const double size = lineEndingSize(border.width, QLineF(vertices[0], vertices[last]).length());
  drawLineEnding(endings, lineEndingStyle(annotation, 0), vertices[0], unit(vertices[0] - vertices[1]), size, fill);
  drawLineEnding(endings, lineEndingStyle(annotation, 1), vertices[last], unit(vertices[last] - vertices[last - 1]),
                 size, fill);
  drawing.addEndings(endings);
  return drawing;
}

// Ink: each path of /InkList as straight strokes with round ends and joins.
std::optional<Drawing> drawInk(QPDFObjectHandle annotation, const TextPlace& place) {
  QPDFObjectHandle paths = annotation.getKey("/InkList");
  const Border border = borderOf(annotation);
  const std::optional<Colour> stroke = strokeColourOf(annotation);
  if (!paths.isArray() || !stroke || border.width <= 0) return std::nullopt;
  Drawing drawing;
  drawing.content += stroke->setting(false) + "\n" + lineStyle(border) + "1 J 1 j\n";
  bool any = false;
  for (QPDFObjectHandle path : paths.aitems()) {
    place.look();
    const std::vector<QPointF> points = pointsOf(path, place);
    if (points.empty()) continue;
    drawing.moveTo(points[0]);
    // A path of one point is a dot.
    if (points.size() == 1) drawing.lineTo(points[0]);
    for (size_t i = 0; i < points.size(); ++i) {
      place.look();
      if (i > 0) drawing.lineTo(points[i]);
      drawing.cover(points[i], border.width + 1);
    }
    any = true;
  }
  if (!any) return std::nullopt;
  drawing.content += "S\n";
  return drawing;
}

// One quadrilateral of a text markup, with its edges told apart: the text
// runs from the first point to the second; the edge on the far side is the
// top when it lies to the left of that run (upright text). Producers write
// the points in two orders (Acrobat's: top-left, top-right, bottom-left,
// bottom-right; the reference's: counter-clockwise); both are read.
struct Quad {
  QPointF bottomLeft, bottomRight, topLeft, topRight;
  double height() const { return QLineF(bottomLeft, topLeft).length(); }
  QPointF along() const { return unit(bottomRight - bottomLeft); }
  QPointF up() const { return unit(topLeft - bottomLeft); }
  // The point `fraction` of the height above the bottom edge at its left or
  // right end.
  QPointF left(double fraction) const { return bottomLeft + (topLeft - bottomLeft) * fraction; }
  QPointF right(double fraction) const { return bottomRight + (topRight - bottomRight) * fraction; }
};

std::vector<Quad> quadsOf(QPDFObjectHandle annotation, const TextPlace& place) {
  std::vector<Quad> quads;
  const std::vector<QPointF> points = pointsOf(annotation.getKey("/QuadPoints"), place);
  for (size_t i = 0; i + 3 < points.size(); i += 4) {
    place.look();
    const QPointF p1 = points[i], p2 = points[i + 1], p3 = points[i + 2], p4 = points[i + 3];
    // The far edge's point next to p1 and the one next to p2.
    const bool acrobatOrder = QLineF(p1, p3).length() <= QLineF(p1, p4).length();
    const QPointF nearFirst = acrobatOrder ? p3 : p4, nearSecond = acrobatOrder ? p4 : p3;
    const QPointF run = p2 - p1, across = nearFirst - p1;
    const bool farIsTop = run.x() * across.y() - run.y() * across.x() > 0;
    Quad quad = farIsTop ? Quad{p1, p2, nearFirst, nearSecond} : Quad{nearFirst, nearSecond, p1, p2};
    if (quad.height() > 0 && QLineF(quad.bottomLeft, quad.bottomRight).length() > 0) quads.push_back(quad);
  }
  return quads;
}

// Highlight (the quadrilaterals filled, their ends rounded, multiplied with
// what lies below), underline, strike-out and squiggly (a line a fourteenth
// of the text's height thick along its bottom, through its middle, or
// zigzagging along its bottom).
std::optional<Drawing> drawTextMarkup(QPDFObjectHandle annotation, const std::string& subtype,
                                     const TextPlace& place) {
  const std::vector<Quad> quads = quadsOf(annotation, place);
  const std::optional<Colour> colour = strokeColourOf(annotation);
  if (quads.empty() || !colour) return std::nullopt;
  Drawing drawing;
  if (subtype == "/Highlight") {
    drawing.multiply = true;
    drawing.content += colour->setting(true) + "\n";
    for (const Quad& q : quads) {
      place.look();
      const double round = q.height() / 4;
      const QPointF back = q.along() * -round, forth = q.along() * round, up = q.up() * round;
      drawing.moveTo(q.bottomLeft);
      drawing.curveTo(q.bottomLeft + back + up, q.topLeft + back - up, q.topLeft);
      drawing.lineTo(q.topRight);
      drawing.curveTo(q.topRight + forth - up, q.bottomRight + forth + up, q.bottomRight);
      drawing.content += "f\n";
      for (const QPointF& p : {q.bottomLeft, q.bottomRight, q.topLeft, q.topRight}) drawing.cover(p, round + 1);
    }
    return drawing;
  }
  drawing.content += colour->setting(false) + "\n";
  for (const Quad& q : quads) {
    place.look();
    const double width = q.height() / 14;
    drawing.content += number(width) + " w\n";
    if (subtype == "/Squiggly") {
      // Up and down a sixth of the height, a sixth of it apart (at most
      // kMostSquiggleStrokes a quadrilateral, which the reading counts a
      // page's drawing by).
      const double length = QLineF(q.bottomLeft, q.bottomRight).length();
      const double step = std::max({q.height() / 6, 0.5, length / kMostSquiggleStrokes});
      const int strokes = std::max(1, int(std::ceil(length / step)));
      const QPointF along = q.along(), wave = q.up() * (q.height() / 6);
      const QPointF base = q.left(1.0 / 28);
      drawing.moveTo(base + wave);
      for (int i = 1; i <= strokes; ++i) {
        place.look();
        drawing.lineTo(base + along * std::min(length, i * step) + (i % 2 ? QPointF() : wave));
      }
    } else {
      const double at = subtype == "/StrikeOut" ? 0.5 : 1.0 / 28;
      drawing.moveTo(q.left(at));
      drawing.lineTo(q.right(at));
    }
    drawing.content += "S\n";
    for (const QPointF& p : {q.bottomLeft, q.bottomRight, q.topLeft, q.topRight}) drawing.cover(p, width + 1);
  }
  return drawing;
}

// A link's border: /BS, else /Border (by default one point, solid), in /C
// (black without one).
std::optional<Drawing> drawLinkBorder(QPDFObjectHandle annotation) {
  const std::optional<QRectF> rect = rectOf(annotation);
  const Border border = borderOf(annotation);
  const std::optional<Colour> stroke = strokeColourOf(annotation);
  if (!rect || !stroke || border.width <= 0) return std::nullopt;
  Drawing drawing;
  drawing.covers = *rect;
  drawing.content += stroke->setting(false) + "\n" + lineStyle(border);
  if (!strokeBorder(drawing, *rect, border)) return std::nullopt;
  return drawing;
}

// A rectangle with rounded corners.
void roundedRect(Drawing& drawing, const QRectF& r, double radius) {
  const double k = radius * (1 - kQuarterCircle);
  drawing.moveTo({r.left() + radius, r.top()});
  drawing.lineTo({r.right() - radius, r.top()});
  drawing.curveTo({r.right() - k, r.top()}, {r.right(), r.top() + k}, {r.right(), r.top() + radius});
  drawing.lineTo({r.right(), r.bottom() - radius});
  drawing.curveTo({r.right(), r.bottom() - k}, {r.right() - k, r.bottom()}, {r.right() - radius, r.bottom()});
  drawing.lineTo({r.left() + radius, r.bottom()});
  drawing.curveTo({r.left() + k, r.bottom()}, {r.left(), r.bottom() - k}, {r.left(), r.bottom() - radius});
  drawing.lineTo({r.left(), r.top() + radius});
  drawing.curveTo({r.left(), r.top() + k}, {r.left() + k, r.top()}, {r.left() + radius, r.top()});
  drawing.content += "h\n";
}

// The side of a text note's icon, in points: readers draw it at this size
// whatever the rectangle's, from its top-left corner.
constexpr double kNoteIconSide = 24;

// A text note (sticky note) as its icon (/Name: Note by default, Comment,
// Key, Help, NewParagraph, Paragraph, Insert): a square with rounded corners
// in the annotation's colour (/C; none without one), the icon's picture on it
// in grey, at the top-left corner of its rectangle.
std::optional<Drawing> drawTextNote(QPDFObjectHandle annotation) {
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!rect) return std::nullopt;
  // y up: the rectangle's top edge is its larger y.
  const QRectF icon(rect->left(), rect->bottom() - kNoteIconSide, kNoteIconSide, kNoteIconSide);
  const auto at = [&](double x, double y) { return QPointF(icon.left() + x, icon.top() + y); };
  Drawing drawing;
  drawing.covers = icon;
  if (const std::optional<Colour> colour = fillColourOf(annotation, "/C")) {
    drawing.content += colour->setting(true) + "\n";
    roundedRect(drawing, icon.adjusted(0.5, 0.5, -0.5, -0.5), 3);
    drawing.content += "f\n";
  }
  drawing.content += "0.55 G 0.55 g 1.8 w 1 J 1 j\n";
  QPDFObjectHandle nameEntry = annotation.getKey("/Name");
  const std::string name = nameEntry.isName() ? nameEntry.getName() : "/Note";
  if (name == "/Comment") {
    // A speech bubble.
    roundedRect(drawing, QRectF(at(4, 9), at(20, 20)).normalized(), 3);
    drawing.content += "S\n";
    drawing.moveTo(at(8, 9));
    drawing.lineTo(at(6.5, 4.5));
    drawing.lineTo(at(12, 9));
    drawing.content += "S\n";
  } else if (name == "/Key") {
    // A key: its bow and its shaft with two teeth.
    drawing.ellipse(QRectF(at(12, 12), at(20, 20)).normalized());
    drawing.moveTo(at(13.2, 13.2));
    drawing.lineTo(at(5, 5));
    drawing.moveTo(at(7.5, 7.5));
    drawing.lineTo(at(9.5, 5.5));
    drawing.moveTo(at(5.5, 5.5));
    drawing.lineTo(at(7.5, 3.5));
    drawing.content += "S\n";
  } else if (name == "/Help") {
    // A question mark.
    drawing.moveTo(at(8.5, 15.5));
    drawing.curveTo(at(8.5, 20.5), at(15.5, 20.5), at(15.5, 16));
    drawing.curveTo(at(15.5, 13), at(12, 12.5), at(12, 9.5));
    drawing.content += "S\n";
    drawing.ellipse(QRectF(at(10.8, 4.3), at(13.2, 6.7)).normalized());
    drawing.content += "f\n";
  } else if (name == "/Paragraph" || name == "/NewParagraph") {
    // A pilcrow; a new paragraph's with a star above it.
    const double top = name == "/Paragraph" ? 20 : 15;
    drawing.moveTo(at(12.5, top));
    drawing.curveTo(at(7, top), at(7, top - 7), at(12.5, top - 7));
    drawing.content += "f\n";
    drawing.moveTo(at(12.5, 4));
    drawing.lineTo(at(12.5, top));
    drawing.lineTo(at(16.5, top));
    drawing.moveTo(at(15.5, 4));
    drawing.lineTo(at(15.5, top));
    drawing.content += "S\n";
    if (name == "/NewParagraph") {
      drawing.moveTo(at(14, 22));
      drawing.lineTo(at(11.5, 17.5));
      drawing.lineTo(at(16.5, 17.5));
      drawing.content += "b\n";
    }
  } else if (name == "/Insert") {
    // A caret.
    drawing.moveTo(at(5, 6));
    drawing.lineTo(at(12, 19));
    drawing.lineTo(at(19, 6));
    drawing.content += "S\n";
  } else {
    // A note: a sheet with lines of text.
    drawing.rect(QRectF(at(6, 3.5), at(18, 20.5)).normalized());
    drawing.content += "S\n";
    for (double y : {16.5, 13.0, 9.5}) {
      drawing.moveTo(at(8.5, y));
      drawing.lineTo(at(15.5, y));
    }
    drawing.moveTo(at(8.5, 6));
    drawing.lineTo(at(12.5, 6));
    drawing.content += "S\n";
  }
  return drawing;
}

// Free text: its text (/Contents) in the font, size and colour of its /DA
// (the form's /DA where it has none; the font from the form's /DR, else
// Helvetica; size 0: 12 points), wrapped to its rectangle less /RD and
// aligned as /Q says, over its background (/C) and inside its border (the
// width of /BS or /Border, one point by default, in the text's colour), as
// both readers draw it. A callout line is not drawn.
std::optional<Drawing> drawFreeText(QPDFObjectHandle annotation, QPDFObjectHandle form, TextPlace place) {
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!rect) return std::nullopt;
  QRectF shape = lessDifferences(annotation, *rect);
  QPDFObjectHandle daEntry = annotation.getKey("/DA");
  if (!daEntry.isString() && form.isDictionary()) daEntry = form.getKey("/DA");
  const DefaultAppearance da = parseDefaultAppearance(daEntry.isString() ? daEntry.getStringValue() : std::string());
  std::optional<AppearanceFont> font =
      form.isDictionary() ? AppearanceFont::fromResources(form.getKey("/DR"), da.fontName) : std::nullopt;
  if (!font) font = AppearanceFont::standard("Helvetica");
  // Its text named by its beginning in a note of what is left out of it.
  std::u32string marksLeftOut;
  const std::u32string text = textOf(annotation.getKey("/Contents"), place.checkPoint, &marksLeftOut);
  const std::u32string beginning = text.substr(0, 12);
  place.part = QStringLiteral("テキストボックス注釈「%1%2」")
                   .arg(QString::fromUcs4(beginning.data(), qsizetype(beginning.size())).replace(u'\n', u' '),
                        text.size() > beginning.size() ? QStringLiteral("…") : QString());
  place.leaveOutMarks(marksLeftOut);
  const std::string named = da.fontName + " " + (form.isDictionary() ? baseFontNamed(form.getKey("/DR"), da.fontName)
                                                                      : std::string());
  const FontChain fonts(*font, place, named);
  const double size = da.fontSize > 0 ? da.fontSize : 12;
  const Colour colour = colourGiven(da.colour).value_or(Colour{{0}});

  Drawing drawing;
  drawing.covers = *rect;
  if (const std::optional<Colour> background = fillColourOf(annotation, "/C")) {
    drawing.content += background->setting(true) + "\n";
    drawing.rect(shape);
    drawing.content += "f\n";
  }
  const Border border = borderOf(annotation);
  if (border.width > 0 && colour.paints()) {
    drawing.content += colour.setting(false) + "\n" + lineStyle(border);
    strokeBorder(drawing, shape, border);
  }
  const double padding = border.width + 2;
  const QRectF area = shape.adjusted(padding, padding, -padding, -padding);
  if (text.empty() || area.width() <= 0 || area.height() <= 0 || !colour.paints()) return drawing;
  // Bounded before it becomes a count: a box may be taller than any text.
  const double rows = std::floor(area.height() / size) + 1;
  const size_t fits = rows < double(text.size() + 1) ? size_t(rows) : text.size() + 1;
  std::vector<bool> rightToLeft;
  const std::vector<std::u32string> lines = wrappedLines(text, fonts, size, area.width(), fits, &rightToLeft);
  QPDFObjectHandle alignment = annotation.getKey("/Q");
  const long long align = alignment.isInteger() ? alignment.getIntValue() : 0;
  drawing.content += "q " + point(shape.topLeft()) + " " + number(shape.width()) + " " + number(shape.height()) +
                     " re W n\nBT\n" + colour.setting(true) + "\n";
  double baseline = area.bottom() - size * fonts.ascent();
  for (size_t i = 0; i < lines.size(); ++i) {
    place.look();
    const double wide = fonts.width(lines[i], size);
    const double x = align == 1 ? area.center().x() - wide / 2 : align == 2 ? area.right() - wide : area.left();
    drawing.content +=
        "1 0 0 1 " + point({x, baseline}) + " Tm\n" + fonts.show(drawing, lines[i], size, rightToLeft[i]);
    baseline -= size;
  }
  drawing.content += "ET Q\n";
  return drawing;
}

std::optional<Drawing> drawAnnotation(QPDFObjectHandle annotation, QPDFObjectHandle form, TextPlace place) {
  QPDFObjectHandle subtype = annotation.getKey("/Subtype");
  if (!subtype.isName()) return std::nullopt;
  const std::string name = subtype.getName();
  if (name == "/Square" || name == "/Circle") return drawSquareOrCircle(annotation, name == "/Circle");
  if (name == "/Line") return drawLine(annotation, place);
  if (name == "/Polygon" || name == "/PolyLine") return drawPolygon(annotation, name == "/Polygon", place);
  if (name == "/Ink") return drawInk(annotation, place);
  if (name == "/Highlight" || name == "/Underline" || name == "/StrikeOut" || name == "/Squiggly") {
    return drawTextMarkup(annotation, name, place);
  }
  if (name == "/Link") return drawLinkBorder(annotation);
  if (name == "/FreeText") return drawFreeText(annotation, form, place);
  if (name == "/Text") return drawTextNote(annotation);
  if (name == "/Widget") {
    if (std::optional<Drawing> button = drawButton(annotation, form, place)) return button;
    return drawFieldBox(annotation);
  }
  return std::nullopt;
}

}  // namespace

void setDrawnAppearance(QPDF& pdf, QPDFObjectHandle annotation, const Drawing& drawing, TextPlace place) {
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  const bool widget = annotation.getKey("/Subtype").isNameAndEquals("/Widget");
  const double opacity = widget ? 1 : std::clamp(numberOf(annotation.getKey("/CA")).value_or(1), 0.0, 1.0);
  // The drawing with a graphics state of its own where it needs one; else
  // as it is (a field's value may run to many megabytes: not copied).
  std::string withState;
  if (opacity < 1 || drawing.multiply) {
    QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
    if (opacity < 1) {
      state.replaceKey("/CA", QPDFObjectHandle::newReal(opacity, 4, true));
      state.replaceKey("/ca", QPDFObjectHandle::newReal(opacity, 4, true));
    }
    if (drawing.multiply) state.replaceKey("/BM", QPDFObjectHandle::newName("/Multiply"));
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/GS0", state);
    resources.replaceKey("/ExtGState", states);
    withState = "q\n/GS0 gs\n" + drawing.content + "Q\n";
  }
  QPDFObjectHandle named = fontResources(drawing, place);
  if (!named.isNull()) resources.replaceKey("/Font", named);
  const QRectF box = drawing.covers;
  QPDFObjectHandle stream = formXObject(pdf, withState.empty() ? drawing.content : withState, box, resources);
  noteSystemFonts(stream, drawing, place);
  if (drawing.inPageSpace) {
    // Drawn in page space: its box becomes the annotation's rectangle, so
    // the flattening places it where it was drawn.
    annotation.replaceKey("/Rect", pdfRectangleArray(box));
  } else if (!drawing.matrix.isIdentity()) {
    const QTransform& m = drawing.matrix;
    stream.getDict().replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(QPDFObjectHandle::Matrix(
                                               m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy())));
  }
  setNormalAppearance(annotation, stream);
}

void drawMissingAppearances(QPDF& pdf, QPDFPageObjectHelper page, AppearanceFonts& fonts,
                            const CheckPoint& checkPoint) {
  const TextPlace place{&pdf, &fonts, checkPoint};
  QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
  if (!annotations.isArray()) return;
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  if (!form.isDictionary()) form = QPDFObjectHandle::newNull();
  for (QPDFObjectHandle annotation : annotations.aitems()) {
    place.look();  // a page may hold tens of thousands
    if (!annotation.isDictionary() || !prints(annotation)) continue;
    if (!normalAppearance(annotation).isNull()) continue;
    const std::optional<Drawing> drawing = drawAnnotation(annotation, form, place);
    if (!drawing || drawing->covers.isEmpty() || drawing->content.empty()) continue;
    setDrawnAppearance(pdf, annotation, *drawing, place);
  }
}

}  // namespace plakato::appearance
