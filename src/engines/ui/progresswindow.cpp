#include "engines/ui/progresswindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui_progresswindow.h"

namespace plakato {

namespace {

// The bar shows a fractional value by counting in thousandths of a unit.
constexpr int kSteps = 1000;
constexpr int kLargestScaledMaximum = 1000000;

// Lets the window system map and expose the window. User input and sockets
// are left waiting: nothing the operator does reaches the program mid-run.
void letTheWindowAppear() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::ProgressWindow>()) {
  ui_->setupUi(this);
  setFixedSize(280, 60);
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_MacAlwaysShowToolWindow);  // stays up while the layout application is in front
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  maximum_ = ui_->progressBar->maximum();
  value_ = ui_->progressBar->value();
  label_ = ui_->countLabel->text();
  showValueOnBar();
  connect(&nextFrame_, &ClockTimer::timeout, this, &ProgressWindow::frameDue);
}

ProgressWindow::~ProgressWindow() = default;

ProgressWindow& ProgressWindow::shared() {
  static QPointer<ProgressWindow> window;
  if (!window) {
    window = new ProgressWindow;
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    }
  }
  return *window;
}

void ProgressWindow::showProgress() {
  showState();
  show();
  raise();
  letTheWindowAppear();
  paintedAt_ = nextFrame_.clock().nowMs();
}

// The run's end: a step still waiting for its frame is painted now, so the
// window shows the last count before it goes.
void ProgressWindow::hideProgress() {
  frameDue();
  nextFrame_.stop();
  hide();
}

void ProgressWindow::setMaximum(int maximum) {
  maximum_ = maximum;
  stateWritten();
}

void ProgressWindow::setValue(double value) {
  value_ = value;
  stateWritten();
}

void ProgressWindow::setLabel(const QString& text) {
  label_ = text;
  stateWritten();
}

void ProgressWindow::repaintNow() {
  paintOwed_ = true;
  if (msToNextFrame() == 0) {
    paintFrame();
  } else {
    waitForNextFrame();
  }
}

QString ProgressWindow::labelText() const { return label_; }

// A new state waits for the next frame; when the run gives the event loop a
// turn (a question, a message) the timer shows it.
void ProgressWindow::stateWritten() {
  stateShown_ = false;
  waitForNextFrame();
}

void ProgressWindow::waitForNextFrame() {
  if (!nextFrame_.isActive()) nextFrame_.start(msToNextFrame());
}

int ProgressWindow::msToNextFrame() const {
  if (!paintedAt_) return 0;
  return int(std::max<qint64>(0, kFrameMs - (nextFrame_.clock().nowMs() - *paintedAt_)));
}

void ProgressWindow::setClock(const Clock* clock) {
  nextFrame_.stop();
  nextFrame_.setClock(clock);
  if (paintedAt_) paintedAt_ = nextFrame_.clock().nowMs();
  if (paintOwed_ || !stateShown_) waitForNextFrame();
}

void ProgressWindow::frameDue() {
  if (paintOwed_) {
    paintFrame();
  } else {
    showState();  // the widgets' own updates paint it
  }
}

void ProgressWindow::paintFrame() {
  nextFrame_.stop();
  paintOwed_ = false;
  showState();
  if (isVisible()) {
    if (windowHandle() && !windowHandle()->isExposed()) letTheWindowAppear();
    repaint();
  }
  paintedAt_ = nextFrame_.clock().nowMs();
}

void ProgressWindow::showState() {
  if (stateShown_) return;
  stateShown_ = true;
  ui_->countLabel->setText(label_);
  // The bar repaints itself inside setValue() when its fill moves; held back
  // here, it is painted with the rest of the window.
  ui_->progressBar->setUpdatesEnabled(false);
  showValueOnBar();
  ui_->progressBar->setUpdatesEnabled(true);
}

QProgressBar* ProgressWindow::progressBar() const { return ui_->progressBar; }
QLabel* ProgressWindow::countLabel() const { return ui_->countLabel; }
QLabel* ProgressWindow::statusLabel() const { return ui_->statusLabel; }

void ProgressWindow::showValueOnBar() {
  // A maximum of 0 leaves the range empty, which the bar shows as busy.
  const int scale = (maximum_ > 0 && maximum_ <= kLargestScaledMaximum) ? kSteps : 1;
  const int top = maximum_ > 0 ? maximum_ * scale : 0;
  double scaled = value_ * scale;
  if (!std::isfinite(scaled) || scaled < 0) scaled = 0;
  ui_->progressBar->setRange(0, top);
  ui_->progressBar->setValue(int(std::lround(std::min(scaled, double(top)))));
}

}  // namespace plakato
