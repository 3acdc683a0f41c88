// The number fields of the real main window: what Return, Enter, Tab and
// leaving the field make of a typed text, the sheet size bounds on key
// confirmation only, which fields redraw the preview, and the two-up gap that
// evaluates every change of its text.

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/startup.h"
#include "mainwindow/mainwindow.h"
#include "support/deadlines.h"
#include "support/mainwindowcontrols.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::MainWindowControls;

class NumberFieldsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;
  MainWindowControls& c() { return made->controls; }
  QLineEdit* field(const QString& name) { return window->findChild<QLineEdit*>(name); }

 private slots:
  void initTestCase() { applyApplicationLook(); }
  void init() {
    made = std::make_unique<plakato::testing::WorkspaceWindow>();
    workspace = &made->workspace;
    window = &made->window;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window, plakato::testing::deadlineMs()));
    // Every field may take the focus in these tests.
    for (QLineEdit* f : c().centralWidget->findChildren<QLineEdit*>()) f->setEnabled(true);
  }
  void cleanup() { made.reset(); }

  // field; text typed; how it is confirmed ("Return", "Enter", "Tab",
  // "Backtab", "leave": focus to another control, "key:<c>": another key);
  // the field's text afterwards; how many redraws.
  void confirming_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("redraws");
    auto row = [](const char* tag, const char* name, const char* text, const char* confirm, const char* result,
                  int redraws) {
      QTest::newRow(tag) << QString::fromLatin1(name) << QString::fromUtf8(text) << QString::fromLatin1(confirm)
                         << QString::fromUtf8(result) << redraws;
    };
    // The sheet height and width: bounds on key confirmation only.
    row("height 6000 Return", "heightField", "6000", "Return", "5486.4", 1);
    row("height 100*60 Return", "heightField", "100*60", "Return", "5486.4", 1);
    row("height 30 Tab", "heightField", "30", "Tab", "40.4", 2);  // the key, then leaving
    row("height abc Enter", "heightField", "abc", "Enter", "40.4", 1);
    row("height 5486.4 stays", "heightField", "5486.4", "Return", "5486.4", 1);
    row("height 40.4 stays", "heightField", "40.4", "Return", "40.4", 1);
    row("height 297*2 Return", "heightField", "297*2", "Return", "594", 1);
    row("height 297*2 Backtab", "heightField", "297*2", "Backtab", "594", 2);
    row("height 6000 left", "heightField", "6000", "leave", "6000", 1);
    row("height 100*60 left", "heightField", "100*60", "leave", "6000", 1);
    row("height 30 left", "heightField", "30", "leave", "30", 1);
    row("height empty Return", "heightField", "", "Return", "", 0);
    row("height empty left", "heightField", "", "leave", "", 0);
    row("height other key", "heightField", "2*3", "key:4", "2*34", 0);
    row("height 3/0 Return", "heightField", "3/0", "Return", "5486.4", 1);
    row("height -3/0 Return", "heightField", "-3/0", "Return", "40.4", 1);
    row("height 0/0 Return", "heightField", "0/0", "Return", "40.4", 1);
    row("width 210-6 Return", "widthField", "210-6", "Return", "204", 1);
    row("width 10 Return", "widthField", "10", "Return", "40.4", 1);
    row("width 9000 Tab", "widthField", "9000", "Tab", "5486.4", 2);
    // The scales never redraw.
    row("scale W 50*2 Return", "scaleWidthField", "50*2", "Return", "100", 0);
    row("scale W 80+5 left", "scaleWidthField", "80+5", "leave", "85", 0);
    row("scale H 1/4 Enter", "scaleHeightField", "1/4", "Enter", "0.25", 0);
    row("scale H 6000 Return, no bounds", "scaleHeightField", "6000", "Return", "6000", 0);
    // The other fields evaluate and redraw, without bounds.
    row("offset vertical 1+1 Return", "offsetVerticalField", "1+1", "Return", "2", 1);
    row("offset horizontal -2*3 left", "offsetHorizontalField", "-2*3", "leave", "-6", 1);
    row("bleed 3+2 Return", "bleedField", "3+2", "Return", "5", 1);
    row("bleed 3/0 Return", "bleedField", "3/0", "Return", "INF", 1);
    row("bleed empty left redraws", "bleedField", "", "leave", "", 1);
    row("bleed empty Return", "bleedField", "", "Return", "", 0);
    row("contact rows 2+2 Return", "contactRowsField", "2+2", "Return", "4", 1);
    row("contact columns 1,500 Tab", "contactColumnsField", "1,500", "Tab", "1", 2);
    row("gutter 5/2 left", "gutterField", "5/2", "leave", "2.5", 1);
    row("gutter 2.5 left stays", "gutterField", "2.5", "leave", "2.5", 1);
    row("multi-up rows 007 Return stays", "multiUpRowsField", "007", "Return", "007", 1);
    row("multi-up columns 2*3 Enter", "multiUpColumnsField", "2*3", "Enter", "6", 1);
    row("multi-up columns empty left", "multiUpColumnsField", "", "leave", "", 0);
  }
  void confirming() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, confirm);
    QFETCH(QString, result);
    QFETCH(int, redraws);
    QLineEdit* f = field(name);
    QVERIFY(f);
    // The field's tab page is shown, so that it can hold the focus.
    for (QWidget* w = f; w; w = w->parentWidget()) {
      const int page = c().modeTabs->indexOf(w);
      if (page >= 0) c().modeTabs->setCurrentIndex(page);
    }
    f->setFocus(Qt::MouseFocusReason);
    QVERIFY(f->hasFocus());
    f->setText(text);
    const int before = window->previewRedrawRequests();
    if (confirm == QLatin1String("Return")) {
      QTest::keyClick(f, Qt::Key_Return);
    } else if (confirm == QLatin1String("Enter")) {
      QTest::keyClick(f, Qt::Key_Enter);
    } else if (confirm == QLatin1String("Tab")) {
      QTest::keyClick(f, Qt::Key_Tab);
      QVERIFY(!f->hasFocus());  // the key took its ordinary effect
    } else if (confirm == QLatin1String("Backtab")) {
      QTest::keyClick(f, Qt::Key_Backtab, Qt::ShiftModifier);
      QVERIFY(!f->hasFocus());
    } else if (confirm == QLatin1String("leave")) {
      c().runButton->setFocus(Qt::MouseFocusReason);
      QVERIFY(!f->hasFocus());
    } else if (confirm.startsWith(QLatin1String("key:"))) {
      QTest::keyClick(f, confirm.at(4).toLatin1());
    }
    QCOMPARE(f->text(), result);
    QCOMPARE(window->previewRedrawRequests() - before, redraws);
  }

  // A field keeps its expression while the focus stays in it: another window
  // coming to the front is no leaving.
  void anotherWindowDoesNotConfirm() {
    QLineEdit* f = c().gutterField;
    c().modeTabs->setCurrentIndex(1);
    f->setFocus(Qt::MouseFocusReason);
    f->setText(QStringLiteral("2*3"));
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, plakato::testing::deadlineMs()));
    QCOMPARE(f->text(), QStringLiteral("2*3"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window, plakato::testing::deadlineMs()));
    QVERIFY(f->hasFocus());
    c().runButton->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f->text(), QStringLiteral("6"));
  }

  // Typing into the two-up gap: every change is evaluated at once.
  void twoUpGapEvaluatesEveryChange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("redraws");
    QTest::newRow("10 then +") << "10+" << "10" << 3;
    QTest::newRow("10 then *") << "10*" << "0" << 3;
    QTest::newRow("a lone -") << "-" << "0" << 1;
    QTest::newRow("10 then /") << "10/" << "INF" << 3;
    QTest::newRow("2.5") << "2.5" << "2.5" << 3;
  }
  void twoUpGapEvaluatesEveryChange() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(int, redraws);
    QLineEdit* f = c().twoUpGapField;
    c().modeTabs->setCurrentIndex(3);
    f->setFocus(Qt::MouseFocusReason);
    f->clear();
    const int before = window->previewRedrawRequests();
    QTest::keyClicks(f, typed);
    QCOMPARE(f->text(), result);
    QCOMPARE(window->previewRedrawRequests() - before, redraws);
  }

  void twoUpGapEvaluatesPastedAndWrittenTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("pasted expression") << "297*2" << "594";
    QTest::newRow("plain number") << "5" << "5";
    QTest::newRow("negative number") << "-3" << "-3";
    QTest::newRow("division by zero") << "3/0" << "INF";
    QTest::newRow("negative division by zero") << "-10/0" << "-INF";
    QTest::newRow("no number") << "abc" << "abc";
  }
  void twoUpGapEvaluatesPastedAndWrittenTexts() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    QLineEdit* f = c().twoUpGapField;
    QSignalSpy changes(f, &QLineEdit::textChanged);
    const int before = window->previewRedrawRequests();
    f->setText(text);  // as a paste or a template load writes it
    QCOMPARE(f->text(), result);
    // One redraw; the result's own write is the only further change.
    QCOMPARE(window->previewRedrawRequests() - before, 1);
    QCOMPARE(changes.count(), text == result ? 1 : 2);
    f->setText(QString());
    QCOMPARE(window->previewRedrawRequests() - before, 1);  // emptied: nothing
  }

  void centreCutTogglesTheGapField() {
    c().twoUpGapField->setText(QStringLiteral("5"));
    const int before = window->previewRedrawRequests();
    c().centreCutCheck->click();
    QVERIFY(!c().twoUpGapField->isEnabled());
    QCOMPARE(c().twoUpGapField->text(), QStringLiteral("5"));
    c().centreCutCheck->click();
    QVERIFY(c().twoUpGapField->isEnabled());
    QCOMPARE(c().twoUpGapField->text(), QStringLiteral("5"));
    c().centreCutCheck->setChecked(true);  // a change by code acts the same
    QVERIFY(!c().twoUpGapField->isEnabled());
    QCOMPARE(window->previewRedrawRequests() - before, 3);
  }
};

QTEST_MAIN(NumberFieldsTest)
#include "tst_numberfields.moc"
