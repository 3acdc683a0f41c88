// The progress window: its design, the protocol as it shows in the window,
// and its paints: a step paints at once when a frame has passed since the
// last paint, steps in a tight loop paint once per frame, and the last step
// always shows at the end. The frames pass on a clock the test moves.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "engines/progress.h"
#include "engines/ui/progresswindow.h"
#include "support/deadlines.h"
#include "support/manualclock.h"

using plakato::Progress;
using plakato::ProgressWindow;
using plakato::testing::deadlineMs;
using plakato::testing::ManualClock;

namespace {

// Counts the paints of the count and the bar, and what the count showed at each.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(ProgressWindow& window) : window_(window) {
    window_.countLabel()->installEventFilter(this);
    window_.progressBar()->installEventFilter(this);
  }
  ~PaintCounter() override {
    window_.countLabel()->removeEventFilter(this);
    window_.progressBar()->removeEventFilter(this);
  }
  QStringList countPaints;  // the count's text at each of its paints
  int barPaints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (watched == window_.countLabel()) countPaints << window_.countLabel()->text();
    if (watched == window_.progressBar()) ++barPaints;
    return false;
  }

 private:
  ProgressWindow& window_;
};

// Shows the window on clock and lets it settle, so nothing is left waiting.
void showSettled(ProgressWindow& w, ManualClock& clock) {
  w.setClock(&clock);
  w.showProgress();
  QVERIFY(QTest::qWaitForWindowExposed(&w, deadlineMs()));
  QTest::qWait(2 * ProgressWindow::kFrameMs);
}

}  // namespace

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    ProgressWindow::shared().setClock(nullptr);
    ProgressWindow::shared().hideProgress();
  }

  void designAsBuilt() {
    ProgressWindow& w = ProgressWindow::shared();
    QCOMPARE(&ProgressWindow::shared(), &w);  // one window, made once
    QVERIFY(!w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Plakato"));
    QCOMPARE(w.size(), QSize(280, 60));
    QCOMPARE(w.minimumSize(), QSize(280, 60));
    QCOMPARE(w.maximumSize(), QSize(280, 60));
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.windowModality(), Qt::ApplicationModal);

    QCOMPARE(w.progressBar()->geometry(), QRect(20, 9, 240, 20));
    QCOMPARE(w.countLabel()->geometry(), QRect(20, 28, 118, 20));
    QCOMPARE(w.statusLabel()->geometry(), QRect(142, 28, 118, 20));
    QVERIFY(w.countLabel()->text().isEmpty());
    QVERIFY(w.countLabel()->alignment().testFlag(Qt::AlignRight));
    QCOMPARE(w.statusLabel()->text(), QStringLiteral("貼り込み作業中"));
    QVERIFY(w.statusLabel()->alignment().testFlag(Qt::AlignLeft));
    QCOMPARE(w.maximum(), 100);
    QCOMPARE(w.value(), 0.0);

    // Centred on the main screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(w.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(w.geometry().center().y() - area.center().y()) <= 1);
  }

  void resetShowsABusyBarAndAnEmptyLabel() {
    ProgressWindow& w = ProgressWindow::shared();
    w.showProgress();
    QVERIFY(w.isVisible());
    Progress progress(w);
    progress.begin(4);
    progress.step(2);
    progress.reset();
    QCOMPARE(w.maximum(), 0);
    QVERIFY(w.labelText().isEmpty());
    w.hideProgress();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.progressBar()->minimum(), 0);
    QCOMPARE(w.progressBar()->maximum(), 0);  // an empty range: the busy state
    QVERIFY(w.countLabel()->text().isEmpty());
  }

  void stepsShowTheCountAndKeepTheValueUnrounded() {
    ProgressWindow& w = ProgressWindow::shared();
    w.showProgress();
    Progress progress(w);
    progress.begin(3);
    QCOMPARE(w.labelText(), QStringLiteral("0 / 3"));
    QCOMPARE(w.maximum(), 100);
    QCOMPARE(w.value(), 0.0);
    const QStringList labels{"1 / 3", "2 / 3", "3 / 3"};
    for (int k = 1; k <= 3; ++k) {
      progress.step(k);
      QCOMPARE(w.labelText(), labels[k - 1]);
      QCOMPARE(w.value(), (100.0 / 3.0) * k);
    }
    // The bar itself shows the fraction: two thirds is two thirds of the range.
    progress.step(2);
    const QProgressBar* bar = w.progressBar();
    QTRY_COMPARE_WITH_TIMEOUT(bar->value() * 3 / 2, bar->maximum(), deadlineMs());
    progress.step(3);
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), deadlineMs());
  }

  void aStepAFrameAfterThePaintBeforePaintsAtOnce() {
    ProgressWindow& w = ProgressWindow::shared();
    ManualClock& clock = plakato::testing::lastingClock();
    showSettled(w, clock);
    PaintCounter counter(w);
    // A new label alone waits for a paint ...
    w.setLabel(QStringLiteral("1 / 2"));
    QVERIFY(counter.countPaints.isEmpty());
    // ... and steps as slow as a frame each are painted inside their call,
    // before any event is processed.
    Progress progress(w);
    progress.begin(3);
    for (int k = 1; k <= 3; ++k) {
      clock.advance(ProgressWindow::kFrameMs);  // a slow step, the event loop held
      progress.step(k);
    }
    QCOMPARE(counter.countPaints, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
    QCOMPARE(counter.barPaints, 3);
  }

  void stepsInATightLoopPaintAtMostOncePerFrame_data() {
    QTest::addColumn<bool>("runEnds");
    QTest::newRow("the run ends: the window goes") << true;
    QTest::newRow("the event loop gets a turn") << false;
  }

  void stepsInATightLoopPaintAtMostOncePerFrame() {
    QFETCH(bool, runEnds);
    ProgressWindow& w = ProgressWindow::shared();
    ManualClock& clock = plakato::testing::lastingClock();
    showSettled(w, clock);
    PaintCounter counter(w);
    constexpr int kTotal = 5000;
    Progress progress(w);
    progress.begin(kTotal);
    // A step every millisecond: sixteen steps to a frame.
    for (int k = 1; k <= kTotal; ++k) {
      clock.advance(1);
      progress.step(k);
    }
    // Every step is written as it comes ...
    QCOMPARE(w.labelText(), QStringLiteral("5000 / 5000"));
    QCOMPARE(w.value(), Progress::value(kTotal, kTotal));
    // ... but painted once per frame, far fewer times than the steps: the
    // step that ends each frame.
    const int frames = kTotal / ProgressWindow::kFrameMs;
    QCOMPARE(counter.countPaints.size(), frames);
    QCOMPARE(counter.barPaints, frames);
    QCOMPARE(counter.countPaints.first(), QStringLiteral("16 / 5000"));
    QCOMPARE(counter.countPaints.last(), QStringLiteral("%1 / 5000").arg(frames * ProgressWindow::kFrameMs));
    QVERIFY(counter.countPaints.size() * 10 < kTotal);

    // The last step shows at the end.
    if (runEnds) {
      w.hideProgress();
      QVERIFY(!counter.countPaints.isEmpty());
      QCOMPARE(counter.countPaints.last(), QStringLiteral("5000 / 5000"));
    } else {
      // Its frame comes while the event loop turns.
      clock.advance(ProgressWindow::kFrameMs);
      QTRY_VERIFY_WITH_TIMEOUT(counter.countPaints.last() == QLatin1String("5000 / 5000"), deadlineMs());
      QCOMPARE(counter.countPaints.size(), frames + 1);
    }
    QCOMPARE(w.countLabel()->text(), QStringLiteral("5000 / 5000"));
    QCOMPARE(w.progressBar()->value(), w.progressBar()->maximum());
  }
};

QTEST_MAIN(ProgressWindowTest)
#include "tst_progresswindow.moc"
