/*
 * Reads numbers from values and from number texts. parseNumberText accepts only a plain form and
 * prefers an integer, integralNumber accepts whole reals, and measurement uses parseNumberText to
 * read a length with an optional mm or pt suffix, converted between units.
 */
#include "standin/script/scriptvalue.h"

#include <cmath>

namespace plakato::standin::script {

using Type = Value::Type;

std::optional<Value> parseNumberText(QStringView text) {
  const QStringView s = text.trimmed();
  if (s.isEmpty() || s.size() > 400) return std::nullopt;
  qsizetype i = 0;
  if (s[i] == u'+' || s[i] == u'-') ++i;
  qsizetype digits = 0;
  bool integral = true;
  // isDigit alone also accepts the digits of other scripts; the check below 128 keeps the scan to
  // ASCII 0 to 9.
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
  if (i < s.size() && s[i] == u'.') {
    integral = false;
    ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    integral = false;
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    qsizetype exponent = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++exponent; }
    if (exponent == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  bool ok = false;
  if (integral) {
    // A whole text too large for qint64, such as one of 20 digits, fails here and is read as a
    // real below.
    const qint64 value = s.toLongLong(&ok);
    if (ok) return Value::makeInteger(value);
  }
  const double value = s.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return Value::makeReal(value);
}

std::optional<qint64> integralNumber(const Value& value) {
  if (value.type == Type::Integer) return value.integer;
  if (value.type == Type::Real && std::isfinite(value.real) && value.real == std::floor(value.real) &&
      std::fabs(value.real) < 9.0e18) {
    return qint64(value.real);
  }
  return std::nullopt;
}

std::optional<double> measurement(const Value& value, Unit defaultUnit, Unit wanted) {
  double amount;
  Unit unit = defaultUnit;
  if (value.isNumber()) {
    amount = value.number();
  } else if (value.type == Type::Text) {
    QStringView s = QStringView(value.text).trimmed();
    // The unit in any letter case: only "M" and "m" lower to "m", and so for
    // "p" and "t".
    const auto endsWithUnit = [&s](char16_t first, char16_t second) {
      const qsizetype n = s.size();
      return n >= 2 && (s[n - 2].unicode() | 0x20) == first && (s[n - 1].unicode() | 0x20) == second;
    };
    if (endsWithUnit(u'm', u'm')) {
      unit = Unit::Millimetre;
      s.chop(2);
    } else if (endsWithUnit(u'p', u't')) {
      unit = Unit::Point;
      s.chop(2);
    }
    const auto number = parseNumberText(s);
    if (!number) return std::nullopt;
    amount = number->number();
  } else {
    return std::nullopt;
  }
  // Worked: "10 pt" wanted in millimetres is chopped to "10 ", which parseNumberText trims, and
  // gives 10 × 25.4 / 72 ≈ 3.528.
  if (unit != wanted) amount = unit == Unit::Point ? amount * kMmPerPoint : amount / kMmPerPoint;
  if (!std::isfinite(amount)) return std::nullopt;
  return amount;
}

}  // namespace plakato::standin::script
