#pragma once
// The small window that shows how far an imposition run has got: a bar, the
// running count ("12 / 40") and the words "貼り込み作業中". It floats above
// every window, has no title-bar buttons and cannot be resized. While it is
// shown it is application-modal, so the job cannot be changed and no second
// run started; message boxes and questions opened during the run still work,
// as they are newer modal windows.

#include <QWidget>
#include <memory>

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
  void repaintNow() override;  // repaint(), not update()

  // The state as written, the value unrounded.
  int maximum() const { return maximum_; }
  double value() const { return value_; }
  QString labelText() const;

  QProgressBar* progressBar() const;
  QLabel* countLabel() const;
  QLabel* statusLabel() const;

 private:
  void showValueOnBar();

  std::unique_ptr<Ui::ProgressWindow> ui_;
  int maximum_ = 100;
  double value_ = 0;
};

}  // namespace plakato
