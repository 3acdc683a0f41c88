#pragma once
// A raster file placed through the stand-in's export and looked at pixel by
// pixel: the picture fills a frame (fit content to frame, so a picture of
// the wrong size shows its pixels in the wrong places), once over white
// paper and once over a black frame fill, so that both its colours and its
// transparency show; every pixel is compared with how it must look.

#include <gtest/gtest.h>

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
  QImage overBlack;  // page 2
  QColor black;      // the black frame fill as rendered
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

// How many pixels of the placed picture differ from `expected` (ARGB, not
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

// The image XObjects of a PDF that are pictures, not another's soft mask.
inline std::vector<QPDFObjectHandle> pictureImages(QPDF& pdf) {
  std::vector<QPDFObjectHandle> images = objectsWhere(pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Image"); });
  std::vector<QPDFObjGen> masks;
  for (QPDFObjectHandle image : images) {
    QPDFObjectHandle mask = image.getDict().getKey("/SMask");
    if (mask.isStream()) masks.push_back(mask.getObjGen());
  }
  std::erase_if(images, [&](QPDFObjectHandle image) {
    return std::find(masks.begin(), masks.end(), image.getObjGen()) != masks.end();
  });
  return images;
}

}  // namespace plakato::standin::exporttest
