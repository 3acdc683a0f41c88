/*
 * Draws word-wrapped plain label text with each paragraph set at the narrowest width that keeps
 * its line count. heightForWidth() and paintEvent() both split the text at newlines and lay out
 * each paragraph at balancedWidth(), so the height reported matches what is drawn. Any other label
 * is left to QLabel.
 */
#include "app/balancedlabel.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace plakato {

namespace {

// Lays text out in lines of the given width, the first at top; returns the
// height taken.
qreal layOut(QTextLayout& layout, qreal width, qreal top) {
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  qreal y = top;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y - top;
}

// The narrowest width, at most width, at which the paragraph still takes as
// many lines as it does at width.
qreal balancedWidth(const QString& paragraph, const QFont& font, qreal width) {
  QTextLayout probe(paragraph, font);
  layOut(probe, width, 0);
  const int lines = probe.lineCount();
  // A paragraph of one line (or an empty one) has nothing to balance.
  if (lines < 2) return width;
  qreal fits = width;
  qreal tooNarrow = width / lines;
  // Bisection: fits always gives at most lines lines, and the search stops within half a pixel;
  // for width 300 and 3 lines it tries 200 first.
  while (fits - tooNarrow > 0.5) {
    const qreal middle = (fits + tooNarrow) / 2;
    QTextLayout trial(paragraph, font);
    layOut(trial, middle, 0);
    (trial.lineCount() <= lines ? fits : tooNarrow) = middle;
  }
  return fits;
}

}  // namespace

BalancedLabel::BalancedLabel(QWidget* parent) : QLabel(parent) {}

bool BalancedLabel::balances() const {
  return wordWrap() && textFormat() == Qt::PlainText && pixmap().isNull();
}

int BalancedLabel::heightForWidth(int width) const {
  if (!balances()) return QLabel::heightForWidth(width);
  const QMargins margins = contentsMargins();
  // The same inner width as the drawing area in paintEvent(), so size and drawing agree.
  const qreal inner = width - margins.left() - margins.right() - 2 * margin();
  qreal height = 0;
  for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font());
    height += layOut(layout, balancedWidth(paragraph, font(), inner), 0);
  }
  // Rounded up so a fractional last line is not clipped.
  return int(std::ceil(height)) + margins.top() + margins.bottom() + 2 * margin();
}

void BalancedLabel::paintEvent(QPaintEvent* event) {
  if (!balances()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  qreal y = 0;
  for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font());
    // Each paragraph starts where the one before ended.
    y += layOut(layout, balancedWidth(paragraph, font(), area.width()), y);
    layout.draw(&painter, area.topLeft());
  }
}

}  // namespace plakato
