#pragma once
// Which window of the program lies on top, for the tests of windows that
// must stand in front of others.
//
// WindowStacking keeps the stacking order of the program's top-level windows
// as an X server without a window manager keeps it: a window that is shown
// (mapped) or raised goes on top, one that is hidden leaves. It learns it
// from the show, raise and hide events the windows get, so it holds on every
// platform, the offscreen one included. Install it after the program has
// started: it must see a raise before what the program's own watches do
// about that raise.
//
// Under X (QT_QPA_PLATFORM=xcb, as tests/app/windowsinfront_e2e.sh runs the
// window tests under Xvfb with no window manager), serverStacking() reads the
// server's own order with xwininfo, and windowOnTopAt() asks the server which
// window is seen at a point.

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace plakato::testing {

class WindowStacking : public QObject {
 public:
  // The windows on screen already lie under every window shown or raised
  // from now on, in an order not known here.
  WindowStacking() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) order_.append(window);
    }
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~WindowStacking() override { QCoreApplication::instance()->removeEventFilter(this); }

  // The visible windows, the top one first.
  QList<QWidget*> topFirst() const {
    QList<QWidget*> windows;
    for (auto it = order_.crbegin(); it != order_.crend(); ++it) {
      if (*it && (*it)->isVisible()) windows << it->data();
    }
    return windows;
  }
  QWidget* top() const {
    const QList<QWidget*> windows = topFirst();
    return windows.isEmpty() ? nullptr : windows.first();
  }
  // True when upper lies over lower (both visible).
  bool isAbove(const QWidget* upper, const QWidget* lower) const {
    const QList<QWidget*> windows = topFirst();
    const qsizetype u = windows.indexOf(upper);
    const qsizetype l = windows.indexOf(lower);
    return u >= 0 && l >= 0 && u < l;
  }
  // Every show and raise of a window, in order, as "<object name or title>".
  QStringList log;

  // True when the windows are on an X server (the xcb platform).
  static bool onXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

  // The server's stacking order of the top-level windows, the top one first,
  // by xwininfo; nothing when not on an X server or xwininfo cannot tell.
  static std::optional<QList<WId>> serverStacking() {
    if (!onXServer()) return std::nullopt;
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(10000) || xwininfo.exitCode() != 0) return std::nullopt;
    QList<WId> ids;
    static const QRegularExpression child(QStringLiteral("^\\s+0x([0-9a-f]+) "));
    for (const QString& line : QString::fromLocal8Bit(xwininfo.readAllStandardOutput()).split(u'\n')) {
      const QRegularExpressionMatch m = child.match(line);
      if (m.hasMatch()) ids << WId(m.captured(1).toULongLong(nullptr, 16));
    }
    return ids;
  }
  // The window the server shows at the point (global coordinates); nothing
  // when not on an X server.
  static std::optional<QWindow*> windowOnTopAt(const QPoint& point) {
    if (!onXServer()) return std::nullopt;
    return QGuiApplication::topLevelAt(point);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ZOrderChange) return false;
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    order_.removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    if (type != QEvent::Hide) {
      order_.append(window);
      log << (window->objectName().isEmpty() ? window->windowTitle() : window->objectName()) +
                 (type == QEvent::Show ? QStringLiteral(" shown") : QStringLiteral(" raised"));
    }
    return false;
  }

 private:
  QList<QPointer<QWidget>> order_;  // the bottom one first
};

}  // namespace plakato::testing
