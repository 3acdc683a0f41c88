#include "standin/export/captionsheet.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "standin/export/pdfpageform.h"

namespace plakato::standin {

namespace {

constexpr double kUnitsPerPoint = 100;

int alignment(const CaptionText& caption) {
  int flags = Qt::TextWordWrap;
  switch (caption.justification) {
    case Justification::Left: flags |= Qt::AlignLeft; break;
    case Justification::Center: flags |= Qt::AlignHCenter; break;
    case Justification::Right: flags |= Qt::AlignRight; break;
  }
  switch (caption.verticalJustification) {
    case VerticalJustification::Top: flags |= Qt::AlignTop; break;
    case VerticalJustification::Center: flags |= Qt::AlignVCenter; break;
    case VerticalJustification::Bottom: flags |= Qt::AlignBottom; break;
  }
  return flags;
}

// Whole points a little larger than the frame: a PDF page size in Qt is
// always a whole number of points, so the frame sits in the page's top-left
// corner and only the frame's region is placed.
QSizeF pageSizeFor(const QSizeF& framePoints) {
  return QSizeF(std::ceil(framePoints.width()) + 1, std::ceil(framePoints.height()) + 1);
}

}  // namespace

QString captionFontFamily() {
  static const QString family = [] {
    for (const char* file : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                             "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}) {
      if (!QFile::exists(QString::fromLatin1(file))) continue;
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (!families.isEmpty()) return families.first();
    }
    return QStringLiteral("IPAGothic");
  }();
  return family;
}

bool writeCaptionSheet(const QString& path, const std::vector<CaptionText>& captions,
                       std::vector<QRectF>* boxes, QString* error) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (error) *error = QStringLiteral("caption text needs a running GUI application");
    return false;
  }
  boxes->clear();
  if (captions.empty()) return true;
  QPdfWriter writer(path);
  // A hundred device units to the point: Qt sets text in whole device units,
  // so point sizes keep two decimals.
  writer.setResolution(int(kUnitsPerPoint * 72));
  writer.setCreator(QStringLiteral("Plakato"));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  QFont font(captionFontFamily());
  for (size_t i = 0; i < captions.size(); ++i) {
    const CaptionText& caption = captions[i];
    const QSizeF frame(std::max(0.0, caption.frameSize.width() * kPointsPerMm),
                       std::max(0.0, caption.frameSize.height() * kPointsPerMm));
    const QSizeF page = pageSizeFor(frame);
    writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
    if (i == 0) {
      if (!painter.begin(&writer)) {
        if (error) *error = QStringLiteral("キャプションの文字を %1 に書き込めません").arg(path);
        return false;
      }
    } else {
      writer.newPage();
    }
    font.setPointSizeF(caption.pointSize > 0 ? caption.pointSize : 12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QString text = caption.contents;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    painter.drawText(QRectF(0, 0, frame.width() * kUnitsPerPoint, frame.height() * kUnitsPerPoint),
                     alignment(caption), text);
    boxes->push_back(QRectF(QPointF(0, page.height() - frame.height()), QPointF(frame.width(), page.height())));
  }
  if (!painter.end()) {
    if (error) *error = QStringLiteral("キャプションの文字を %1 に書き込めません").arg(path);
    return false;
  }
  return true;
}

}  // namespace plakato::standin
