/*
 * Evaluates the number fields' short expressions and applies the sheet size bounds, returning the
 * field's new text. evaluateFieldExpression splits the text at its separators and folds the
 * operands strictly left to right.
 */
#include "common/fieldarithmetic.h"

#include <QStringList>
#include <limits>

#include "common/numbers.h"

namespace plakato {

namespace {

bool isSeparator(QChar c) {
  return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u',';
}

}  // namespace

QString evaluateFieldExpression(const QString& text) {
  // The separators in the order they stand; the operands between them.
  QString operators;
  QStringList operands;
  qsizetype start = 0;
  // Each separator closes the operand before it, so "-5" gives an empty first operand that reads
  // as 0, and evaluates as 0 - 5.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isSeparator(text[i])) continue;
    operators += text[i];
    operands << text.mid(start, i - start);
    start = i + 1;
  }
  // A text with no separator returns untouched, spaces included.
  if (operators.isEmpty()) return text;
  operands << text.mid(start);

  // Worked example: "1,5+2" gives operators ",+" and operands 1, 5, 2; the comma skips 5, so the
  // result is 1 + 2 = 3.
  float accumulator = static_cast<float>(readNumber(operands[0]));
  for (qsizetype k = 0; k < operators.size(); ++k) {
    const double x = readNumber(operands[k + 1]);
    const double a = accumulator;
    switch (operators[k].unicode()) {
      case u'+':
        accumulator = static_cast<float>(a + x);
        break;
      case u'-':
        accumulator = static_cast<float>(a - x);
        break;
      case u'*':
        accumulator = static_cast<float>(a * x);
        break;
      case u'/':
        accumulator = static_cast<float>(a / x);
        break;
      default:  // ",": the operand behind it is dropped
        break;
    }
  }
  return formatSingle(accumulator);
}

QString settledTwoUpGap(const QString& text) {
  return text.isEmpty() ? text : evaluateFieldExpression(text);
}

double readSheetSizeForBounds(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0 ||
      t.compare(QLatin1String("+INF"), Qt::CaseInsensitive) == 0) {
    return std::numeric_limits<double>::infinity();
  }
  if (t.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) {
    return -std::numeric_limits<double>::infinity();
  }
  return readNumber(text);
}

QString boundSheetSize(const QString& text) {
  const double value = readSheetSizeForBounds(text);
  // "INF" gives "5486.4"; "-INF" or a text reading 0 gives "40.4". A value exactly at a limit
  // keeps the operator's own spelling.
  if (value > kSheetSizeMaximumMm) return formatNumber(kSheetSizeMaximumMm);
  if (value < kSheetSizeMinimumMm) return formatNumber(kSheetSizeMinimumMm);
  return text;
}

}  // namespace plakato
