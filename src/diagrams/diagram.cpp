#include "diagrams/diagram.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "common/pictures.h"

namespace plakato::diagrams {

DiagramItem DiagramItem::fill(const QRectF& rect, const QColor& colour) {
  DiagramItem item;
  item.kind = Kind::Fill;
  item.rect = rect;
  item.colour = colour;
  return item;
}

DiagramItem DiagramItem::outline(const QRectF& rect, double penWidth, const QColor& colour) {
  DiagramItem item;
  item.kind = Kind::Outline;
  item.rect = rect;
  item.penWidth = penWidth;
  item.colour = colour;
  return item;
}

DiagramItem DiagramItem::stroke(const QLineF& line, double penWidth, const QColor& colour) {
  DiagramItem item;
  item.kind = Kind::Line;
  item.line = line;
  item.penWidth = penWidth;
  item.colour = colour;
  return item;
}

DiagramItem DiagramItem::textAt(const QString& text, const QPointF& anchor, double size) {
  DiagramItem item;
  item.kind = Kind::Text;
  item.text = text;
  item.anchor = anchor;
  item.size = size;
  item.colour = kInk;
  return item;
}

QFont diagramFont(DiagramFont font, double size) {
  QFont f;
  if (font == DiagramFont::Helvetica) {
    // Helvetica itself where the system has it, else its usual stand-ins.
    f.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  }
  f.setPixelSize(std::max(1, int(std::lround(size))));
  return f;
}

namespace {

void paintItem(QPainter& painter, const DiagramItem& item) {
  switch (item.kind) {
    case DiagramItem::Kind::Fill:
      painter.fillRect(item.rect, item.colour);
      return;
    case DiagramItem::Kind::Outline: {
      if (!(item.rect.width() > 0) || !(item.rect.height() > 0)) return;
      // The pen lies inside the rectangle, so an outline never reaches past
      // what it outlines.
      const double half = item.penWidth / 2;
      if (item.rect.width() <= item.penWidth || item.rect.height() <= item.penWidth) {
        painter.fillRect(item.rect, item.colour);
        return;
      }
      QPen pen(item.colour, item.penWidth);
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(item.rect.adjusted(half, half, -half, -half));
      return;
    }
    case DiagramItem::Kind::Line: {
      QPen pen(item.colour, item.penWidth);
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      painter.drawLine(item.line);
      return;
    }
    case DiagramItem::Kind::Text: {
      if (item.text.isEmpty() || item.size < 1) return;
      QFont font = diagramFont(item.font, item.size);
      font.setUnderline(item.underline);
      painter.setFont(font);
      painter.setPen(item.colour);
      painter.save();
      painter.translate(item.anchor);
      painter.rotate(item.angle * 180.0 / M_PI);  // y runs down: a positive angle turns clockwise
      const double left = item.centred ? -painter.fontMetrics().horizontalAdvance(item.text) / 2.0 : 0.0;
      painter.drawText(QPointF(left, 0), item.text);
      painter.restore();
      return;
    }
  }
}

}  // namespace

QImage paintDiagram(const Diagram& diagram) {
  QImage picture(diagram.size, QImage::Format_RGB32);
  picture.fill(kGround);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (!diagram.base.isEmpty()) {
    const QImage base = pictures::named(diagram.base);
    if (!base.isNull()) painter.drawImage(QPointF(0, 0), base);
  }
  for (const DiagramItem& item : diagram.items) paintItem(painter, item);
  return picture;
}

}  // namespace plakato::diagrams
