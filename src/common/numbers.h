#pragma once
// Numbers as the program writes them into scripts and labels, and the
// tolerant readings of number texts that the settings and replies use.

#include <QString>
#include <cstdint>
#include <optional>

namespace plakato {

// The one formatter for computed numbers: the shortest text that reads back as
// the same double, never an exponent, never "-0", whole numbers without a
// decimal point, "." as the decimal point whatever the locale.
// Infinities and NaN come out as "INF", "-INF" and "NAN": no plain decimal
// number, so nothing downstream mistakes them for one.
QString formatNumber(double value);

// The same for a single-precision result: the shortest text that reads back as
// the same float (the number fields compute in single precision).
QString formatSingle(float value);

// Decimal reading: leading blanks are skipped, then an optional sign, digits
// with an optional "." fraction and an optional exponent are read as far as
// they go; a text that begins with no number reads as 0. "12mm" is 12,
// ".5" is 0.5, "abc" and "" are 0.
double readNumber(const QString& text);

// Plain-number reading, for the lengths, scales and offsets a run hands to a
// script: blanks around the text are ignored, and what remains must be a
// decimal number and nothing else: an optional sign, digits with an optional
// "." fraction (".5" and "5." included). A unit ("12mm"), an expression
// ("100+200"), "INF", an exponent, another script's digits or an empty text
// read as nothing. Digits too many for a double read as infinity.
std::optional<double> readPlainNumber(const QString& text);

// Index reading: the number the text begins with (as readNumber reads it),
// truncated toward zero. Used for stored popup indexes and for replies that
// begin with a count ("16", "16 pages").
std::int64_t readInteger(const QString& text);

// a × b for counts of 0 or more, held at the largest 64-bit value when the
// product does not fit.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b);

// A run of decimal digits as the program's messages write numbers: from
// five digits on in threes ("60000" is "60,000", "1048576" is "1,048,576");
// four digits and fewer as they are ("2048").
QString groupedDigits(const QString& digits);

// A whole number in decimal as groupedDigits() writes its digits, with its
// sign: the one form of a count, a size or a page number in a message.
QString groupedNumber(qint64 value);

// A number's text as a message shows it: a plain decimal number (an
// optional "-", digits, an optional "." and digits, as formatNumber()
// writes one) with the digits of its whole part as groupedDigits() writes
// them ("600000.5" is "600,000.5"); any other text as it is.
QString groupedDecimal(const QString& number);

// True when the text is a plain decimal number: an optional "-", digits, and
// optionally "." followed by digits. No blanks, no exponent, no "+", nothing
// else. This is the only form a bare number may take inside a generated script.
bool isPlainDecimal(const QString& text);

// True when the text is a plain whole number: an optional "-" and digits.
bool isPlainInteger(const QString& text);

}  // namespace plakato
