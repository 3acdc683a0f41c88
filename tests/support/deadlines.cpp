/*
 * Scales the tests' wait limits by a factor read once from the environment. waitUntil polls a
 * condition against such a limit, and turns the event loop only on the application's own thread.
 */
#include "support/deadlines.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plakato::testing {

double deadlineFactor() {
  static const double factor = [] {
    const char* text = std::getenv("PLAKATO_TEST_DEADLINE_FACTOR");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    // The whole text must parse to a finite positive number: "2.5" gives 2.5, while "2x", "0" or
    // "inf" give 1.
    return (*end == '\0' && std::isfinite(read) && read > 0) ? read : 1.0;
  }();
  return factor;
}

int deadlineMs(int ms) {
  const double scaled = std::ceil(double(ms) * deadlineFactor());
  // Clamped instead of overflowing: kWaitMs with a factor of 1e6 gives INT_MAX.
  if (scaled >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return scaled < 1 ? 1 : int(scaled);
}

bool waitUntil(const std::function<bool()>& done, int ms) {
  const QDeadlineTimer deadline(deadlineMs(ms));
  const bool eventLoop =
      QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  while (!done()) {
    // One last look at the deadline, so a condition met during the final sleep still counts as
    // success.
    if (deadline.hasExpired()) return done();
    if (eventLoop) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // Runs pending deleteLater calls, which processEvents alone leaves for the loop's next turn.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QThread::msleep(2);
  }
  return true;
}

}  // namespace plakato::testing
