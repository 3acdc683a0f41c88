// Real EPS files written by other programs (tests/fixtures/image-corpus)
// placed at 100 % and exported: the placed picture's extent, read from the
// form's BBox and the matrix that draws it, is the file's bounding box at the
// frame's corner, and what the rendered page paints lies within it.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QImage>
#include <QRegularExpression>
#include <QTransform>

#include "standin/export/epsboxes.h"
#include "standin/export/exportdocuments.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::kPointsPerMm;

namespace {

constexpr double kPageMm = 300;
constexpr double kFrameMm = 10;  // the frame's top-left corner, from the page's
constexpr double kDpi = 50;

QString corpusFile(const char* name) {
  return QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus/") + QString::fromLatin1(name);
}

// Where the one placed form lies on the first page, in points: its BBox
// through the matrix set just before it is drawn.
QRectF placedFormExtent(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  if (pages.empty()) return {};
  QPDFObjectHandle page = pages.front().getObjectHandle();
  const std::shared_ptr<Buffer> data = page.getKey("/Contents").getStreamData();
  const QString content = QString::fromLatin1(reinterpret_cast<const char*>(data->getBuffer()),
                                              qsizetype(data->getSize()));
  static const QRegularExpression drawn(
      QStringLiteral(R"(([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+cm\s*(/\S+)\s+Do)"));
  const QRegularExpressionMatch match = drawn.match(content);
  if (!match.hasMatch()) return {};
  const QTransform matrix(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                          match.captured(4).toDouble(), match.captured(5).toDouble(), match.captured(6).toDouble());
  QPDFObjectHandle form =
      page.getKey("/Resources").getKey("/XObject").getKey(match.captured(7).toStdString());
  if (!form.isStream() || !form.getDict().getKey("/BBox").isRectangle()) return {};
  const QPDFObjectHandle::Rectangle box = form.getDict().getKey("/BBox").getArrayAsRectangle();
  return matrix.mapRect(QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)));
}

// The extent of what is painted (not white) on a rendered page, in points
// from the page's lower-left corner.
QRectF paintedExtentPoints(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 200) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  const double pt = 72 / kDpi;
  const double height = image.height() * pt;
  return QRectF(QPointF(left * pt, height - (bottom + 1) * pt), QPointF((right + 1) * pt, height - top * pt));
}

}  // namespace

TEST(EpsCorpus, EachFileIsPlacedAtItsBoundingBox) {
  const struct {
    const char* file;
    EpsBox box;
  } cases[] = {
      {"zero_bb_eof_before_boundingbox.eps", {0, 0, 460, 352}},
      {"reqd_showpage.eps", {0, 0, 553, 475}},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Document document = pagesDocument(1, kPageMm, kPageMm, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(kFrameMm, kFrameMm, kPageMm, kPageMm), corpusFile(c.file), 1));
    const QString pdf = dir.path(QStringLiteral("placed.pdf"));
    QString error;
    ASSERT_TRUE(exportDocument(document, pdf, kPresetHighQuality, &error)) << error.toStdString();

    // The picture's top-left corner at the frame's, its size the box's.
    const double pageTop = kPageMm * kPointsPerMm;
    const QRectF expected(QPointF(kFrameMm * kPointsPerMm, pageTop - kFrameMm * kPointsPerMm - c.box.height()),
                          QSizeF(c.box.width(), c.box.height()));
    const QRectF placed = placedFormExtent(pdf);
    EXPECT_NEAR(placed.left(), expected.left(), 0.01);
    EXPECT_NEAR(placed.top(), expected.top(), 0.01);
    EXPECT_NEAR(placed.width(), expected.width(), 0.01);
    EXPECT_NEAR(placed.height(), expected.height(), 0.01);

    // The drawing shows, within the box.
    const QRectF painted = paintedExtentPoints(plakato::testing::renderPdfPage(pdf, 1, kDpi));
    ASSERT_FALSE(painted.isEmpty());
    const double pixel = 72 / kDpi;
    EXPECT_TRUE(expected.adjusted(-pixel, -pixel, pixel, pixel).contains(painted))
        << painted.left() << " " << painted.top() << " " << painted.right() << " " << painted.bottom();
    // More than a corner of it: the drawing spans most of its box.
    EXPECT_GT(painted.width(), expected.width() / 2);
    EXPECT_GT(painted.height(), expected.height() / 2);
  }
}
