#pragma once
// A raster file placed through the stand-in's export and looked at as a
// person would, in one of two ways:
// - filling a frame (fit content to frame, so a picture of the wrong size
//   shows its pixels in the wrong places), once over white paper and once
//   over a black frame fill, so that both its colours and its transparency
//   show; every pixel is compared with how it must look (mismatchedPixels);
// - alone on a page at its natural size, its resolution's, so that its size
//   shows too; the part of the page where it must lie is compared cell by
//   cell with a picture of the same size (renderedPicture, expectSameLook).
// Either way the picture's top-left corner lies kPictureMargin from the
// page's, and the pages are rendered at kPictureDpi.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "standin/export/exportdocuments.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"

namespace plakato::standin::exporttest {

constexpr double kPictureDpi = 150;
constexpr double kPictureMargin = 10;  // mm around the frame

struct PlacedPicture {
  bool exported = false;
  QString error;    // the export's reason when it failed
  QString pdf;
  QImage overWhite;  // page 1, rendered at kPictureDpi
  QImage overBlack;  // page 2 (filling only)
  QColor black;      // the black frame fill as rendered (filling only)
  double mmPerPixel = 1;
};

// Places `file` so that each of its pixels (pixels.width() x pixels.height()
// as it must be) takes mmPerPixel; writes the PDF at `pdf`.
inline PlacedPicture placeFilling(const QString& file, const QSize& pixels, const QString& pdf,
                                  double mmPerPixel = 1) {
  const double w = pixels.width() * mmPerPixel, h = pixels.height() * mmPerPixel;
  Document document = pagesDocument(2, w + 2 * kPictureMargin, h + 2 * kPictureMargin, 0);
  const Bounds frame = edges(kPictureMargin, kPictureMargin, kPictureMargin + w, kPictureMargin + h);
  document.editSpreads()[0].frames.append(graphicFrame(1, frame, file, 1, PdfCrop::Pdf, {fitContentToFrame()}));
  Frame blackBehind = graphicFrame(2, frame, file, 1, PdfCrop::Pdf, {fitContentToFrame()});
  blackBehind.fillSwatch = QStringLiteral("Black");
  document.editSpreads()[1].frames.append(blackBehind);
  Frame blackSample;  // the fill alone, to learn how black renders
  blackSample.id = 3;
  blackSample.bounds = edges(1, 1, kPictureMargin - 1, kPictureMargin - 1);
  blackSample.fillSwatch = QStringLiteral("Black");
  document.editSpreads()[1].frames.append(blackSample);

  PlacedPicture placed;
  placed.pdf = pdf;
  placed.mmPerPixel = mmPerPixel;
  placed.exported = exportDocument(document, pdf, kPresetHighQuality, &placed.error);
  if (!placed.exported) return placed;
  placed.overWhite = plakato::testing::renderPdfPage(pdf, 1, kPictureDpi);
  placed.overBlack = plakato::testing::renderPdfPage(pdf, 2, kPictureDpi);
  placed.black = colourAtMm(placed.overBlack, kPictureMargin / 2, kPictureMargin / 2, kPictureDpi);
  return placed;
}

// Places `file` alone on a 300 x 300 mm page, in a frame from
// (kPictureMargin, kPictureMargin) to (290, 290) mm, at its natural size;
// writes the PDF at `pdf` and renders the page (overWhite).
inline PlacedPicture placeAtNaturalSize(const QString& file, const QString& pdf) {
  Document document = pagesDocument(1, 300, 300, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(kPictureMargin, kPictureMargin, 290, 290), file, 1));
  PlacedPicture placed;
  placed.pdf = pdf;
  placed.exported = exportDocument(document, pdf, kPresetHighQuality, &placed.error);
  if (placed.exported) placed.overWhite = plakato::testing::renderPdfPage(pdf, 1, kPictureDpi);
  return placed;
}

// How many pixels of the filling picture differ from `expected` (ARGB, not
// premultiplied) by more than `tolerance` in a channel, over white or over
// black; *firstFew describes the first of them.
inline int mismatchedPixels(const PlacedPicture& placed, const QImage& expectedPicture, int tolerance,
                            std::string* firstFew) {
  const QImage expected = expectedPicture.convertToFormat(QImage::Format_ARGB32);
  int mismatches = 0;
  const auto over = [](int colour, int alpha, int below) {
    return int(std::lround((colour * alpha + below * (255 - alpha)) / 255.0));
  };
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb e = expected.pixel(x, y);
      const QPoint at = plakato::testing::mmToPixel(kPictureMargin + (x + 0.5) * placed.mmPerPixel,
                                                    kPictureMargin + (y + 0.5) * placed.mmPerPixel, kPictureDpi);
      const QColor white(over(qRed(e), qAlpha(e), 255), over(qGreen(e), qAlpha(e), 255),
                         over(qBlue(e), qAlpha(e), 255));
      const QColor black(over(qRed(e), qAlpha(e), placed.black.red()),
                         over(qGreen(e), qAlpha(e), placed.black.green()),
                         over(qBlue(e), qAlpha(e), placed.black.blue()));
      const QColor seenWhite = placed.overWhite.pixelColor(at), seenBlack = placed.overBlack.pixelColor(at);
      if (!plakato::testing::coloursClose(seenWhite, white, tolerance) ||
          !plakato::testing::coloursClose(seenBlack, black, tolerance)) {
        if (++mismatches <= 5 && firstFew) {
          *firstFew += "pixel " + std::to_string(x) + "," + std::to_string(y) + ": over white " +
                       plakato::testing::describeColour(seenWhite) + " instead of " +
                       plakato::testing::describeColour(white) + ", over black " +
                       plakato::testing::describeColour(seenBlack) + " instead of " +
                       plakato::testing::describeColour(black) + "\n";
        }
      }
    }
  }
  return mismatches;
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

// The picture placed at its natural size as rendered: the part of the page
// where a picture of `pixels` at `dpi` lies, scaled to its own pixel size.
inline QImage renderedPicture(const QImage& page, QSize pixels, double dpi) {
  const double scale = kPictureDpi / dpi;
  const QPoint origin = plakato::testing::mmToPixel(kPictureMargin, kPictureMargin, kPictureDpi);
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

// The image XObjects of a PDF that are pictures, not another's soft mask.
inline std::vector<QPDFObjectHandle> pictureImages(QPDF& pdf) {
  std::vector<QPDFObjectHandle> images = objectsWhere(pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Image"); });
  std::vector<QPDFObjGen> masks;
  for (QPDFObjectHandle image : images) {
    QPDFObjectHandle mask = image.getDict().getKey("/SMask");
    if (mask.isStream()) masks.push_back(mask.getObjGen());
  }
  // (not std::erase_if: the files that include qpdf are C++17 with clang 14, cmake/qpdfheaders.cmake)
  images.erase(std::remove_if(images.begin(), images.end(),
                              [&](QPDFObjectHandle image) {
                                return std::find(masks.begin(), masks.end(), image.getObjGen()) != masks.end();
                              }),
               images.end());
  return images;
}

// An image XObject's colour space: its name, or the family of an array
// such as /ICCBased.
inline std::string colourSpaceOf(QPDFObjectHandle image) {
  QPDFObjectHandle space = image.getDict().getKey("/ColorSpace");
  if (space.isName()) return space.getName();
  if (space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName()) {
    return space.getArrayItem(0).getName();
  }
  return {};
}

// The colour space of the one placed picture in the PDF at `path`; empty
// when the file does not hold exactly one picture.
inline std::string placedColourSpace(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  const std::vector<QPDFObjectHandle> images = pictureImages(pdf);
  return images.size() == 1 ? colourSpaceOf(images[0]) : std::string();
}

}  // namespace plakato::standin::exporttest
