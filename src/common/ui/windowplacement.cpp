#include "common/ui/windowplacement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace plakato {

namespace {

// Places its window on the first show event, before the window is mapped,
// then goes.
class FirstShowPlacement : public QObject {
 public:
  FirstShowPlacement(QWidget* window, const QWidget* over) : QObject(window), over_(over) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      if (over_) placeOver(static_cast<QWidget*>(watched), over_);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<const QWidget> over_;
};

}  // namespace

void placeOver(QWidget* window, const QWidget* over) {
  if (!window || !over) return;
  QRect placed(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
  placed.moveCenter(over->geometry().center());
  if (const QScreen* screen = over->screen()) {
    const QRect area = screen->availableGeometry();
    // Within the screen, the top-left corner of the window in view first.
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
  }
  window->move(placed.topLeft());
}

void placeOverWhenFirstShown(QWidget* window, const QWidget* over) {
  if (window && over) new FirstShowPlacement(window, over);
}

}  // namespace plakato
