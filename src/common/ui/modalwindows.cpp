#include "common/ui/modalwindows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace plakato {

namespace {

bool isApplicationModal(const QWidget* window) { return window->windowModality() == Qt::ApplicationModal; }

// Windows that stand in the stacking order of their own: not popups, menus,
// tool tips or splash screens, which open over whatever is in front.
bool isStackedWindow(const QWidget* window) {
  switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
      return true;
    default:
      return false;
  }
}

const QString kWatchName = QStringLiteral("plakato-modal-windows-in-front");

class ModalWindowsInFront : public QObject {
 public:
  explicit ModalWindowsInFront(QObject* application) : QObject(application) {
    setObjectName(kWatchName);
    application->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ZOrderChange) return false;
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !isStackedWindow(window)) return false;

    if (isApplicationModal(window)) {
      if (type == QEvent::Show) {
        modals_.removeAll(window);
        modals_.append(window);
        // It is mapped after its show event: raised and activated then.
        raiseSoon();
      } else if (type == QEvent::Hide) {
        // What was under it takes the input again: the next modal window.
        forgetClosed();
        if (!modals_.isEmpty()) raiseSoon();
      }
      return false;
    }
    forgetClosed();
    if (modals_.isEmpty()) return false;
    if (type == QEvent::ZOrderChange) {
      // Raised just now (its request is on its way): the modal windows go
      // over it at once.
      raiseModalWindows();
    } else if (type == QEvent::Show) {
      // Mapped after its show event, on top: the modal windows go over it then.
      raiseSoon();
    }
    return false;
  }

 private:
  void forgetClosed() {
    modals_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
  }

  void raiseSoon() {
    if (raisePending_) return;
    raisePending_ = true;
    QTimer::singleShot(0, this, [this] {
      raisePending_ = false;
      forgetClosed();
      raiseModalWindows();
    });
  }

  void raiseModalWindows() {
    if (modals_.isEmpty()) return;
    // Oldest first, so that each lies over the one it was opened from.
    const QList<QPointer<QWidget>> inOrder = modals_;
    for (const QPointer<QWidget>& modal : inOrder) {
      if (modal) modal->raise();
    }
    if (const QPointer<QWidget>& newest = inOrder.last(); newest && newest->isVisible()) newest->activateWindow();
  }

  QList<QPointer<QWidget>> modals_;  // the application-modal windows on screen, in the order shown
  bool raisePending_ = false;
};

}  // namespace

void keepModalWindowsInFront() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  if (application->findChild<QObject*>(kWatchName, Qt::FindDirectChildrenOnly)) return;
  new ModalWindowsInFront(application);
}

}  // namespace plakato
