/*
 * A plain-text label that paints its text in the hover colour while the pointer is inside and in
 * resting_ otherwise. It opens address_ when a left press on it is followed by a left release.
 */
#include "update/ui/linklabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace plakato {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setCursor(Qt::PointingHandCursor);
  paintText(resting_);
}

void LinkLabel::setRestingColour(const QColor& colour) {
  resting_ = colour;
  // Takes effect at once, and keeps the hover colour when the pointer is already over the label.
  paintText(underMouse() ? hoverColour() : resting_);
}

QColor LinkLabel::textColour() const { return palette().color(QPalette::WindowText); }

void LinkLabel::paintText(const QColor& colour) {
  QPalette shades = palette();
  // All three groups get the colour, so it holds when the window is inactive or the label
  // disabled.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    shades.setColor(group, QPalette::WindowText, colour);
  }
  setPalette(shades);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  paintText(hoverColour());
  QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  paintText(resting_);
  QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  // Taking the press makes the release come here too.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  // pressed_ is already cleared here, so an invalid address still ends the press, and nothing
  // opens or is emitted.
  if (!address_.isValid()) return;
  QDesktopServices::openUrl(address_);
  emit opened(address_);
}

}  // namespace plakato
