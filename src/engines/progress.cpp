/*
 * Drives a ProgressSink through a run's reset, begin and per-step updates, keeping the total from
 * begin so that each step shows its share of 100 and a "k / T" label.
 */
#include "engines/progress.h"

#include "common/numbers.h"

namespace plakato {

void Progress::reset() {
  total_ = 0;
  sink_.setMaximum(0);
  sink_.setValue(0);
  sink_.setLabel(QString());
}

void Progress::begin(std::int64_t total) {
  total_ = total;
  sink_.setMaximum(100);
  sink_.setValue(0);
  sink_.setLabel(label(0, total));
}

void Progress::step(std::int64_t done) {
  sink_.setValue(value(done, total_));
  sink_.setLabel(label(done, total_));
  sink_.repaintNow();
}

QString Progress::label(std::int64_t done, std::int64_t total) {
  return formatNumber(double(done)) + QStringLiteral(" / ") + formatNumber(double(total));
}

double Progress::value(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;  // no step is ever counted against a total of 0
  // T = 4 gives 25 per step, so step 3 shows 75.
  const double perStep = 100.0 / double(total);
  return perStep * double(done);
}

}  // namespace plakato
