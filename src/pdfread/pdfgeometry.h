#pragma once
// The numbers of PDF geometry as the export and the appearances it draws
// read and write them: rectangles, and reals in the text a rectangle array
// holds.

#include <qpdf/QPDFObjectHandle.hh>

#include <QRectF>
#include <optional>
#include <string>

namespace plakato {

// A PDF rectangle array as a normalised rectangle in points (x right, y up;
// QRectF's "top" is the smaller y). Nothing when it is not a rectangle.
std::optional<QRectF> pdfRectangle(QPDFObjectHandle array);
QPDFObjectHandle pdfRectangleArray(const QRectF& rect);
// A number as a rectangle array holds it: four decimals at most (or
// `decimals`), trailing zeros dropped (the text of qpdf's
// newReal(value, 4, true)).
std::string pdfRealText(double value, int decimals = 4);

}  // namespace plakato
