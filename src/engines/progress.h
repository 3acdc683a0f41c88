#pragma once
// How an imposition run shows how far it has got. The progress window
// implements ProgressSink; Progress writes the protocol every engine follows.

#include <QString>
#include <cstdint>

namespace plakato {

// The window's operations as the dispatcher and the engines use them. A bar
// whose maximum is 0 shows a busy state instead of a fill; the value may be
// fractional and is kept as given.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void showProgress() = 0;
  virtual void hideProgress() = 0;
  virtual void setMaximum(int maximum) = 0;
  virtual void setValue(double value) = 0;
  virtual void setLabel(const QString& text) = 0;
  // Asks for the window to be painted without waiting for the event loop.
  // The progress window paints inside the call at most once per frame and
  // paints a request it held back by the run's end (hideProgress()).
  virtual void repaintNow() = 0;
};

// The protocol:
//  - reset() at the start of a run: maximum 0 (busy), value 0, empty label;
//  - begin(T) once the engine's document exists and its options are read:
//    maximum 100, value 0, label "0 / T" (no repaint);
//  - step(k) after each counted step k = 1 … T, a blank row included:
//    value (100 ÷ T) × k, unrounded, label "k / T", then repaintNow().
class Progress {
 public:
  explicit Progress(ProgressSink& sink) : sink_(sink) {}

  void reset();
  void begin(std::int64_t total);
  void step(std::int64_t done);

  std::int64_t total() const { return total_; }
  ProgressSink& sink() { return sink_; }

  // "k / T"
  static QString label(std::int64_t done, std::int64_t total);
  // (100 ÷ T) × k, division first
  static double value(std::int64_t done, std::int64_t total);

 private:
  ProgressSink& sink_;
  std::int64_t total_ = 0;
};

}  // namespace plakato
