#pragma once
// Ends the process as soon as the first window has been painted, for the
// start-up benchmark: included once into a program, it watches the
// application's events from the moment the application object is made
// (Q_COREAPP_STARTUP_FUNCTION) and leaves with _exit(0) right after the first
// paint of a window, so that the process's whole time is its start-up:
// loading, linking, the application object, the windows, the first paint.
// Only Qt headers: the minimal program the benchmark compares with includes
// it too.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace plakato::bench {

class ExitAfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !armed_) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->isWindow()) {
        armed_ = true;
        // The rest of this paint (the children, the flush) runs first.
        QTimer::singleShot(0, [] {
          std::fflush(nullptr);
          _exit(0);
        });
      }
    }
    return false;
  }

 private:
  bool armed_ = false;
};

}  // namespace plakato::bench

static void exitAfterFirstPaint() {
  QCoreApplication::instance()->installEventFilter(new plakato::bench::ExitAfterFirstPaint);
}
Q_COREAPP_STARTUP_FUNCTION(exitAfterFirstPaint)
