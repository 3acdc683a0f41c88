#include "standin/export/annotationappearances.h"

#include <qpdf/Constants.h>

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "standin/export/pdfpageform.h"

namespace plakato::standin {

namespace {

// The Bézier control distance that draws a quarter of a circle.
constexpr double kQuarterCircle = 0.5523;

std::string number(double value) { return pdfRealText(value); }
std::string point(const QPointF& p) { return number(p.x()) + " " + number(p.y()); }

std::optional<double> numberOf(QPDFObjectHandle object) {
  if (!object.isNumber()) return std::nullopt;
  const double value = object.getNumericValue();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The numbers of an array, or nothing when it is not an array of numbers.
std::optional<std::vector<double>> numbersOf(QPDFObjectHandle array) {
  if (!array.isArray()) return std::nullopt;
  std::vector<double> values;
  for (QPDFObjectHandle item : array.aitems()) {
    const std::optional<double> value = numberOf(item);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

// A colour array of an annotation (/C, /IC, /MK's /BC and /BG): grey, RGB or
// CMYK by its number of components. Absent or malformed: nothing; an empty
// array: transparent, which paints nothing.
struct Colour {
  std::vector<double> components;
  bool paints() const { return !components.empty(); }
  std::string setting(bool fill) const {
    std::string text;
    for (double c : components) text += number(std::clamp(c, 0.0, 1.0)) + " ";
    switch (components.size()) {
      case 1: return text + (fill ? "g" : "G");
      case 3: return text + (fill ? "rg" : "RG");
      default: return text + (fill ? "k" : "K");
    }
  }
};

std::optional<Colour> colourOf(QPDFObjectHandle array) {
  const std::optional<std::vector<double>> values = numbersOf(array);
  if (!values) return std::nullopt;
  const size_t n = values->size();
  if (n != 0 && n != 1 && n != 3 && n != 4) return std::nullopt;
  return Colour{*values};
}

// The stroke colour of an annotation: its /C, black where it has none (as
// the readers draw it), nothing where /C is empty.
std::optional<Colour> strokeColourOf(QPDFObjectHandle annotation) {
  const Colour colour = colourOf(annotation.getKey("/C")).value_or(Colour{{0}});
  if (!colour.paints()) return std::nullopt;
  return colour;
}

// The fill colour of an annotation (/IC), nothing where it has none.
std::optional<Colour> fillColourOf(QPDFObjectHandle annotation, const char* key = "/IC") {
  const std::optional<Colour> colour = colourOf(annotation.getKey(key));
  if (!colour || !colour->paints()) return std::nullopt;
  return colour;
}

// An annotation's border: /BS when it has one, else /Border (whose default
// is [0 0 1]: solid, one point wide). A cloudy border effect (/BE) is drawn
// plain.
struct Border {
  double width = 1;
  std::vector<double> dash;  // empty: solid
  bool underline = false;    // /BS /S /U: the bottom edge alone
};

std::vector<double> usableDash(const std::optional<std::vector<double>>& dash) {
  if (!dash || dash->empty()) return {};
  bool any = false;
  for (double d : *dash) {
    if (d < 0) return {};
    any = any || d > 0;
  }
  return any ? *dash : std::vector<double>{};
}

Border borderOf(QPDFObjectHandle annotation) {
  Border border;
  QPDFObjectHandle style = annotation.getKey("/BS");
  if (style.isDictionary()) {
    if (const std::optional<double> width = numberOf(style.getKey("/W")); width && *width >= 0) border.width = *width;
    QPDFObjectHandle kind = style.getKey("/S");
    if (kind.isNameAndEquals("/D")) {
      border.dash = usableDash(numbersOf(style.getKey("/D")));
      if (border.dash.empty()) border.dash = {3};
    }
    border.underline = kind.isNameAndEquals("/U");
    return border;
  }
  QPDFObjectHandle array = annotation.getKey("/Border");
  if (array.isArray() && array.getArrayNItems() >= 3) {
    if (const std::optional<double> width = numberOf(array.getArrayItem(2)); width && *width >= 0) border.width = *width;
    if (array.getArrayNItems() >= 4) border.dash = usableDash(numbersOf(array.getArrayItem(3)));
  }
  return border;
}

std::string lineStyle(const Border& border) {
  std::string text = number(border.width) + " w";
  if (!border.dash.empty()) {
    text += " [";
    for (double d : border.dash) text += " " + number(d);
    text += " ] 0 d";
  }
  return text + "\n";
}

// An appearance being drawn: its content (page space) and what it covers.
struct Drawing {
  std::string content;
  QRectF covers;
  bool multiply = false;  // a highlight darkens what lies below it

  void cover(const QPointF& p, double margin) {
    const QRectF around(p.x() - margin, p.y() - margin, 2 * margin, 2 * margin);
    covers = covers.isNull() ? around : covers.united(around);
  }
  void moveTo(const QPointF& p) { content += point(p) + " m\n"; }
  void lineTo(const QPointF& p) { content += point(p) + " l\n"; }
  void curveTo(const QPointF& a, const QPointF& b, const QPointF& c) {
    content += point(a) + " " + point(b) + " " + point(c) + " c\n";
  }
  void rect(const QRectF& r) { content += point(r.topLeft()) + " " + number(r.width()) + " " + number(r.height()) + " re\n"; }
  // Line endings drawn apart, added solid whatever the line's dash.
  void addEndings(const Drawing& endings) {
    if (endings.content.empty()) return;
    content += "[] 0 d\n" + endings.content;
    covers = covers.united(endings.covers);
  }
  void ellipse(const QRectF& r) {
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2, kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
    moveTo({c.x() + rx, c.y()});
    curveTo({c.x() + rx, c.y() + ky}, {c.x() + kx, c.y() + ry}, {c.x(), c.y() + ry});
    curveTo({c.x() - kx, c.y() + ry}, {c.x() - rx, c.y() + ky}, {c.x() - rx, c.y()});
    curveTo({c.x() - rx, c.y() - ky}, {c.x() - kx, c.y() - ry}, {c.x(), c.y() - ry});
    curveTo({c.x() + kx, c.y() - ry}, {c.x() + rx, c.y() - ky}, {c.x() + rx, c.y()});
    content += "h\n";
  }
};

// The painting operator for a closed path: fill, stroke or both.
const char* closedPathOperator(bool fill, bool stroke) { return fill && stroke ? "b" : fill ? "f" : "s"; }

std::optional<QRectF> rectOf(QPDFObjectHandle annotation) {
  std::optional<QRectF> rect = pdfRectangle(annotation.getKey("/Rect"));
  if (rect && (rect->width() <= 0 || rect->height() <= 0)) return std::nullopt;
  return rect;
}

std::vector<QPointF> pointsOf(QPDFObjectHandle array) {
  std::vector<QPointF> points;
  const std::optional<std::vector<double>> values = numbersOf(array);
  if (!values) return points;
  for (size_t i = 0; i + 1 < values->size(); i += 2) points.emplace_back((*values)[i], (*values)[i + 1]);
  return points;
}

QPointF unit(const QPointF& v) {
  const double length = std::hypot(v.x(), v.y());
  return length > 0 ? v / length : QPointF(1, 0);
}
QPointF normal(const QPointF& u) { return {-u.y(), u.x()}; }  // a quarter turn counter-clockwise

// Square and circle: the shape inscribed in the rectangle (less /RD), its
// border inside it.
std::optional<Drawing> drawSquareOrCircle(QPDFObjectHandle annotation, bool circle) {
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!rect) return std::nullopt;
  QRectF shape = *rect;
  if (const std::optional<std::vector<double>> rd = numbersOf(annotation.getKey("/RD")); rd && rd->size() == 4) {
    const QRectF inner = shape.adjusted((*rd)[0], (*rd)[1], -(*rd)[2], -(*rd)[3]);
    if ((*rd)[0] >= 0 && (*rd)[1] >= 0 && (*rd)[2] >= 0 && (*rd)[3] >= 0 && inner.width() > 0 && inner.height() > 0) {
      shape = inner;
    }
  }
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
std::optional<Drawing> drawLine(QPDFObjectHandle annotation) {
  const std::vector<QPointF> ends = pointsOf(annotation.getKey("/L"));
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
std::optional<Drawing> drawPolygon(QPDFObjectHandle annotation, bool closed) {
  const std::vector<QPointF> vertices = pointsOf(annotation.getKey("/Vertices"));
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
std::optional<Drawing> drawInk(QPDFObjectHandle annotation) {
  QPDFObjectHandle paths = annotation.getKey("/InkList");
  const Border border = borderOf(annotation);
  const std::optional<Colour> stroke = strokeColourOf(annotation);
  if (!paths.isArray() || !stroke || border.width <= 0) return std::nullopt;
  Drawing drawing;
  drawing.content += stroke->setting(false) + "\n" + lineStyle(border) + "1 J 1 j\n";
  bool any = false;
  for (QPDFObjectHandle path : paths.aitems()) {
    const std::vector<QPointF> points = pointsOf(path);
    if (points.empty()) continue;
    drawing.moveTo(points[0]);
    // A path of one point is a dot.
    if (points.size() == 1) drawing.lineTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i) drawing.lineTo(points[i]);
    for (const QPointF& p : points) drawing.cover(p, border.width + 1);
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

std::vector<Quad> quadsOf(QPDFObjectHandle annotation) {
  std::vector<Quad> quads;
  const std::vector<QPointF> points = pointsOf(annotation.getKey("/QuadPoints"));
  for (size_t i = 0; i + 3 < points.size(); i += 4) {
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
std::optional<Drawing> drawTextMarkup(QPDFObjectHandle annotation, const std::string& subtype) {
  const std::vector<Quad> quads = quadsOf(annotation);
  const std::optional<Colour> colour = strokeColourOf(annotation);
  if (quads.empty() || !colour) return std::nullopt;
  Drawing drawing;
  if (subtype == "/Highlight") {
    drawing.multiply = true;
    drawing.content += colour->setting(true) + "\n";
    for (const Quad& q : quads) {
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
    const double width = q.height() / 14;
    drawing.content += number(width) + " w\n";
    if (subtype == "/Squiggly") {
      // Up and down a sixth of the height, a sixth of it apart (at most
      // ten thousand strokes a quadrilateral).
      const double length = QLineF(q.bottomLeft, q.bottomRight).length();
      const double step = std::max({q.height() / 6, 0.5, length / 10000});
      const int strokes = std::max(1, int(std::ceil(length / step)));
      const QPointF along = q.along(), wave = q.up() * (q.height() / 6);
      const QPointF base = q.left(1.0 / 28);
      drawing.moveTo(base + wave);
      for (int i = 1; i <= strokes; ++i) {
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

// A border stroked inside box: an underline half its width above the
// bottom edge, else the box inset by half its width. False when the box has
// no room for it.
bool strokeBorder(Drawing& drawing, const QRectF& box, const Border& border) {
  const double half = border.width / 2;
  if (border.underline) {
    drawing.moveTo({box.left(), box.top() + half});
    drawing.lineTo({box.right(), box.top() + half});
    drawing.content += "S\n";
    return true;
  }
  const QRectF edge = box.adjusted(half, half, -half, -half);
  if (edge.width() <= 0 || edge.height() <= 0) return false;
  drawing.rect(edge);
  drawing.content += "S\n";
  return true;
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

std::optional<Drawing> drawAnnotation(QPDFObjectHandle annotation) {
  QPDFObjectHandle subtype = annotation.getKey("/Subtype");
  if (!subtype.isName()) return std::nullopt;
  const std::string name = subtype.getName();
  if (name == "/Square" || name == "/Circle") return drawSquareOrCircle(annotation, name == "/Circle");
  if (name == "/Line") return drawLine(annotation);
  if (name == "/Polygon" || name == "/PolyLine") return drawPolygon(annotation, name == "/Polygon");
  if (name == "/Ink") return drawInk(annotation);
  if (name == "/Highlight" || name == "/Underline" || name == "/StrikeOut" || name == "/Squiggly") {
    return drawTextMarkup(annotation, name);
  }
  if (name == "/Link") return drawLinkBorder(annotation);
  return std::nullopt;
}

QPDFObjectHandle formXObject(QPDF& pdf, const std::string& content, const QRectF& box, QPDFObjectHandle resources) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content);
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dict.replaceKey("/BBox", pdfRectangleArray(box));
  dict.replaceKey("/Resources", resources);
  return stream;
}

void setNormalAppearance(QPDFObjectHandle annotation, QPDFObjectHandle stream) {
  QPDFObjectHandle appearances = annotation.getKey("/AP");
  appearances = appearances.isDictionary() ? appearances.shallowCopy() : QPDFObjectHandle::newDictionary();
  appearances.replaceKey("/N", stream);
  annotation.replaceKey("/AP", appearances);
}

}  // namespace

void drawMissingAppearances(QPDF& pdf, QPDFPageObjectHelper page) {
  QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
  if (!annotations.isArray()) return;
  for (QPDFObjectHandle annotation : annotations.aitems()) {
    if (!annotation.isDictionary()) continue;
    QPDFAnnotationObjectHelper helper(annotation);
    const int flags = helper.getFlags();
    if (!(flags & an_print) || (flags & (an_hidden | an_invisible))) continue;
    if (!helper.getAppearanceStream("/N").isNull()) continue;
    std::optional<Drawing> drawing = drawAnnotation(annotation);
    if (!drawing || drawing->covers.isEmpty()) continue;
    // The appearance draws in page space: its box is the annotation's
    // rectangle, so the flattening places it where it was drawn.
    const QRectF box = drawing->covers;
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    const double opacity = std::clamp(numberOf(annotation.getKey("/CA")).value_or(1), 0.0, 1.0);
    std::string content = "q\n";
    if (opacity < 1 || drawing->multiply) {
      QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
      if (opacity < 1) {
        state.replaceKey("/CA", QPDFObjectHandle::newReal(opacity, 4, true));
        state.replaceKey("/ca", QPDFObjectHandle::newReal(opacity, 4, true));
      }
      if (drawing->multiply) state.replaceKey("/BM", QPDFObjectHandle::newName("/Multiply"));
      QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
      states.replaceKey("/GS0", state);
      resources.replaceKey("/ExtGState", states);
      content += "/GS0 gs\n";
    }
    content += drawing->content + "Q\n";
    annotation.replaceKey("/Rect", pdfRectangleArray(box));
    setNormalAppearance(annotation, formXObject(pdf, content, box, resources));
  }
}

void startFieldAppearance(QPDF& pdf, QPDFAnnotationObjectHelper widget) {
  QPDFObjectHandle annotation = widget.getObjectHandle();
  const std::optional<QRectF> rect = rectOf(annotation);
  if (!rect) return;
  QPDFObjectHandle characteristics = annotation.getKey("/MK");
  if (!characteristics.isDictionary()) characteristics = QPDFObjectHandle::newDictionary();
  // /R turns the field's content counter-clockwise: the box is laid out
  // upright in the form's own space and the matrix turns it onto the page.
  int turn = 0;
  if (QPDFObjectHandle r = characteristics.getKey("/R"); r.isInteger() && r.getIntValue() % 90 == 0) {
    turn = int((r.getIntValue() % 360 + 360) % 360);
  }
  const bool across = turn == 90 || turn == 270;
  const double width = across ? rect->height() : rect->width();
  const double height = across ? rect->width() : rect->height();

  const QRectF box(0, 0, width, height);
  Drawing drawing;
  if (const std::optional<Colour> background = fillColourOf(characteristics, "/BG")) {
    drawing.content += "q " + background->setting(true) + "\n";
    drawing.rect(box);
    drawing.content += "f Q\n";
  }
  const std::optional<Colour> borderColour = fillColourOf(characteristics, "/BC");
  const Border border = borderOf(annotation);
  if (borderColour && border.width > 0) {
    // Beveled and inset borders are drawn solid, as Ghostscript prints them.
    drawing.content += "q " + borderColour->setting(false) + "\n" + lineStyle(border);
    strokeBorder(drawing, box, border);
    drawing.content += "Q\n";
  }
  const std::string content = drawing.content + "/Tx BMC\nEMC\n";

  QPDFObjectHandle old = widget.getAppearanceStream("/N");
  QPDFObjectHandle resources = old.isStream() ? old.getDict().getKey("/Resources") : QPDFObjectHandle();
  resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle stream = formXObject(pdf, content, box, resources);
  if (turn != 0) {
    const double c = std::round(std::cos(turn * M_PI / 180)), s = std::round(std::sin(turn * M_PI / 180));
    stream.getDict().replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(QPDFObjectHandle::Matrix(c, s, -s, c, 0, 0)));
  }
  setNormalAppearance(annotation, stream);
}

}  // namespace plakato::standin
