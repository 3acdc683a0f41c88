// Draws the program's named pictures into PNG files. Run at build time:
//   plakato_picturemaker <output folder>
// Every picture is drawn here, by code; nothing is taken from elsewhere.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {

// The diagrams' palette: grey ground, white paper, dark outlines; the
// diagrams draw their page numbers in the outlines' colour.
const QColor kBackdrop(0x80, 0x80, 0x80);
const QColor kPaper(Qt::white);
const QColor kOutline(0x33, 0x33, 0x33);
const QColor kFaint(0xb8, 0xb8, 0xb8);
const QColor kPale(0xd8, 0xd8, 0xd8);
const QColor kAccent(0x2a, 0x6f, 0xb0);
const QColor kIconInk(0x40, 0x40, 0x40);

QImage blank(int w, int h, const QColor& fill) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(fill);
  return image;
}

QFont uiFont(int pixelSize, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// A page outline: white paper with a soft shadow and a dark edge.
void page(QPainter& p, const QRectF& r) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRect(r.translated(3, 3));
  p.setBrush(kPaper);
  p.setPen(QPen(kOutline, 1.5));
  p.drawRect(r);
}

// The spine between two facing pages: a dashed fold line.
void spine(QPainter& p, double x, double top, double bottom) {
  QPen pen(kOutline, 1.0, Qt::DashLine);
  p.setPen(pen);
  p.drawLine(QPointF(x, top), QPointF(x, bottom));
}

// Small crop marks at the four corners of a rectangle.
void cropMarks(QPainter& p, const QRectF& r, double length, double gap) {
  p.setPen(QPen(kOutline, 1.0));
  const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
  for (const QPointF& c : corners) {
    const double sx = c.x() < r.center().x() ? -1 : 1;
    const double sy = c.y() < r.center().y() ? -1 : 1;
    p.drawLine(QPointF(c.x() + sx * gap, c.y()), QPointF(c.x() + sx * (gap + length), c.y()));
    p.drawLine(QPointF(c.x(), c.y() + sy * gap), QPointF(c.x(), c.y() + sy * (gap + length)));
  }
}

QImage diagramBase(const std::function<void(QPainter&)>& draw) {
  QImage image = blank(300, 200, kBackdrop);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return image;
}

// Single pages: two pages one above the other (numbers drawn over them at x 135).
QImage tanpageZu() {
  return diagramBase([](QPainter& p) {
    page(p, QRectF(110, 14, 76, 78));
    page(p, QRectF(110, 104, 76, 78));
  });
}

// Spreads: two two-page spreads one above the other, split at x 150.
QImage mihirakiZu() {
  return diagramBase([](QPainter& p) {
    for (double top : {16.0, 106.0}) {
      page(p, QRectF(80, top, 70, 78));
      page(p, QRectF(150, top, 70, 78));
      spine(p, 150, top, top + 78);
    }
  });
}

// Booklets: one printed spread of a folded sheet, split at x 150.
QImage bookletZu() {
  return diagramBase([](QPainter& p) {
    page(p, QRectF(20, 25, 130, 150));
    page(p, QRectF(150, 25, 130, 150));
    spine(p, 150, 18, 182);
    cropMarks(p, QRectF(20, 25, 260, 150), 8, 3);
  });
}

// Page order: a lone first page above a two-page spread; the first page sits
// right of the centre for left binding and left of it for right binding.
QImage pageOrderBase(bool leftBinding) {
  return diagramBase([leftBinding](QPainter& p) {
    page(p, leftBinding ? QRectF(150, 15, 65, 80) : QRectF(85, 15, 65, 80));
    page(p, QRectF(85, 105, 65, 80));
    page(p, QRectF(150, 105, 65, 80));
    spine(p, 150, 8, 192);
    // An arrow from the first page to the spread shows the reading direction.
    p.setPen(QPen(kPale, 2));
    const double x = leftBinding ? 240 : 60;
    p.drawLine(QPointF(x, 40), QPointF(x, 150));
    QPolygonF head;
    head << QPointF(x - 6, 142) << QPointF(x + 6, 142) << QPointF(x, 154);
    p.setBrush(kPale);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
  });
}

// The neutral diagram: an imposed sheet with crop marks on the diagrams' grey
// ground. It is also the about box's backdrop, whose white texts stand in the
// bands above and below the sheet (y 45 to 65 and 148 to 168), so the sheet
// keeps between them.
QImage defaultZu() {
  QImage image = blank(300, 200, QColor(0x80, 0x80, 0x80));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF sheet(96, 72, 108, 68);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRect(sheet.translated(3, 3));
  p.setBrush(kPaper);
  p.drawRect(sheet);
  const double w = 42, h = 24;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      const QRectF cell(105 + col * (w + 6), 79 + row * (h + 6), w, h);
      p.setPen(QPen(kFaint, 1));
      p.setBrush(QColor(0xf6, 0xf6, 0xf6));
      p.drawRect(cell);
    }
  }
  cropMarks(p, QRectF(105, 79, 90, 54), 4, 2);
  p.setPen(QColor(0xc8, 0xc8, 0xc8));
  p.setFont(uiFont(14, true));
  p.drawText(QRectF(0, 172, 300, 24), Qt::AlignCenter, QStringLiteral("Plakato"));
  return image;
}

// Stands for a file that cannot be previewed.
QImage noImage() {
  QImage image = blank(300, 200, QColor(0xdd, 0xdd, 0xdd));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame(20, 20, 260, 160);
  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
  p.setBrush(QColor(0xf2, 0xf2, 0xf2));
  p.drawRect(frame);
  p.drawLine(frame.topLeft(), frame.bottomRight());
  p.drawLine(frame.topRight(), frame.bottomLeft());
  p.setBrush(QColor(0xf2, 0xf2, 0xf2));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(90, 86, 120, 28));
  p.setPen(QColor(0x66, 0x66, 0x66));
  p.setFont(uiFont(18, true));
  p.drawText(frame, Qt::AlignCenter, QStringLiteral("No Image"));
  return image;
}

// Multi-up order icons: a sheet of 2 × 2 cells and the order drawn over it.
// Released: dark lines on light; pressed: white lines on the accent colour.
QImage multiUpIcon(bool on, const std::function<void(QPainter&, const QColor&)>& mark) {
  const int size = 28;
  QImage image = blank(size, size, Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ground = on ? kAccent : QColor(0xf4, 0xf4, 0xf4);
  const QColor ink = on ? QColor(Qt::white) : kIconInk;
  p.setPen(QPen(on ? kAccent.darker(130) : QColor(0xa0, 0xa0, 0xa0), 1));
  p.setBrush(ground);
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 4, 4);
  QColor cellLine = ink;
  cellLine.setAlpha(90);
  p.setPen(QPen(cellLine, 1));
  p.setBrush(Qt::NoBrush);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) p.drawRect(QRectF(4.5 + col * 10, 4.5 + row * 10, 9, 9));
  }
  mark(p, ink);
  return image;
}

void arrowPath(QPainter& p, const QColor& ink, const QPolygonF& path) {
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(path);
  // Arrow head at the last point, pointing along the last segment.
  const QPointF end = path.last();
  const QPointF before = path[path.size() - 2];
  QLineF dir(end, before);
  dir.setLength(4.5);
  QLineF left = dir, right = dir;
  left.setAngle(dir.angle() + 35);
  right.setAngle(dir.angle() - 35);
  p.drawLine(left);
  p.drawLine(right);
}

// 垂直展開: pages run down the columns.
void verticalFlow(QPainter& p, const QColor& ink) {
  arrowPath(p, ink, QPolygonF({QPointF(9, 7), QPointF(9, 20), QPointF(19, 8), QPointF(19, 21)}));
}
// 水平展開: pages run along the rows.
void horizontalFlow(QPainter& p, const QColor& ink) {
  arrowPath(p, ink, QPolygonF({QPointF(7, 9), QPointF(20, 9), QPointF(8, 19), QPointF(21, 19)}));
}
// 串刺し: cut-and-stack; a skewer through a pile of sheets.
void cutAndStack(QPainter& p, const QColor& ink) {
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(ink, 1.4));
    p.drawRect(QRectF(6 + i * 2.5, 14 - i * 3.5, 12, 9));
  }
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 3), QPointF(14, 25));
}
// リピート: every cell holds the same page.
void repeatMark(QPainter& p, const QColor& ink) {
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      const QPointF c(9 + col * 10, 9 + row * 10);
      QPolygonF mark;
      mark << c + QPointF(-2.5, 3) << c + QPointF(-2.5, -3) << c + QPointF(3, 0);
      p.drawPolygon(mark);
    }
  }
}

// Placement icons for the 22-point buttons: a frame and the page inside it.
QImage placementIcon(int kind) {
  QImage image = blank(16, 16, Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kIconInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 1.5, 15, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  if (kind == 0) {  // centre: the page at its own size in the middle
    p.drawRect(QRectF(5, 5, 6, 6));
  } else if (kind == 1) {  // fit: the page stretched to the frame
    p.drawRect(QRectF(2, 3, 12, 10));
  } else {  // proportional fit: as large as fits, proportions kept, centred
    p.drawRect(QRectF(4, 3, 8, 10));
  }
  return image;
}

// List buttons: lines of a list with a plus or a minus.
QImage listIcon(bool add) {
  QImage image = blank(24, 24, Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kIconInk, 2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3, 5 + i * 6), QPointF(13, 5 + i * 6));
  const QColor sign = add ? QColor(0x2e, 0x8b, 0x3a) : QColor(0xc0, 0x30, 0x30);
  p.setPen(Qt::NoPen);
  p.setBrush(sign);
  p.drawEllipse(QRectF(11, 11, 12, 12));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 17), QPointF(20, 17));
  if (add) p.drawLine(QPointF(17, 14), QPointF(17, 20));
  return image;
}

// The program's icon: a sheet with four imposed pages.
QImage icon48() {
  QImage image = blank(48, 48, Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(1, 1, 46, 46), 8, 8);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8, 8, 32, 32));
  p.setBrush(kAccent.lighter(150));
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) p.drawRect(QRectF(11 + col * 14, 11 + row * 14, 12, 12));
  }
  p.setPen(QPen(kAccent.darker(140), 1));
  p.drawLine(QPointF(24, 9), QPointF(24, 39));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: plakato_picturemaker <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return 1;

  const std::pair<const char*, QImage> pictures[] = {
      {"bookletZu", bookletZu()},
      {"defaultZu", defaultZu()},
      {"icon48", icon48()},
      {"kushi", multiUpIcon(false, cutAndStack)},
      {"kushion", multiUpIcon(true, cutAndStack)},
      {"mihirakiZu", mihirakiZu()},
      {"n", multiUpIcon(false, verticalFlow)},
      {"non", multiUpIcon(true, verticalFlow)},
      {"pagejunLZu", pageOrderBase(true)},
      {"pagejunRZu", pageOrderBase(false)},
      {"repeat", multiUpIcon(false, repeatMark)},
      {"repeaton", multiUpIcon(true, repeatMark)},
      {"tanpageZu", tanpageZu()},
      {"z", multiUpIcon(false, horizontalFlow)},
      {"zon", multiUpIcon(true, horizontalFlow)},
      {"NoImage", noImage()},
      {"deletelist", listIcon(false)},
      {"newlist", listIcon(true)},
      {"centericon", placementIcon(0)},
      {"fiticon", placementIcon(1)},
      {"profiticon", placementIcon(2)},
  };
  for (const auto& [name, image] : pictures) {
    const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
