#pragma once
// Pointing at a link label and pressing it, as the operator does.

#include <QtTest>

#include <utility>

#include "update/ui/linklabel.h"

namespace plakato::testing {

// The link's text colour while the pointer is over it, and after it has left.
inline std::pair<QColor, QColor> coloursWhenPointedAt(LinkLabel* link) {
  const QPointF inside(5, 5);
  QEnterEvent enter(inside, link->mapToGlobal(inside), link->mapToGlobal(inside));
  QCoreApplication::sendEvent(link, &enter);
  const QColor over = link->textColour();
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  return {over, link->textColour()};
}

// A press on the link and the release of the button at release (in the
// link's coordinates, inside or not).
inline void pressAndRelease(LinkLabel* link, QPoint release) {
  QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(link, Qt::LeftButton, {}, release);
}

}  // namespace plakato::testing
