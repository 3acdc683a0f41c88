/*
 * Turns a Diagram into its picture: the picture is filled with kGround, the named base picture is
 * drawn at the top left when it can be found, and then each item is drawn in list order.
 * ItemPainter keeps the painter's font between texts and sets it again only when a text's font,
 * size or underline differs from the last one set. The factories fill only the fields their kind
 * uses; every other field keeps its default from DiagramItem.
 */
#include "diagrams/diagram.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "common/numbers.h"
#include "common/pictures.h"

namespace plakato::diagrams {

DiagramItem DiagramItem::fill(const QRectF& rect, const QColor& colour) {
  return {.kind = Kind::Fill, .colour = colour, .rect = rect};
}

DiagramItem DiagramItem::outline(const QRectF& rect, double penWidth, const QColor& colour) {
  return {.kind = Kind::Outline, .colour = colour, .rect = rect, .penWidth = penWidth};
}

DiagramItem DiagramItem::stroke(const QLineF& line, double penWidth, const QColor& colour) {
  return {.kind = Kind::Line, .colour = colour, .line = line, .penWidth = penWidth};
}

DiagramItem DiagramItem::textAt(const QString& text, const QPointF& anchor, double size) {
  return {.kind = Kind::Text, .colour = kInk, .text = text, .anchor = anchor, .size = size};
}

QString documentSizeLabel(double heightMm, double widthMm) {
  return QStringLiteral("縦：") + formatNumber(heightMm) + QStringLiteral("mm 横：") + formatNumber(widthMm) +
         QStringLiteral("mm");
}

QFont diagramFont(DiagramFont font, double size) {
  QFont f;
  if (font == DiagramFont::Helvetica) {
    // Helvetica itself where the system has it, else its usual stand-ins.
    f.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  }
  // Sizes that round to 0 or below become 1 pixel, so a size of 0.4 is drawn at 1 pixel and never
  // reaches setPixelSize as 0.
  f.setPixelSize(std::max(1, int(std::lround(size))));
  return f;
}

namespace {

// Draws the items of one diagram; the font is set only when it changes (a
// multi-up sheet draws hundreds of numbers of one size).
class ItemPainter {
 public:
  explicit ItemPainter(QPainter& painter) : painter_(painter) {}

  void paint(const DiagramItem& item) {
    switch (item.kind) {
      case DiagramItem::Kind::Fill:
        painter_.fillRect(item.rect, item.colour);
        return;
      case DiagramItem::Kind::Outline:
        paintOutline(item);
        return;
      case DiagramItem::Kind::Line: {
        QPen pen(item.colour, item.penWidth);
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        painter_.drawLine(item.line);
        return;
      }
      case DiagramItem::Kind::Text:
        paintText(item);
        return;
    }
  }

 private:
  void paintOutline(const DiagramItem& item) {
    // The negated tests also turn away NaN widths and heights, which compare false to everything.
    if (!(item.rect.width() > 0) || !(item.rect.height() > 0)) return;
    // The pen lies inside the rectangle, so an outline never reaches past
    // what it outlines.
    if (item.rect.width() <= item.penWidth || item.rect.height() <= item.penWidth) {
      // A pen this wide would leave an empty or inverted path once inset, so the whole rectangle
      // is filled instead.
      painter_.fillRect(item.rect, item.colour);
      return;
    }
    // The stroke is centred on its path, so insetting by half the pen puts its outer edge on the
    // rectangle: a rect from 0 to 10 with pen 2 gets a path from 1 to 9 and ink from 0 to 10.
    const double half = item.penWidth / 2;
    QPen pen(item.colour, item.penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(item.rect.adjusted(half, half, -half, -half));
  }

  void paintText(const DiagramItem& item) {
    if (item.text.isEmpty() || item.size < 1) return;
    // hasFont_ forces the first text to set a font even when its settings match the cached
    // defaults.
    if (!hasFont_ || item.font != font_ || item.size != size_ || item.underline != underline_) {
      QFont font = diagramFont(item.font, item.size);
      font.setUnderline(item.underline);
      painter_.setFont(font);
      hasFont_ = true;
      font_ = item.font;
      size_ = item.size;
      underline_ = item.underline;
    }
    // Set for every text, because Line and Outline items leave their own pen on the painter.
    painter_.setPen(item.colour);
    // The width is measured with the font just set, so the font must be chosen before this line.
    const double left = item.centred ? -painter_.fontMetrics().horizontalAdvance(item.text) / 2.0 : 0.0;
    if (item.angle == 0) {
      painter_.drawText(item.anchor + QPointF(left, 0), item.text);
      return;
    }
    // save() and restore() keep the translation and rotation from reaching the items drawn after
    // this one.
    painter_.save();
    painter_.translate(item.anchor);
    painter_.rotate(item.angle * 180.0 / M_PI);  // y runs down: a positive angle turns clockwise
    painter_.drawText(QPointF(left, 0), item.text);
    painter_.restore();
  }

  QPainter& painter_;
  bool hasFont_ = false;
  DiagramFont font_ = DiagramFont::Helvetica;
  double size_ = 0;
  bool underline_ = false;
};

}  // namespace

QImage paintDiagram(const Diagram& diagram) {
  QImage picture(diagram.size, QImage::Format_RGB32);
  picture.fill(kGround);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (!diagram.base.isEmpty()) {
    const QImage base = pictures::named(diagram.base);
    // A base that cannot be loaded is skipped, and the items are drawn on the plain ground.
    if (!base.isNull()) painter.drawImage(QPointF(0, 0), base);
  }
  ItemPainter items(painter);
  for (const DiagramItem& item : diagram.items) items.paint(item);
  return picture;
}

}  // namespace plakato::diagrams
