#pragma once
// One raster file placed alone on a page at its natural size, exported and
// rendered, and ways to compare what shows with a reference picture cell by
// cell, as a person comparing the two would.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "standin/export/exportdocuments.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"

namespace plakato::standin::exporttest {

// Where the picture's top-left corner lies on the page, in mm, and the
// resolution the page is rendered at.
constexpr double kPictureLeftMm = 10, kPictureTopMm = 10;
constexpr double kPictureRenderDpi = 150;

struct PlacedPicture {
  bool exported = false;
  QString error;     // the export's error text when it failed
  QString pdf;       // the exported file
  QImage page;       // the page rendered at kPictureRenderDpi
};

// Places `file` alone on a 300 x 300 mm page at its natural size, exports it
// to `pdf` with the high quality preset and renders the page.
inline PlacedPicture placePicture(const QString& file, const QString& pdf) {
  Document document = pagesDocument(1, 300, 300, 0);
  document.spreads[0].frames.append(
      graphicFrame(1, edges(kPictureLeftMm, kPictureTopMm, 290, 290), file, 1));
  PlacedPicture placed;
  placed.pdf = pdf;
  placed.exported = exportDocument(document, pdf, kPresetHighQuality, &placed.error);
  if (placed.exported) placed.page = plakato::testing::renderPdfPage(pdf, 1, kPictureRenderDpi);
  return placed;
}

// The colour space of the placed image (its name, or the family of an array
// such as /ICCBased); its soft mask, if any, is not counted. Empty when the
// file does not hold exactly one such image.
inline std::string placedColourSpace(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  const auto isImage = [](QPDFObjectHandle o) {
    return o.isStream() && o.getDict().getKey("/Subtype").isName() &&
           o.getDict().getKey("/Subtype").getName() == "/Image";
  };
  std::vector<QPDFObjectHandle> images =
      objectsWhere(pdf, [&](QPDFObjectHandle o) { return isImage(o) && o.getDict().hasKey("/SMask"); });
  if (images.empty()) images = objectsWhere(pdf, isImage);
  if (images.size() != 1) return {};
  QPDFObjectHandle space = images[0].getDict().getKey("/ColorSpace");
  if (space.isName()) return space.getName();
  if (space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName()) {
    return space.getArrayItem(0).getName();
  }
  return {};
}

// The mean colour of a rectangle of an image (pixels).
inline QColor meanColour(const QImage& image, const QRect& area) {
  const QRect r = area.intersected(image.rect());
  if (r.isEmpty()) return {};
  double sum[3] = {0, 0, 0};
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
    }
  }
  const double n = double(r.width()) * r.height();
  return QColor(int(std::lround(sum[0] / n)), int(std::lround(sum[1] / n)), int(std::lround(sum[2] / n)));
}

// The picture as rendered: the part of the page where a picture of
// `pixels` at `dpi` lies, scaled to its own pixel size.
inline QImage renderedPicture(const QImage& page, QSize pixels, double dpi) {
  const double scale = kPictureRenderDpi / dpi;
  const QPoint origin = plakato::testing::mmToPixel(kPictureLeftMm, kPictureTopMm, kPictureRenderDpi);
  const QRect area(origin, QSize(int(std::lround(pixels.width() * scale)), int(std::lround(pixels.height() * scale))));
  return page.copy(area).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Compares two pictures of the same size cell by cell (cells x cells mean
// colours, each cell's edge pixels left out): every cell within `tolerance`
// of each channel. Failures name the cell.
inline void expectSameLook(const QImage& seen, const QImage& expected, int cells, int tolerance) {
  ASSERT_EQ(seen.size(), expected.size());
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      const int x0 = column * expected.width() / cells, x1 = (column + 1) * expected.width() / cells;
      const int y0 = row * expected.height() / cells, y1 = (row + 1) * expected.height() / cells;
      const QRect cell = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).adjusted(1, 1, -1, -1);
      const QColor a = meanColour(seen, cell), b = meanColour(expected, cell);
      EXPECT_TRUE(plakato::testing::coloursClose(a, b, tolerance))
          << "cell " << column << "," << row << ": " << plakato::testing::describeColour(a) << " instead of "
          << plakato::testing::describeColour(b);
    }
  }
}

}  // namespace plakato::standin::exporttest
