#pragma once
// Timing of steps in a shown window, shared by the window benchmarks: each
// step is timed with the layout and paint that follow it, and the times of
// one step are printed as their median, fastest and slowest.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace plakato::bench {

struct Figures {
  std::vector<double> times;
  void add(double ms) { times.push_back(ms); }
  double median() {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
  void print(const char* what) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %8.2f ms, fastest %8.2f ms, slowest %8.2f ms (%zu runs)\n", what,
                times[times.size() / 2], times.front(), times.back(), times.size());
  }
};

// Milliseconds the step takes, with the layout and paint that follow it:
// what the operator waits for.
inline double timed(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  QCoreApplication::processEvents();
  return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace plakato::bench
