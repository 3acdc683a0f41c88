// Application-modal windows stand in front of every other window of the
// program: a window that raises itself or is shown while a message box is up
// goes under it again, the newest modal window on top and active; popups and
// windows raised with no modal window up are left where they are.
//
// Runs on the offscreen platform (the stacking as an X server without a
// window manager keeps it, from the windows' own events) and, through
// tests/app/windowsinfront_e2e.sh, on Xvfb with no window manager, where the
// server's own order is checked too.

#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "common/ui/modalwindows.h"
#include "support/deadlines.h"
#include "support/windowstacking.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// A plain window covering the screen, named for the stacking log.
std::unique_ptr<QWidget> screenWindow(const QString& name) {
  auto window = std::make_unique<QWidget>();
  window->setObjectName(name);
  window->setWindowTitle(name);
  window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 0, -40, -40));
  return window;
}

// An application-modal message box over parent, named.
QMessageBox* messageBox(QWidget* parent, const QString& name) {
  auto* box = new QMessageBox(parent);
  box->setObjectName(name);
  box->setWindowTitle(name);
  box->setText(name);
  box->setWindowModality(Qt::ApplicationModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

// Lets the program and the window system take their turns (queued raises,
// maps, focus).
void settle() {
  for (int i = 0; i < 5; ++i) QTest::qWait(40);
}

// What the server shows, where it can tell: front lies above each of below,
// and (unless another lies over it there) the window seen at its centre is
// front. Empty when so (or not on an X server), else what is wrong.
QString serverStackingFault(QWidget* front, const QList<QWidget*>& below, bool seenInItsMiddle = true) {
  const std::optional<QList<WId>> server = WindowStacking::serverStacking();
  if (!server) return QString();
  const qsizetype at = server->indexOf(front->winId());
  if (at < 0) return front->objectName() + QStringLiteral(" is not on the server");
  for (QWidget* window : below) {
    if (server->indexOf(window->winId()) <= at) {
      return front->objectName() + QStringLiteral(" is not above ") + window->objectName();
    }
  }
  if (!seenInItsMiddle) return QString();
  const std::optional<QWindow*> seen = WindowStacking::windowOnTopAt(front->frameGeometry().center());
  if (!seen || *seen != front->windowHandle()) {
    return QStringLiteral("another window is seen in the middle of ") + front->objectName();
  }
  return QString();
}

}  // namespace

class ModalWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { keepModalWindowsInFront(); }

  // A message box is up over a progress-like application-modal tool window;
  // another window raises itself and activates (as the stand-in's document
  // window does when a script brings it forward), and one is shown for the
  // first time: the box stays on top and active, the tool window under it,
  // both over the windows that came forward.
  void aWindowThatComesForwardGoesUnderTheModalWindows() {
    const auto main = screenWindow(QStringLiteral("main"));
    const auto document = screenWindow(QStringLiteral("document"));
    const auto late = screenWindow(QStringLiteral("late"));
    main->show();
    document->show();
    QVERIFY(QTest::qWaitForWindowExposed(document.get(), plakato::testing::deadlineMs()));
    QWidget progress(nullptr, Qt::Tool);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.resize(280, 60);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress, plakato::testing::deadlineMs()));
    WindowStacking stacking;

    QPointer<QMessageBox> box = messageBox(&progress, QStringLiteral("box"));
    QStringList faults;
    bool checked = false;
    QTimer::singleShot(0, [&] {
      settle();
      document->raise();
      document->activateWindow();
      late->show();
      settle();
      // On a busy machine the window system may be later still.
      waitUntil(  // else the faults below say what is wrong
          [&] {
            return stacking.top() == box.data() && stacking.isAbove(&progress, document.get()) &&
                   stacking.isAbove(&progress, late.get()) && QApplication::activeWindow() == box.data() &&
                   serverStackingFault(box, {&progress, document.get(), late.get(), main.get()}).isEmpty() &&
                   serverStackingFault(&progress, {document.get(), late.get(), main.get()}, false).isEmpty();
          });
      if (stacking.top() != box.data()) faults << QStringLiteral("the box is not on top: ") + stacking.log.join(", ");
      if (!stacking.isAbove(&progress, document.get()) || !stacking.isAbove(&progress, late.get())) {
        faults << QStringLiteral("the progress window is not over the others");
      }
      if (QApplication::activeWindow() != box.data()) faults << QStringLiteral("the box is not active");
      faults << serverStackingFault(box, {&progress, document.get(), late.get(), main.get()})
             // The box lies over the middle of the progress window.
             << serverStackingFault(&progress, {document.get(), late.get(), main.get()}, false);
      checked = true;
      box->done(0);
    });
    box->exec();
    QVERIFY(checked);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // The document window did come forward, and the late window was shown,
    // while the box was up.
    QVERIFY(stacking.log.contains(QStringLiteral("document raised")));
    QVERIFY(stacking.log.contains(QStringLiteral("late shown")));
  }

  // A menu opened over a message box stays over it.
  void aPopupStaysOverTheModalWindow() {
    const auto main = screenWindow(QStringLiteral("main"));
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get(), plakato::testing::deadlineMs()));
    WindowStacking stacking;
    QPointer<QMessageBox> box = messageBox(main.get(), QStringLiteral("box"));
    QString fault;
    QWidget* top = nullptr;
    bool checked = false;
    QTimer::singleShot(0, [&] {
      settle();
      QMenu menu(box);
      menu.setObjectName(QStringLiteral("menu"));
      menu.addAction(QStringLiteral("item"));
      menu.popup(box->geometry().center());
      settle();
      waitUntil([&] { return stacking.top() == &menu && serverStackingFault(&menu, {box.data()}).isEmpty(); });
      top = stacking.top();
      fault = serverStackingFault(&menu, {box.data()});
      if (top != &menu) fault += QStringLiteral(" the menu is not on top");
      menu.close();
      checked = true;
      box->done(0);
    });
    box->exec();
    QVERIFY(checked);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  // With no modal window up, a window that raises itself comes to the top
  // and stays there.
  void withoutAModalWindowARaiseIsLeftAlone() {
    const auto main = screenWindow(QStringLiteral("main"));
    const auto document = screenWindow(QStringLiteral("document"));
    main->show();
    document->show();
    QVERIFY(QTest::qWaitForWindowExposed(document.get(), plakato::testing::deadlineMs()));
    WindowStacking stacking;
    main->raise();
    settle();
    waitUntil([&] { return serverStackingFault(main.get(), {document.get()}).isEmpty(); });
    QCOMPARE(stacking.top(), main.get());
    QCOMPARE(stacking.log, QStringList{QStringLiteral("main raised")});
    const QString fault = serverStackingFault(main.get(), {document.get()});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }
};

QTEST_MAIN(ModalWindowsTest)
#include "tst_modalwindows.moc"
