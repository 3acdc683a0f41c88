#pragma once
// A clock that moves only when the test moves it (common/clock.h): a part
// that measures its waits by it gives up, or fires, when the test has moved
// it far enough, never because the machine was slow.

#include <atomic>

#include "common/clock.h"

namespace plakato::testing {

class ManualClock : public Clock {
 public:
  qint64 nowMs() const override { return now_; }
  // Moves the clock on by ms; a timer over it that is due then fires at its
  // event loop's next turn.
  void advance(qint64 ms) {
    now_ += ms;
    emit moved();
  }

 private:
  std::atomic<qint64> now_{0};
};

// One such clock for the whole test program, never freed: for parts whose
// threads may still read it after a test's own objects are gone (a drawing
// given up, left to end on its own).
inline ManualClock& lastingClock() {
  static ManualClock* const clock = new ManualClock;
  return *clock;
}

}  // namespace plakato::testing
