#pragma once
// The arithmetic of the main window's number fields. The operator may type a
// short expression instead of a number (297*2, 210-6); confirming the field
// replaces the text by its value. The two-up gap field takes the value of
// every text it is given. No widget is touched here.

#include <QString>

namespace plakato {

// The bounds of the sheet height and width fields, in millimetres, applied
// when the operator confirms one of them by key.
inline constexpr double kSheetSizeMinimumMm = 40.4;
inline constexpr double kSheetSizeMaximumMm = 5486.4;

// Evaluates an expression of a number field and returns the field's new text.
//
// A text without any of the separators "+", "-", "*", "/" and "," comes back
// unchanged ("007", "7.50" and "abc" alike). Otherwise the operands between
// the separators are read with readNumber (an empty operand, or one holding
// no number, reads as 0) and combined strictly from left to right, without
// precedence: "+", "-", "*" and "/" add, subtract, multiply and divide, and
// "," drops the operand behind it. The accumulator is single precision: the
// first operand and every step's result, computed in double precision, are
// rounded to the nearest float. The result is written with formatSingle, so a
// division by zero gives "INF", "-INF" or "NAN", never a plain number.
QString evaluateFieldExpression(const QString& text);

// The two-up gap's text after a change: the value of every text the field is
// given (typed, pasted or loaded from a template) as evaluateFieldExpression
// gives it; an empty text stays empty.
QString settledTwoUpGap(const QString& text);

// Reads a sheet size field's text for its bounds: "INF" (and "+INF") as plus
// infinity, "-INF" as minus infinity, letter case ignored; everything else as
// readNumber reads it (so "NAN" and a text without a number read as 0).
double readSheetSizeForBounds(const QString& text);

// The sheet size field's text after its bounds: "5486.4" for a value above
// the maximum, otherwise "40.4" for one below the minimum, otherwise the text
// unchanged. Both limits themselves stay as typed.
QString boundSheetSize(const QString& text);

}  // namespace plakato
