// The number fields' arithmetic: the expression evaluator and the bounds of
// the sheet size fields, as tables of what a field holds and what it becomes.

#include <QtTest>

#include "common/fieldarithmetic.h"

using namespace plakato;

class FieldArithmeticTest : public QObject {
  Q_OBJECT

 private slots:
  void evaluation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    auto row = [](const char* text, const char* result) {
      QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(result);
    };
    // Left to right, no precedence.
    row("10+5*2", "30");
    row("2*3-1", "5");
    row("-2*3", "-6");
    // A leading separator works on an empty operand, which is 0.
    row("-3", "-3");
    row("+5", "5");
    row("5+", "5");
    row("5*-3", "-3");
    row("*7", "0");
    row("-", "0");
    // The comma separates and drops the operand behind it.
    row("1,500", "1");
    row("1,500+2", "3");
    // Texts without a separator come back as they are.
    row("abc", "abc");
    row("007", "007");
    row("7.50", "7.50");
    row("", "");
    row(" 12 ", " 12 ");
    // Operands without a number read as 0; a number followed by other
    // characters, or with blanks around it, reads as that number.
    row("abc+1", "1");
    row("7.50+0", "7.5");
    row("12mm+1", "13");
    row(" 5 + 2 ", "7");
    row("1/4", "0.25");
    row("297*2", "594");
    row("210-6", "204");
    row("10+5.5", "15.5");
    row("17", "17");
    row("12.5+0", "12.5");
    // Single precision: every step is rounded to the nearest float.
    row("1/3", "0.33333334");
    row("0.1+0.2", "0.3");
    row("16777216+1", "16777216");
    row("16777216+2", "16777218");
    row("2/3*3", "2");
    // Division by zero leaves no plain number.
    row("3/0", "INF");
    row("-3/0", "-INF");
    row("0/0", "NAN");
    row("10/", "INF");
    row("3/0*0", "NAN");
    row("1/0+5", "INF");
  }
  void evaluation() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(evaluateFieldExpression(text), result);
  }

  // A result evaluated again stays as it is: the gap field, which evaluates
  // every change of its text, settles after one write.
  void resultsAreStable_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"10+5*2", "-2*3", "1/3", "0.1+0.2", "-0.1+0", "3/0", "0/0", "1e20*1e10", "-7.25+0"}) {
      QTest::newRow(text) << QString::fromLatin1(text);
    }
  }
  void resultsAreStable() {
    QFETCH(QString, text);
    const QString once = evaluateFieldExpression(text);
    const QString twice = evaluateFieldExpression(once);
    const QString thrice = evaluateFieldExpression(twice);
    QCOMPARE(thrice, twice);
  }

  void sheetSizeBounds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bounded");
    auto row = [](const char* text, const char* bounded) {
      QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(bounded);
    };
    row("6000", "5486.4");
    row("5486.41", "5486.4");
    row("5486.4", "5486.4");
    row("5486.40", "5486.40");
    row("297", "297");
    row("40.4", "40.4");
    row("40.39", "40.4");
    row("30", "40.4");
    row("-100", "40.4");
    row("abc", "40.4");
    row("0", "40.4");
    // What a division by zero writes lands on a bound.
    row("INF", "5486.4");
    row("inf", "5486.4");
    row("-INF", "40.4");
    row("NAN", "40.4");
  }
  void sheetSizeBounds() {
    QFETCH(QString, text);
    QFETCH(QString, bounded);
    QCOMPARE(boundSheetSize(text), bounded);
  }

  void boundsReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("INF") << "INF" << inf;
    QTest::newRow("+INF") << "+INF" << inf;
    QTest::newRow("Inf") << "Inf" << inf;
    QTest::newRow("-INF") << "-INF" << -inf;
    QTest::newRow("NAN") << "NAN" << 0.0;
    QTest::newRow("number") << "594" << 594.0;
    QTest::newRow("number and unit") << "12mm" << 12.0;
    QTest::newRow("INFO") << "INFO" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
  }
  void boundsReading() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(readSheetSizeForBounds(text), value);
  }
};

QTEST_MAIN(FieldArithmeticTest)
#include "tst_fieldarithmetic.moc"
