// Caption text in the export: real text in an embedded Japanese font, at its
// size and swatch colour, centred in its frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "standin/export/captionsheet.h"
#include "standin/export/exportdocuments.h"
#include "support/guiapplication.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

// Parses the exported file with qpdf and hands back its document object, so the tests can search
// the file's objects and stream contents.
std::unique_ptr<QPDF> openPdf(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->processFile(QFile::encodeName(path).constData());
  return pdf;
}

// Strips every whitespace character so that the spacing and line breaks chosen by text extraction
// don't affect comparisons; for example "表紙.pdf  1ページ" becomes "表紙.pdf1ページ".
QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The extent of dark pixels inside a region (pixels); empty when none.
QRect darkExtent(const QImage& image, const QRect& region) {
  // A pixel counts as dark when its grey value is below 128. The region's edges are inclusive and
  // must lie inside the image. When no pixel is dark, right stays -1.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      if (qGray(image.pixel(x, y)) >= 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // QRect built from two corners includes both of them, so a single dark pixel gives a 1×1
  // rectangle. When nothing is dark the result is a null QRect.
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Joins the decoded data of every Form XObject in the file, so the caption's drawing operators are
// searched in whichever form holds them, whatever order the forms come in.
std::string formContent(QPDF& pdf) {
  std::string all;
  for (QPDFObjectHandle form :
       objectsWhere(pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); })) {
    auto data = form.getStreamData();
    all.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  return all;
}

class CaptionTest : public ::testing::Test {
 protected:
  // Runs once before any test in the suite and ensures a GUI application exists before the tests
  // use QPainter, QFont and page rendering.
  static void SetUpTestSuite() { plakato::testing::ensureGuiApplication(); }
  // Each test gets its own fixture directory, so file names can repeat between tests without
  // clashing.
  QString out(const char* name) const { return dir_.path(QString::fromLatin1(name)); }
  FixtureDir dir_;
};

}  // namespace

TEST_F(CaptionTest, JapaneseCaptionsExtractAsTheSameText) {
  const QStringList texts = {
      QStringLiteral("表紙.pdf  1ページ"),
      QStringLiteral("見本データ ABC-123"),
      QStringLiteral("第３章（改訂版）_最終.ai 12"),
  };
  // One 210 × 297 mm page with 3 mm bleed on each side.
  Document document = pagesDocument(1, 210, 297, 3);
  for (int i = 0; i < texts.size(); ++i) {
    // The frame tops fall at 20, 50 and 80 mm, and each frame is 10 mm tall, so the three frames
    // never overlap.
    const double top = 20 + i * 30;
    document.editSpreads()[0].frames.append(captionFrame(i + 1, edges(10, top, 200, top + 10), texts[i], 10));
  }
  const QString path = out("captions.pdf");
  QString error;
  // The press preset is used here, while the other tests use the high-quality preset.
  ASSERT_TRUE(exportDocument(document, path, kPresetPress, &error)) << error.toStdString();
  const QString extracted = withoutBlanks(plakato::testing::pdfPageText(path, 1));
  for (const QString& text : texts) {
    EXPECT_TRUE(extracted.contains(withoutBlanks(text)))
        << text.toStdString() << " not in " << extracted.toStdString();
  }
}

// The frames are QRectF values of left, top, width and height in mm. For example, the wide frame
// covers x 20–180 and y 100–120, so its centre is (100, 110).
TEST_F(CaptionTest, ACaptionIsCentredBothWaysInItsFrame) {
  const struct {
    const char* name;
    QRectF frame;  // mm
    QString text;
  } cases[] = {
      {"wide frame", {20, 100, 160, 20}, QStringLiteral("中央 centre")},
      {"frame near the left edge", {5, 30, 60, 12}, QStringLiteral("ページ 7")},
      {"tall frame", {120, 150, 40, 60}, QStringLiteral("縦中央")},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh document and overwrites the same output file.
    Document document = pagesDocument(1, 200, 250, 0);
    const QRectF f = c.frame;
    document.editSpreads()[0].frames.append(
        captionFrame(1, edges(f.left(), f.top(), f.right(), f.bottom()), c.text, 12));
    const QString path = out("centred.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.name;
    const double dpi = 200;
    const QImage image = plakato::testing::renderPdfPage(path, 1, dpi);
    // Converts the frame's mm corners into a pixel region at 200 dpi, the resolution the page was
    // rendered at.
    const QRect region(plakato::testing::mmToPixel(f.left(), f.top(), dpi),
                       plakato::testing::mmToPixel(f.right(), f.bottom(), dpi));
    const QRect text = darkExtent(image, region);
    ASSERT_FALSE(text.isNull()) << c.name;
    // The dark extent of the whole page must equal the extent inside the frame. Any ink drawn
    // outside the frame would enlarge the page-wide extent and fail this check.
    EXPECT_TRUE(darkExtent(image, image.rect()) == text) << c.name << ": text outside its frame";
    const double pixelsPerMm = dpi / 25.4;
    // The +1 is needed because right and bottom are inclusive. For example, left 100 and right 199
    // give a centre of 150 px, which is 150 / 7.874 ≈ 19.05 mm at 200 dpi.
    const QPointF centre((text.left() + text.right() + 1) / 2.0 / pixelsPerMm,
                         (text.top() + text.bottom() + 1) / 2.0 / pixelsPerMm);
    // The text's centre may be at most 1 mm off the frame's centre on each axis.
    EXPECT_NEAR(centre.x(), f.center().x(), 1.0) << c.name;
    EXPECT_NEAR(centre.y(), f.center().y(), 1.0) << c.name;
  }
}

// Black is expected as the CMYK fill "0 0 0 1 k". Registration is expected as a fill in the colour
// space named /PlakatoRegistration.
TEST_F(CaptionTest, SizeAndSwatchAreThoseOfTheCaption) {
  const struct {
    double size;
    const char* swatch;
    const char* colourOperator;
  } cases[] = {
      {10, "Black", "0 0 0 1 k"},
      {24, "Registration", "/PlakatoRegistration cs 1 scn"},
      {7.5, "Black", "0 0 0 1 k"},
  };
  std::vector<double> heights;
  for (const auto& c : cases) {
    // The single ideograph sits in a frame much larger than the glyph at every size tested, so
    // wrapping cannot change its height.
    Document document = pagesDocument(1, 200, 100, 0);
    document.editSpreads()[0].frames.append(captionFrame(1, edges(10, 10, 190, 90), QStringLiteral("国"), c.size,
                                                   QString::fromLatin1(c.swatch)));
    const QString path = out("size.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.swatch;
    auto pdf = openPdf(path);
    const std::string content = formContent(*pdf);
    // The expected operator must appear in the form content. On failure, the whole content is
    // printed to help diagnose the problem.
    EXPECT_NE(content.find(c.colourOperator), std::string::npos) << content;
    // No colour of the writer's own is left.
    for (const char* stray : {" rg", " RG", "/CSp", " g\n", " G\n"}) {
      EXPECT_EQ(content.find(stray), std::string::npos) << stray << " in " << content;
    }
    // One ideograph nearly fills its em square: its rendered height follows the size.
    const double dpi = 600;
    const QImage image = plakato::testing::renderPdfPage(path, 1, dpi);
    const QRect glyph = darkExtent(image, image.rect());
    // Converts pixels to points: a 10 pt glyph measuring 70 px at 600 dpi gives 70 / 600 × 72 =
    // 8.4 pt, which falls inside the 7–10.5 pt window below.
    const double heightPt = glyph.height() / dpi * 72;
    EXPECT_GT(heightPt, c.size * 0.7) << c.size;
    EXPECT_LT(heightPt, c.size * 1.05) << c.size;
    // Stores the height divided by the point size, so the three sizes can be compared with each
    // other after the loop.
    heights.push_back(heightPt / c.size);
  }
  // The same glyph at every size: height in proportion to the point size.
  for (double h : heights) EXPECT_NEAR(h, heights.front(), heights.front() * 0.04);
}

TEST_F(CaptionTest, TheFontIsEmbeddedOnceForAllCaptions) {
  // Three pages, each on its own spread, carry three captions each. Their ids run from 1 to 9.
  Document document = pagesDocument(3, 100, 100, 0);
  int id = 1;
  for (int page = 0; page < 3; ++page) {
    for (int row = 0; row < 3; ++row, ++id) {
      const double top = 10 + row * 25;
      document.editSpreads()[page].frames.append(captionFrame(
          id, edges(10, top, 90, top + 10), QStringLiteral("キャプション %1").arg(id), 9));
    }
  }
  const QString path = out("fonts.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  auto pdf = openPdf(path);
  // Counts the font descriptors that carry an embedded TrueType program (/FontFile2). There must
  // be exactly one across the whole file.
  auto embedded = objectsWhere(*pdf, [](QPDFObjectHandle o) {
    return o.isDictionary() && o.getKey("/Type").isNameAndEquals("/FontDescriptor") &&
           o.getKey("/FontFile2").isStream();
  });
  EXPECT_EQ(embedded.size(), 1u);
  for (int page = 1; page <= 3; ++page) {
    const QString text = withoutBlanks(plakato::testing::pdfPageText(path, page));
    for (int row = 0; row < 3; ++row) {
      // The caption number is (page - 1) × 3 + row + 1, so page 2, row 0 expects "キャプション4". Blanks
      // are removed on both sides, so the space in the caption doesn't matter.
      EXPECT_TRUE(text.contains(QStringLiteral("キャプション%1").arg((page - 1) * 3 + row + 1)))
          << text.toStdString();
    }
  }
}

TEST_F(CaptionTest, TextFilledWithNoneOrEmptyShowsNothing) {
  Document document = pagesDocument(1, 100, 100, 0);
  // Text filled with the "None" swatch must leave no ink on the page and no extractable text.
  document.editSpreads()[0].frames.append(captionFrame(1, edges(10, 10, 90, 30), QStringLiteral("見えない"), 12,
                                                 QStringLiteral("None")));
  // An empty QString as the caption text.
  document.editSpreads()[0].frames.append(captionFrame(2, edges(10, 50, 90, 70), QString(), 12));
  const QString path = out("none.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  const QImage image = plakato::testing::renderPdfPage(path, 1, 100);
  // Checked at 100 dpi on the whole page. Any dark pixel from either frame fails the test.
  EXPECT_TRUE(darkExtent(image, image.rect()).isNull());
  EXPECT_TRUE(withoutBlanks(plakato::testing::pdfPageText(path, 1)).isEmpty());
}

TEST_F(CaptionTest, EachFrameShowsItsOwnCaptionAndNoOther) {
  // Frames of different sizes, so that the captions differ in where they
  // begin and end; in two swatches.
  const struct {
    QRectF frame;  // mm
    QString text;
    double size;
    const char* swatch;
  } captions[] = {
      {{10, 10, 80, 12}, QStringLiteral("表紙.pdf - 1"), 10, "Black"},
      {{100, 10, 30, 40}, QStringLiteral("縦長の枠 tall"), 9, "Registration"},
      {{10, 40, 60, 10}, QStringLiteral("第３章_最終.ai - 12"), 8, "Black"},
      {{10, 70, 180, 25}, QStringLiteral("大きな見出し BIG"), 24, "Black"},
      {{140, 20, 50, 8}, QStringLiteral("小 small"), 6, "Registration"},
  };
  // The frames don't overlap each other, so the text found in each frame's region should belong to
  // that frame alone.
  Document document = pagesDocument(1, 200, 100, 0);
  int id = 0;
  for (const auto& c : captions) {
    const QRectF& f = c.frame;
    document.editSpreads()[0].frames.append(captionFrame(++id, edges(f.left(), f.top(), f.right(), f.bottom()), c.text,
                                                   c.size, QString::fromLatin1(c.swatch)));
  }
  const QString path = out("frames.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  for (const auto& c : captions) {
    // Checks for exact equality, not containment, so text leaking in from a neighbouring frame
    // fails just as missing text does.
    EXPECT_EQ(withoutBlanks(plakato::testing::pdfTextInRegion(path, 1, c.frame)), withoutBlanks(c.text))
        << c.text.toStdString();
  }
}

// The captions are set by Qt's PDF writer as before: each one looks as that
// writer draws it alone in its frame, wrapped, aligned and clipped alike.
TEST_F(CaptionTest, CaptionsLookAsTheWriterSetsThemInTheirFrames) {
  const struct {
    QRectF frame;  // mm
    QString text;
    double size;
    Justification justification;
    VerticalJustification vertical;
    // The Qt alignment flags that correspond to each case's justification, used for the reference
    // drawing.
    int flags;
  } captions[] = {
      {{10, 10, 70, 18}, QStringLiteral("見本データ 長いキャプションは枠の幅で折り返される wrapped"), 9,
       Justification::Center, VerticalJustification::Center, Qt::AlignHCenter | Qt::AlignVCenter},
      {{95, 10, 60, 20}, QStringLiteral("左上 top left"), 10, Justification::Left, VerticalJustification::Top,
       Qt::AlignLeft | Qt::AlignTop},
      {{10, 45, 45, 7}, QStringLiteral("右下 bottom right, too long for its frame"), 12, Justification::Right,
       VerticalJustification::Bottom, Qt::AlignRight | Qt::AlignBottom},
      {{95, 45, 80, 30}, QStringLiteral("二行目の前で\n改行する文"), 14, Justification::Center,
       VerticalJustification::Center, Qt::AlignHCenter | Qt::AlignVCenter},
  };
  const double width = 190, height = 90;  // mm
  Document document = pagesDocument(1, width, height, 0);
  int id = 0;
  for (const auto& c : captions) {
    const QRectF& f = c.frame;
    // captionFrame centres the text both ways. The two lines below replace that with the case's
    // own justification.
    Frame frame = captionFrame(++id, edges(f.left(), f.top(), f.right(), f.bottom()), c.text, c.size);
    frame.text.justification = c.justification;
    frame.text.verticalJustification = c.vertical;
    document.editSpreads()[0].frames.append(frame);
  }
  const QString path = out("as-set.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));

  // The same captions drawn by the writer straight onto a page, a hundred
  // device units to the point.
  const QString reference = out("reference.pdf");
  {
    QPdfWriter writer(reference);
    // 7200 dpi gives 100 device units per point, so the frame positions in mm can be scaled to
    // device units with little rounding.
    writer.setResolution(7200);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // ExactMatch keeps the exact 190 × 90 mm size instead of snapping to a standard page size, so
    // both files render to the same pixel grid.
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    QFont font(captionFontFamily());
    // Multiplying a length in mm by this value gives device units: mm to points, then 100 units
    // per point.
    const double units = 100 * plakato::testing::kPointsPerMm;
    for (const auto& c : captions) {
      font.setPointSizeF(c.size);
      painter.setFont(font);
      painter.setPen(Qt::black);
      const QRectF& f = c.frame;
      painter.drawText(QRectF(f.left() * units, f.top() * units, f.width() * units, f.height() * units),
                       Qt::TextWordWrap | c.flags, c.text);
    }
  }
  const double dpi = 150;
  const QImage exported = plakato::testing::renderPdfPage(path, 1, dpi);
  const QImage expected = plakato::testing::renderPdfPage(reference, 1, dpi);
  ASSERT_FALSE(exported.isNull());
  ASSERT_FALSE(expected.isNull());
  for (const auto& c : captions) {
    const QRect region(plakato::testing::mmToPixel(c.frame.left(), c.frame.top(), dpi),
                       plakato::testing::mmToPixel(c.frame.right(), c.frame.bottom(), dpi));
    // Counts the reference's dark pixels as ink, and the pixels whose darkness differs between the
    // two renderings. For example, 1000 ink pixels allow at most 20 differing pixels.
    int ink = 0, differing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
      for (int x = region.left(); x <= region.right(); ++x) {
        const bool want = qGray(expected.pixel(x, y)) < 128;
        const bool got = qGray(exported.pixel(x, y)) < 128;
        ink += want;
        differing += want != got;
      }
    }
    // Requires more than 50 ink pixels, so a nearly empty reference can't pass the comparison
    // trivially.
    EXPECT_GT(ink, 50) << c.text.toStdString();
    EXPECT_LE(differing, ink / 50) << c.text.toStdString() << ": " << differing << " of " << ink;
  }
}
