#include "engines/ui/progresswindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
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
  showValueOnBar();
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
  show();
  raise();
  letTheWindowAppear();
}

void ProgressWindow::hideProgress() { hide(); }

void ProgressWindow::setMaximum(int maximum) {
  maximum_ = maximum;
  showValueOnBar();
}

void ProgressWindow::setValue(double value) {
  value_ = value;
  showValueOnBar();
}

void ProgressWindow::setLabel(const QString& text) { ui_->countLabel->setText(text); }

void ProgressWindow::repaintNow() {
  if (isVisible() && windowHandle() && !windowHandle()->isExposed()) letTheWindowAppear();
  repaint();
}

QString ProgressWindow::labelText() const { return ui_->countLabel->text(); }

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
