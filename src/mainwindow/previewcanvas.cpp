/*
 * Holds one picture and shows it in a fixed box of the window. setBackdrop stores the picture,
 * falls back to defaultZu when it is null, moves and sizes the widget onto the frame from
 * frameFor, then asks for a repaint. paintEvent tries the fallback again if the backdrop is still
 * null, so a canvas painted before any setBackdrop still shows the default.
 */
#include "mainwindow/previewcanvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/pictures.h"

namespace plakato {

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

QRect PreviewCanvas::frameFor(QSize picture) {
  // A size with no area gives no ratio, so the whole box is the frame.
  if (picture.width() <= 0 || picture.height() <= 0) return kBox;
  const float widthRatio = static_cast<float>(double(kBox.width()) / picture.width());
  const float heightRatio = static_cast<float>(double(kBox.height()) / picture.height());
  const float scale = std::min(widthRatio, heightRatio);
  const float fittedWidth = static_cast<float>(std::floor(double(picture.width()) * double(scale)));
  const float fittedHeight = static_cast<float>(std::floor(double(picture.height()) * double(scale)));
  // For a 600 × 300 picture the ratios are 0.5 and about 0.667, so the scale is 0.5 and the fit is
  // 300 × 150, with dx 0 and dy 25, giving (280, 45, 300, 150).
  const int dx = static_cast<int>(float(kBox.width()) - fittedWidth) / 2;
  const int dy = static_cast<int>(float(kBox.height()) - fittedHeight) / 2;
  return QRect(kBox.left() + dx, kBox.top() + dy, static_cast<int>(fittedWidth), static_cast<int>(fittedHeight));
}

void PreviewCanvas::setBackdrop(const QImage& picture) {
  backdrop_ = picture;
  fitToBackdrop();
  update();
}

void PreviewCanvas::fitToBackdrop() {
  if (backdrop_.isNull()) backdrop_ = pictures::defaultZu();
  if (backdrop_.isNull()) return;
  // The frame depends on the picture alone, so it is set once per picture
  // rather than at every paint.
  const QRect frame = frameFor(backdrop_.size());
  if (geometry() != frame) setGeometry(frame);
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  if (backdrop_.isNull()) fitToBackdrop();
  if (backdrop_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // rect() has the picture's own proportions, set by fitToBackdrop, so stretching the image over
  // it does not distort it.
  painter.drawImage(rect(), backdrop_);
}

}  // namespace plakato
