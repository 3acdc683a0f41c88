#pragma once
// The clock a wait of the program is measured by, and a single-shot timer
// over it.
//
// The program measures by the system's monotonic clock (steadyClock()). A
// test hands a part that waits a clock of its own instead, one that moves
// only when the test moves it (tests/support/manualclock.h): whether a
// drawing gives up, or a frame is painted, then follows what the test does
// and not how fast the machine is.

#include <QObject>
#include <QTimer>

namespace plakato {

class Clock : public QObject {
  Q_OBJECT

 public:
  // Milliseconds from a fixed moment; never goes back. Read on any thread.
  virtual qint64 nowMs() const = 0;

 signals:
  // The clock was moved on (a test's clock; the monotonic clock moves on its
  // own and never says so): what waits on it looks again. On the thread that
  // moved it.
  void moved();
};

// The system's monotonic clock, the program's. Lives as long as the program.
const Clock& steadyClock();

// Fires timeout() once `ms` of its clock have passed since start(), from the
// event loop of the thread it lives on. Over the monotonic clock it is a
// precise QTimer; over a test's clock it fires at the event loop's next turn
// once the clock has been moved that far.
class ClockTimer : public QObject {
  Q_OBJECT

 public:
  explicit ClockTimer(QObject* parent = nullptr);
  // The clock it measures by (not owned; outlives the timer); null: the
  // monotonic clock. Set it while the timer is stopped.
  void setClock(const Clock* clock);
  const Clock& clock() const { return *clock_; }

  // Starts anew, `ms` from now; fires from the event loop, never inside
  // the call (as a QTimer).
  void start(int ms);
  void stop();
  bool isActive() const { return active_; }

 signals:
  void timeout();

 private:
  void look();

  const Clock* clock_;
  QTimer timer_;
  QMetaObject::Connection moved_;
  qint64 due_ = 0;
  bool active_ = false;
};

}  // namespace plakato
