#pragma once
// The progress of a run nobody watches, for the benchmarks that run the
// engines.

#include "engines/progress.h"

namespace plakato::bench {

class NoProgress : public ProgressSink {
 public:
  void showProgress() override {}
  void hideProgress() override {}
  void setMaximum(int) override {}
  void setValue(double) override {}
  void setLabel(const QString&) override {}
  void repaintNow() override {}
};

}  // namespace plakato::bench
