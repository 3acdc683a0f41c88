#include "common/clock.h"

#include <QElapsedTimer>
#include <algorithm>
#include <limits>

namespace plakato {

namespace {

class SteadyClock : public Clock {
 public:
  SteadyClock() { clock_.start(); }
  qint64 nowMs() const override { return clock_.elapsed(); }

 private:
  QElapsedTimer clock_;
};

}  // namespace

const Clock& steadyClock() {
  static const SteadyClock* const clock = new SteadyClock;  // never freed: read until the exit
  return *clock;
}

ClockTimer::ClockTimer(QObject* parent) : QObject(parent), clock_(&steadyClock()) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ClockTimer::look);
}

void ClockTimer::setClock(const Clock* clock) {
  disconnect(moved_);
  clock_ = clock ? clock : &steadyClock();
  // Looked at again from the event loop, as a timer fires.
  if (clock) {
    moved_ = connect(clock, &Clock::moved, this, [this] {
      if (active_) timer_.start(0);
    });
  }
}

void ClockTimer::start(int ms) {
  ms = std::max(0, ms);
  due_ = clock_->nowMs() + ms;
  active_ = true;
  timer_.start(ms);  // never inside the call, as a QTimer
}

void ClockTimer::stop() {
  active_ = false;
  timer_.stop();
}

void ClockTimer::look() {
  if (!active_) return;
  const qint64 left = due_ - clock_->nowMs();
  if (left > 0) {
    timer_.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
    return;
  }
  stop();
  emit timeout();
}

}  // namespace plakato
