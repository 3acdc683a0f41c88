/*
 * Checks that numbers and rectangles written for PDF objects match the PDF library's own
 * four-decimal reals, and that a rectangle array reads back as its rectangle.
 */
#include "pdfread/pdfgeometry.h"

#include <gtest/gtest.h>
#include <qpdf/QPDFObjectHandle.hh>

#include <QPointF>
#include <QRectF>

using namespace plakato;

TEST(PdfRealText, WritesNumbersAsQpdfsOwnFourDecimalRealsDo) {
  // Rounding at its edges: negative zero, ties at the fifth decimal, values that round to zero,
  // large magnitudes and sums with binary error.
  const double values[] = {0,        -0.0,      1,        -1,         612.28346456692918, 858.8976377952755,
                           8.50394, 8.503949,  0.00004,  -0.00004,   0.00005,           -0.00005,
                           0.00015, 2.5,       100,      -100.1,     1e-9,              123456789.123456,
                           1e15,    -7.77777,  0.1 + 0.2, 595.27559055118104, 1.00005, 1.99995};
  for (double v : values) {
    EXPECT_EQ(pdfRealText(v), QPDFObjectHandle::newReal(v, 4, true).unparse()) << v;
  }
}

TEST(PdfRectangleArray, HoldsTheEdgesLeftBottomRightTop) {
  QPDFObjectHandle array = pdfRectangleArray(QRectF(QPointF(-8.5, 2), QPointF(603.779527559, 850.25)));
  EXPECT_EQ(array.unparse(), "[ -8.5 2 603.7795 850.25 ]");
  // Reading back gives the rounded edges, 603.779527559 becoming 603.7795.
  EXPECT_EQ(pdfRectangle(array), QRectF(QPointF(-8.5, 2), QPointF(603.7795, 850.25)));
}
