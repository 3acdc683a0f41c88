#pragma once
// The small window that shows how far an imposition run has got: a bar, the
// running count ("12 / 40") and the words "貼り込み作業中". It floats above
// every window, has no title-bar buttons and cannot be resized. While it is
// shown it is application-modal, so the job cannot be changed and no second
// run started; message boxes and questions opened during the run still work,
// as they are newer modal windows.
//
// The window takes every step as it is written but shows it at most once per
// frame (about 60 times a second): a step that comes within a frame of the
// last paint waits for the next frame, or for the run's end, when the window
// shows the last state before it goes. The run does not wait for the screen.
// Frames are measured by the monotonic clock, or a test's (common/clock.h).

#include <QWidget>
#include <memory>
#include <optional>

#include "common/clock.h"
#include "engines/progress.h"

class QLabel;
class QProgressBar;

namespace Ui {
class ProgressWindow;
}

namespace plakato {

class ProgressWindow : public QWidget, public ProgressSink {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);
  ~ProgressWindow() override;

  // The program's one progress window, made on first use, centred on the
  // main screen and hidden, and kept until the application quits.
  static ProgressWindow& shared();

  // ProgressSink
  void showProgress() override;
  void hideProgress() override;
  void setMaximum(int maximum) override;
  void setValue(double value) override;
  void setLabel(const QString& text) override;
  // Paints the window inside the call when a frame has passed since its last
  // paint; otherwise the paint waits for the next frame (or the run's end).
  void repaintNow() override;

  // The shortest time between two paints: a frame at about 60 a second.
  static constexpr int kFrameMs = 16;

  // Measures the frames by clock from now on (tests; not owned, outlives
  // the window or is set back; null: the monotonic clock).
  void setClock(const Clock* clock);

  // The state as written, the value unrounded; the window shows it within a
  // frame.
  int maximum() const { return maximum_; }
  double value() const { return value_; }
  QString labelText() const;

  QProgressBar* progressBar() const;
  QLabel* countLabel() const;
  QLabel* statusLabel() const;

 private:
  void stateWritten();
  void waitForNextFrame();
  int msToNextFrame() const;
  void frameDue();
  void paintFrame();
  void showState();
  void showValueOnBar();

  std::unique_ptr<Ui::ProgressWindow> ui_;
  int maximum_ = 100;
  double value_ = 0;
  QString label_;
  bool stateShown_ = true;   // the bar and the count show the state as written
  bool paintOwed_ = false;   // a repaint was asked for and is waiting for its frame
  std::optional<qint64> paintedAt_;  // the last paint by the clock; none before the first
  ClockTimer nextFrame_;             // shows a waiting state when the event loop runs
};

}  // namespace plakato
