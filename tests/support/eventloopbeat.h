#pragma once
// How long the window's event loop is held, for the window tests and
// benchmarks: an application that times each event it delivers from its
// loop, and a timer that fires at a fixed period and notes for each firing
// how late it came and how long the loop was held in the gap before it.
//
//   int main(int argc, char** argv) { TimedApplication app(argc, argv); ... }
//   Beat beat(50);
//   beat.start();
//   ... (events)
//   beat.stop();
//   beat.longestHoldMs();

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace plakato::testing {

// The application, timing the work of its event loop: each event it
// delivers from the loop (a timer, a queued call, a paint, …) with all that
// this delivery does. The loop is held by the program only while it
// delivers; between deliveries it waits for the system.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    QElapsedTimer delivery;
    delivery.start();
    const bool handled = QApplication::notify(receiver, event);
    busyMs_ += double(delivery.nsecsElapsed()) / 1e6;
    --depth_;
    return handled;
  }
  // The time spent delivering events so far, in milliseconds.
  double busyMs() const { return busyMs_; }

  // The running application (a TimedApplication).
  static TimedApplication* running() { return static_cast<TimedApplication*>(QCoreApplication::instance()); }

 private:
  int depth_ = 0;
  double busyMs_ = 0;
};

// A timer that should fire every periodMs. For each firing: how late it
// came against the one before (the first against the start), and how much
// of that gap the event loop spent delivering events, that is was held by
// the program: a firing is late by at most that, besides what the machine
// adds (other processes on its processors while the loop waits). Needs a
// TimedApplication.
class Beat {
 public:
  explicit Beat(int periodMs) : periodMs_(periodMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(periodMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = double(clock_.nsecsElapsed()) / 1e6;
      const double busy = TimedApplication::running()->busyMs();
      note(now - last_ - periodMs_, busy - busyBefore_);
      last_ = now;
      busyBefore_ = busy;
      if (onBeat_) onBeat_();
    });
  }
  // onBeat runs at each firing.
  void start(std::function<void()> onBeat = {}) {
    onBeat_ = std::move(onBeat);
    delays_.clear();
    held_.clear();
    firings_ = 0;
    // Room for a few minutes of firings: a firing allocates nothing, so the
    // measure is not held up where the allocator is (another thread freeing
    // into the main thread's arena, say).
    delays_.reserve(kFiringsKept);
    held_.reserve(kFiringsKept);
    clock_.start();
    last_ = 0;
    busyBefore_ = TimedApplication::running()->busyMs();
    timer_.start();
  }
  // Stops, counting the gap since the last firing as one more.
  void stop() {
    timer_.stop();
    const double now = double(clock_.nsecsElapsed()) / 1e6;
    const double busy = TimedApplication::running()->busyMs();
    if (now - last_ > periodMs_) note(now - last_ - periodMs_, busy - busyBefore_);
  }
  int firings() const { return firings_; }
  // The latest firing, late by this many milliseconds.
  double longestDelayMs() const { return delays_.isEmpty() ? 0 : *std::max_element(delays_.begin(), delays_.end()); }
  // The most the loop was held between two firings.
  double longestHoldMs() const { return held_.isEmpty() ? 0 : *std::max_element(held_.begin(), held_.end()); }

 private:
  static constexpr int kFiringsKept = 1 << 16;
  // Past the room reserved, a firing keeps only the largest figures.
  void note(double delay, double held) {
    ++firings_;
    if (delays_.size() < kFiringsKept) {
      delays_ << delay;
      held_ << held;
      return;
    }
    delays_[0] = std::max(delays_[0], delay);
    held_[0] = std::max(held_[0], held);
  }

  int periodMs_;
  QTimer timer_;
  QElapsedTimer clock_;
  double last_ = 0;
  double busyBefore_ = 0;
  QList<double> delays_;
  QList<double> held_;
  int firings_ = 0;
  std::function<void()> onBeat_;
};

}  // namespace plakato::testing
