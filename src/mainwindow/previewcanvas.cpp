#include "mainwindow/previewcanvas.h"

#include <QPainter>

#include "app/pictures.h"

namespace plakato {

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void PreviewCanvas::setBackdrop(const QImage& picture) {
  backdrop_ = picture;
  update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  // A canvas without a backdrop shows the neutral diagram.
  if (backdrop_.isNull()) backdrop_ = pictures::defaultZu();
  if (backdrop_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), backdrop_);
}

}  // namespace plakato
