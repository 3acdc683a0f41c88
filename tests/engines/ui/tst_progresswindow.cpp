// The progress window: its design, the protocol as it shows in the window,
// and the immediate repaint after every step.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "engines/progress.h"
#include "engines/ui/progresswindow.h"

using plakato::Progress;
using plakato::ProgressWindow;

namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { ProgressWindow::shared().hideProgress(); }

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
    QCOMPARE(w.progressBar()->minimum(), 0);
    QCOMPARE(w.progressBar()->maximum(), 0);  // an empty range: the busy state
    QVERIFY(w.labelText().isEmpty());
    w.hideProgress();
    QVERIFY(!w.isVisible());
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
    QCOMPARE(bar->value() * 3 / 2, bar->maximum());
    progress.step(3);
    QCOMPARE(bar->value(), bar->maximum());
  }

  void everyStepRepaintsAtOnce() {
    ProgressWindow& w = ProgressWindow::shared();
    w.showProgress();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();  // nothing left waiting
    PaintCounter counter;
    w.countLabel()->installEventFilter(&counter);
    // A new label alone waits for the event loop ...
    w.setLabel(QStringLiteral("1 / 2"));
    QCOMPARE(counter.paints, 0);
    // ... the repaint paints it inside the call, before any event is processed.
    w.repaintNow();
    QVERIFY(counter.paints > 0);
    // And every step ends with that repaint.
    Progress progress(w);
    progress.begin(2);
    const int beforeStep = counter.paints;
    progress.step(2);
    QVERIFY(counter.paints > beforeStep);
    QCOMPARE(w.countLabel()->text(), QStringLiteral("2 / 2"));
    w.countLabel()->removeEventFilter(&counter);
  }
};

QTEST_MAIN(ProgressWindowTest)
#include "tst_progresswindow.moc"
