// The export looked at as a person would: rendered with poppler and probed at
// frame centres, corners and edges, page boxes read back with qpdf, and every
// output checked with qpdf --check.
#include <gtest/gtest.h>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "pdfread/openedpdf.h"
#include "standin/export/exportdocuments.h"
#include "standin/export/pdfpageform.h"
#include "support/colourchecks.h"
#include "support/guiapplication.h"
#include "support/specialfiles.h"
#include "support/standinapplication.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::bleedColour;
using plakato::testing::coloursClose;
using plakato::testing::FixtureDir;
using plakato::testing::pageColour;
using plakato::testing::slugColour;

namespace {

constexpr double kDpi = 100;
const QColor kWhite(255, 255, 255);

QColor colourAt(const QImage& image, double xMm, double yMm) {
  return plakato::testing::sampleColour(image, plakato::testing::mmToPixel(xMm, yMm, kDpi), 3);
}

// The numbered source: trim 100 x 150, bleed 3, CropBox 6, MediaBox 10, ArtBox inset 5.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = dir_.path(QStringLiteral("numbered.pdf"));
    plakato::testing::writeNumberedPdf(source_, 4);
  }
  QString out(const char* name) const { return dir_.path(QString::fromLatin1(name)); }
  QImage render(const QString& path, int page = 1) const {
    return plakato::testing::renderPdfPage(path, page, kDpi);
  }

  FixtureDir dir_;
  QString source_;
};

}  // namespace

// Every page has its MediaBox, its BleedBox and its TrimBox, written even
// where they equal the MediaBox, as prepress checks look for them; the
// CropBox would say nothing and is left out (a reader takes the MediaBox for
// a missing CropBox). The boxes as readers take them are what the preset
// gives. Objects stand alone in the file (no object streams), as older RIPs
// read them.
TEST_F(ExportTest, EachPresetWritesItsPageBoxesWithoutACropBox) {
  // Facing pages: page 1 alone, then pages 2 and 3 as a spread. Bleed 3 mm.
  Document document = pagesDocument(3, 100, 150, 3, true);
  const double k = plakato::testing::kPointsPerMm;
  const struct {
    QString preset;
    int pages;
    QSizeF mediaMm;
    QRectF trimMm;  // within the media, from its bottom-left
  } cases[] = {
      {kPresetHighQuality, 3, {100, 150}, {0, 0, 100, 150}},
      {kPresetPress, 3, {106, 156}, {3, 3, 100, 150}},
      {kPresetSpreads, 2, {206, 156}, {3, 3, 200, 150}},  // the second PDF page: the spread 2-3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset.toStdString());
    const QString path = out("boxes.pdf");
    QString error;
    ASSERT_TRUE(exportDocument(document, path, c.preset, &error)) << error.toStdString();
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    for (const auto& [id, entry] : pdf.getXRefTable()) EXPECT_EQ(entry.getType(), 1) << id.unparse();
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(int(pages.size()), c.pages);
    for (QPDFPageObjectHelper& page : pages) {
      QPDFObjectHandle dict = page.getObjectHandle();
      EXPECT_TRUE(dict.hasKey("/MediaBox"));
      EXPECT_FALSE(dict.hasKey("/CropBox"));
      EXPECT_TRUE(dict.hasKey("/BleedBox"));
      EXPECT_FALSE(dict.hasKey("/ArtBox"));
      EXPECT_TRUE(dict.hasKey("/TrimBox"));
    }
    QPDFPageObjectHelper last = pages.back();
    const QRectF media = boxOf(last, "/MediaBox");
    EXPECT_NEAR(media.width(), c.mediaMm.width() * k, 0.01);
    EXPECT_NEAR(media.height(), c.mediaMm.height() * k, 0.01);
    EXPECT_EQ(pageBoxForCrop(last, PdfCrop::Pdf), media);
    EXPECT_EQ(pageBoxForCrop(last, PdfCrop::Bleed), media);
    EXPECT_EQ(boxOf(last, "/BleedBox"), media);
    const std::optional<QRectF> trim = pageBoxForCrop(last, PdfCrop::Trim);
    ASSERT_TRUE(trim);
    EXPECT_NEAR(trim->left(), c.trimMm.left() * k, 0.01);
    EXPECT_NEAR(trim->top(), c.trimMm.top() * k, 0.01);
    EXPECT_NEAR(trim->width(), c.trimMm.width() * k, 0.01);
    EXPECT_NEAR(trim->height(), c.trimMm.height() * k, 0.01);
  }
}

// Pages of running text in embedded fonts, placed whole at 100 %, render as
// the source pages do, pixel for pixel (inside the bleed, which shows
// nothing here).
TEST_F(ExportTest, PlacedTextPagesRenderAsTheirSourcePages) {
  plakato::testing::ensureGuiApplication();
  const QString text = out("text.pdf");
  plakato::testing::writeTextPdf(text, 2);
  constexpr double dpi = 127;  // 3 mm = 15 pixels
  const struct {
    QString preset;
    int offsetPixels;  // where the page's trim begins on the rendered page
  } cases[] = {{kPresetHighQuality, 0}, {kPresetPress, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset.toStdString());
    Document document = pagesDocument(2, 210, 297, 3);
    for (int n = 1; n <= 2; ++n) {
      document.editSpreads()[n - 1].frames.append(graphicFrame(n, edges(0, 0, 210, 297), text, n, PdfCrop::Pdf));
    }
    const QString path = out("text-imposed.pdf");
    QString error;
    ASSERT_TRUE(exportDocument(document, path, c.preset, &error)) << error.toStdString();
    for (int n = 1; n <= 2; ++n) {
      const QImage source = plakato::testing::renderPdfPage(text, n, dpi).convertToFormat(QImage::Format_RGB32);
      const QImage imposed = plakato::testing::renderPdfPage(path, n, dpi).convertToFormat(QImage::Format_RGB32);
      ASSERT_FALSE(source.isNull());
      ASSERT_EQ(imposed.width(), source.width() + 2 * c.offsetPixels);
      ASSERT_EQ(imposed.height(), source.height() + 2 * c.offsetPixels);
      qint64 inked = 0, different = 0;
      for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
          const QColor want = source.pixelColor(x, y);
          const QColor got = imposed.pixelColor(x + c.offsetPixels, y + c.offsetPixels);
          if (want != QColor(Qt::white)) ++inked;
          if (!coloursClose(want, got, 48)) ++different;
        }
      }
      const qint64 pixels = qint64(source.width()) * source.height();
      EXPECT_GT(inked, pixels / 100) << "page " << n;  // there is text to compare
      // Glyph edges may be smoothed a little differently where the page sits
      // on a page grown by the bleed (about 0.2 % of the pixels); the page
      // one pixel out of place differs in over 5 %.
      EXPECT_LT(different, pixels / 200) << "page " << n;
    }
  }
}

TEST_F(ExportTest, BleedIsKeptOrCutAsThePresetSays) {
  // One page, its frame covering the page and 3 mm of bleed, filled with the
  // source page cropped to its BleedBox: trim colour inside, bleed colour in the 3 mm.
  Document document = pagesDocument(1, 100, 150, 3);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(-3, -3, 103, 153), source_, 2, PdfCrop::Bleed));
  const struct {
    QString preset;
    double pageLeft;       // where the trim's left edge lies on the rendered page, mm
    QColor atLeftEdge;     // colour 1.5 mm inside the rendered page's left edge
  } cases[] = {
      {kPresetHighQuality, 0, pageColour(2)},
      {kPresetPress, 3, bleedColour(2)},
  };
  for (const auto& c : cases) {
    const QString path = out("bleed.pdf");
    ASSERT_TRUE(exportDocument(document, path, c.preset));
    const QImage image = render(path);
    EXPECT_COLOUR(colourAt(image, 1.5, 120), c.atLeftEdge, c.preset.toStdString() + " left edge");
    EXPECT_COLOUR(colourAt(image, c.pageLeft + 1.5, 120), pageColour(2), c.preset.toStdString() + " inside trim");
    EXPECT_EQ(plakato::testing::identifyPlacedPage(image, pixelRect(mmRect(c.pageLeft, c.pageLeft, 100, 150), kDpi), 4).page, 2)
        << c.preset.toStdString();
  }
}

TEST_F(ExportTest, SpreadsExportAsOnePagePerSpreadWithBothPages) {
  Document document = spreadsDocument(2, 100, 150, 3);
  int id = 1;
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 2; ++i) {
      const double x = i * 100.0;
      document.editSpreads()[s].frames.append(
          graphicFrame(id, edges(x - 3, -3, x + 103, 153), source_, s * 2 + i + 1, PdfCrop::Bleed));
      ++id;
    }
  }
  const QString path = out("spreads.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetSpreads));
  ASSERT_EQ(plakato::testing::pdfPageCount(path), 2);
  for (int s = 0; s < 2; ++s) {
    const QImage image = render(path, s + 1);
    for (int i = 0; i < 2; ++i) {
      const auto placed = plakato::testing::identifyPlacedPage(
          image, pixelRect(mmRect(3 + i * 100, 3, 100, 150), kDpi), 4);
      EXPECT_EQ(placed.page, s * 2 + i + 1) << "spread " << s + 1 << " page " << i + 1;
      EXPECT_EQ(placed.rotation, 0);
    }
    // The outer bleed is there on both sides.
    EXPECT_COLOUR(colourAt(image, 1.5, 120), bleedColour(s * 2 + 1), "left bleed");
    EXPECT_COLOUR(colourAt(image, 204.5, 120), bleedColour(s * 2 + 2), "right bleed");
  }
}

TEST_F(ExportTest, EveryRotationPlacesThePageTheRightWayUp) {
  // Rotated about its centre, fitted proportionally and centred in a square frame.
  const struct {
    double rotation;
    QRectF regionMm;
  } cases[] = {
      {0, {100 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {90, {20, 100 - 160.0 / 3, 160, 320.0 / 3}},
      {180, {100 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {270, {20, 100 - 160.0 / 3, 160, 320.0 / 3}},
  };
  for (const auto& c : cases) {
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(
        1, edges(20, 20, 180, 180), source_, 3, PdfCrop::Trim,
        {rotateTo(c.rotation), fitProportionally(), centerContent(), moveBy(0, 0)}));
    const QString path = out("rotated.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
    const QImage image = render(path);
    const auto placed = plakato::testing::identifyPlacedPage(image, pixelRect(c.regionMm, kDpi), 4);
    EXPECT_EQ(placed.page, 3) << c.rotation;
    EXPECT_EQ(placed.rotation, int(c.rotation)) << c.rotation;
    // Nothing outside the placed region, inside the frame.
    const QRectF r = c.regionMm;
    for (QPointF outside : {QPointF(r.left() - 2, r.center().y()), QPointF(r.right() + 2, r.center().y()),
                            QPointF(r.center().x(), r.top() - 2), QPointF(r.center().x(), r.bottom() + 2)}) {
      if (outside.x() < 20 || outside.x() > 180 || outside.y() < 20 || outside.y() > 180) continue;
      EXPECT_COLOUR(colourAt(image, outside.x(), outside.y()), kWhite, "outside at rotation " + std::to_string(int(c.rotation)));
    }
  }
}

TEST_F(ExportTest, EachCropShowsItsPageBox) {
  // Placed at 100 % on the frame's top-left (10, 10). Bands of the source
  // from the trim outwards: bleed colour to 3 mm, grey slug beyond; the ArtBox
  // lies 5 mm inside the trim. 1 mm inside the placed edge (at three quarters
  // of the height, below the white quarter) each crop shows its band.
  const struct {
    const char* name;
    PdfCrop crop;
    QSizeF size;
    QColor edge;
  } cases[] = {
      {"art", PdfCrop::Art, {90, 140}, pageColour(1)},
      {"PDF (CropBox)", PdfCrop::Pdf, {112, 162}, slugColour()},
      {"trim", PdfCrop::Trim, {100, 150}, pageColour(1)},
      {"bleed", PdfCrop::Bleed, {106, 156}, bleedColour(1)},
      {"media", PdfCrop::Media, {120, 170}, slugColour()},
      // The slug paints the whole MediaBox, so the painted content is all of it.
      {"content, visible layers", PdfCrop::ContentVisibleLayers, {120, 170}, slugColour()},
      {"content, all layers", PdfCrop::ContentAllLayers, {120, 170}, slugColour()},
  };
  for (const auto& c : cases) {
    Document document = pagesDocument(1, 150, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 150, 200), source_, 1, c.crop));
    const QString path = out("crop.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.name;
    const QImage image = render(path);
    const double w = c.size.width(), h = c.size.height();
    EXPECT_COLOUR(colourAt(image, 10 + 1, 10 + 0.75 * h), c.edge, std::string(c.name) + " left edge");
    EXPECT_COLOUR(colourAt(image, 10 + w - 1, 10 + 0.75 * h), c.edge, std::string(c.name) + " right edge");
    EXPECT_COLOUR(colourAt(image, 10 + 0.75 * w, 10 + h - 1), c.edge, std::string(c.name) + " bottom edge");
    EXPECT_COLOUR(colourAt(image, 10 + w + 1, 10 + 0.75 * h), kWhite, std::string(c.name) + " right of it");
    EXPECT_COLOUR(colourAt(image, 10 + 0.75 * w, 10 + h + 1), kWhite, std::string(c.name) + " below it");
    EXPECT_EQ(plakato::testing::identifyPlacedPage(image, pixelRect(mmRect(10, 10, w, h), kDpi), 4).page, 1)
        << c.name;
  }
}

TEST_F(ExportTest, EachFitModePlacesThePageWhereTheLayoutApplicationWould) {
  // Trim 100 x 150 into a 160 x 160 frame at (20, 20), as the fit codes 0-3 script it.
  const struct {
    const char* name;
    QList<GraphicOp> ops;
    QRectF region;
  } cases[] = {
      {"0: scaled 50 % about its centre", {rotateTo(0), scaleXTo(50), scaleYTo(50), moveBy(0, 0)},
       {45, 57.5, 50, 75}},
      {"1: scaled 50 % and centred", {rotateTo(0), scaleXTo(50), scaleYTo(50), centerContent(), moveBy(0, 0)},
       {75, 62.5, 50, 75}},
      {"1 with a move", {rotateTo(0), scaleXTo(50), scaleYTo(50), centerContent(), moveBy(5, -10)},
       {80, 52.5, 50, 75}},
      {"2: content to frame", {rotateTo(0), fitContentToFrame(), moveBy(0, 0)}, {20, 20, 160, 160}},
      {"3: proportionally, centred", {rotateTo(0), fitProportionally(), centerContent(), moveBy(0, 0)},
       {100 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {"unscaled", {rotateTo(0), scaleXTo(100), scaleYTo(100), moveBy(0, 0)}, {20, 20, 100, 150}},
      {"horizontal 120 %, vertical 80 %", {rotateTo(0), scaleXTo(120), scaleYTo(80), moveBy(0, 0)},
       {10, 35, 120, 120}},
  };
  for (const auto& c : cases) {
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(20, 20, 180, 180), source_, 4, PdfCrop::Trim, c.ops));
    const QString path = out("fit.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.name;
    const QImage image = render(path);
    const QRectF r = c.region.intersected(QRectF(20, 20, 160, 160));
    const auto placed = plakato::testing::identifyPlacedPage(image, pixelRect(c.region, kDpi), 4);
    EXPECT_EQ(placed.page, 4) << c.name;
    EXPECT_EQ(placed.rotation, 0) << c.name;
    // Inside the bottom-right corner: the page; beyond each edge: nothing.
    EXPECT_COLOUR(colourAt(image, r.right() - 1.5, r.bottom() - 1.5), pageColour(4), c.name);
    for (QPointF outside : {QPointF(r.left() - 1.5, r.bottom() - 5), QPointF(r.right() + 1.5, r.bottom() - 5),
                            QPointF(r.right() - 5, r.top() - 1.5), QPointF(r.right() - 5, r.bottom() + 1.5)}) {
      EXPECT_COLOUR(colourAt(image, outside.x(), outside.y()), kWhite, std::string(c.name) + " outside");
    }
  }
}

TEST_F(ExportTest, TheFrameClipsItsGraphic) {
  // Turned 180 degrees the page's white quarter lies bottom-right; the small
  // frame shows the coloured top-left part of the turned page and nothing more.
  Document document = pagesDocument(1, 150, 200, 0);
  document.editSpreads()[0].frames.append(
      graphicFrame(1, edges(20, 20, 70, 60), source_, 1, PdfCrop::Trim, {rotateTo(180)}));
  const QString path = out("clip.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  const QImage image = render(path);
  EXPECT_COLOUR(colourAt(image, 45, 40), pageColour(1), "inside the frame");
  EXPECT_COLOUR(colourAt(image, 68.5, 58.5), pageColour(1), "inside the frame's corner");
  EXPECT_COLOUR(colourAt(image, 75, 40), kWhite, "right of the frame");
  EXPECT_COLOUR(colourAt(image, 45, 65), kWhite, "below the frame");
  EXPECT_COLOUR(colourAt(image, 100, 120), kWhite, "where the page would reach");
}

TEST_F(ExportTest, AStrokeIsDrawnOnTheFrameEdgeInItsSwatch) {
  const struct {
    const char* swatch;
    double weight;
    bool drawn;
  } cases[] = {
      {"Black", 0.3, true},
      {"Registration", 0.3, true},
      {"None", 0.3, false},
      {"Black", 0, false},
  };
  for (const auto& c : cases) {
    Document document = pagesDocument(1, 60, 60, 0);
    Frame frame;
    frame.id = 1;
    frame.bounds = edges(10, 10, 50, 40);
    frame.strokeSwatch = QString::fromLatin1(c.swatch);
    frame.strokeWeightPt = c.weight;
    document.editSpreads()[0].frames.append(frame);
    const QString path = out("stroke.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.swatch;
    const double dpi = 600;
    const QImage image = plakato::testing::renderPdfPage(path, 1, dpi);
    // The darkest pixel across the top edge, and one well inside the frame.
    int darkest = 255;
    const QPoint onEdge = plakato::testing::mmToPixel(30, 10, dpi);
    for (int dy = -4; dy <= 4; ++dy) darkest = std::min(darkest, qGray(image.pixel(onEdge.x(), onEdge.y() + dy)));
    EXPECT_EQ(darkest < 100, c.drawn) << c.swatch << " " << c.weight << ": darkest " << darkest;
    EXPECT_EQ(qGray(image.pixel(plakato::testing::mmToPixel(30, 25, dpi))), 255) << c.swatch;
  }
}

TEST_F(ExportTest, RegistrationStrokeUsesTheAllSeparationAndBlackIsPureCmykBlack) {
  Document document = pagesDocument(1, 60, 60, 0);
  for (int i = 0; i < 2; ++i) {
    Frame frame;
    frame.id = i + 1;
    frame.bounds = edges(10, 10 + i * 20, 50, 25 + i * 20);
    frame.strokeSwatch = i == 0 ? QStringLiteral("Registration") : QStringLiteral("Black");
    frame.strokeWeightPt = 0.3;
    document.editSpreads()[0].frames.append(frame);
  }
  const QString path = out("registration.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
  QPDFObjectHandle space = page.getObjectHandle().getKey("/Resources").getKey("/ColorSpace").getKey("/PlakatoRegistration");
  ASSERT_TRUE(space.isArray());
  EXPECT_TRUE(space.getArrayItem(0).isNameAndEquals("/Separation"));
  EXPECT_TRUE(space.getArrayItem(1).isNameAndEquals("/All"));
  EXPECT_TRUE(space.getArrayItem(2).isNameAndEquals("/DeviceCMYK"));
  std::string content;
  for (QPDFObjectHandle stream : page.getPageContents()) {
    auto data = stream.getStreamData();
    content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  EXPECT_NE(content.find("/PlakatoRegistration CS 1 SCN"), std::string::npos) << content;
  EXPECT_NE(content.find("0 0 0 1 K"), std::string::npos) << content;
  EXPECT_NE(content.find("0.3 w"), std::string::npos) << content;
}

TEST_F(ExportTest, APlacedPageHasAWhiteBackgroundUnlessItIsTransparent) {
  // A page that paints only a small square in its middle, placed over a
  // coloured page: opaque, it hides what lies below; transparent, it shows it.
  const QString square = dir_.path(QStringLiteral("square.pdf"));
  plakato::testing::writeSpotColourPdf(square, QStringLiteral("Square"), 20, 20, 0, 0, 0, 1);
  {
    // Enlarge the page around the square: MediaBox 100 x 150 mm, the square in its middle.
    QPDF pdf;
    pdf.processFile(QFile::encodeName(square).constData());
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle();
    const double k = plakato::testing::kPointsPerMm;
    page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(
                                     {-40 * k, -65 * k, 60 * k, 85 * k}));
    // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
    const QByteArray outputName = QFile::encodeName(dir_.path(QStringLiteral("partial.pdf")));
    QPDFWriter writer(pdf, outputName.constData());
    writer.write();
  }
  const QString partial = dir_.path(QStringLiteral("partial.pdf"));
  for (bool transparent : {false, true}) {
    Document document = pagesDocument(1, 150, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(20, 20, 120, 170), source_, 2, PdfCrop::Trim));
    document.editSpreads()[0].frames.append(
        graphicFrame(2, edges(20, 20, 120, 170), partial, 1, PdfCrop::Media, {}, transparent));
    const QString path = out("background.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
    const QImage image = render(path);
    EXPECT_COLOUR(colourAt(image, 100, 150), transparent ? pageColour(2) : kWhite,
                  transparent ? "transparent" : "opaque");
    EXPECT_TRUE(qGray(colourAt(image, 70, 95).rgb()) < 60) << "the square itself";
  }
}

// What fails the export answers false and leaves the target as it was; a
// source that cannot be placed leaves its page out instead.
TEST_F(ExportTest, FailuresAnswerFalseAndLeaveTheTargetAlone) {
  Document good = pagesDocument(1, 100, 150, 3);
  good.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, 100, 150), source_, 1));
  Document missingSource = good;
  missingSource.editSpreads()[0].frames[0].graphic->file = dir_.path(QStringLiteral("gone.pdf"));
  Document missingPage = good;
  missingPage.editSpreads()[0].frames[0].graphic->page = 9;
  Document badSwatch = good;
  badSwatch.editSpreads()[0].frames[0].strokeSwatch = QStringLiteral("Cyan");
  badSwatch.editSpreads()[0].frames[0].strokeWeightPt = 0.3;
  // A document whose one placement shows a file of these bytes.
  const auto placing = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir_.path(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    Document document = good;
    document.editSpreads()[0].frames[0].graphic->file = path;
    return document;
  };
  const Document notAnImage = placing("notes.txt", "just some text\n");
  // A PDF header and nothing qpdf can read behind it.
  const Document brokenPdf = placing("broken.pdf", "%PDF-1.7\nno objects, no cross-reference table\n");
  Document noPages = good;
  noPages.editSpreads().clear();
  // A JPEG cut short: its bytes would pass into the PDF as they are.
  Document damagedJpeg = good;
  const QString jpeg = dir_.path(QStringLiteral("cut.jpg"));
  plakato::testing::writeRasterImage(jpeg, "jpg", 400, 300, 72, QColor(200, 30, 30));
  {
    QFile f(jpeg);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
  }
  damagedJpeg.editSpreads()[0].frames[0].graphic->file = jpeg;
  // A FIFO where a source should be: never waited for.
  Document fifoSource = good;
  plakato::testing::Fifo fifo(dir_.path(QStringLiteral("stream.pdf")));
  ASSERT_TRUE(fifo.made());
  fifoSource.editSpreads()[0].frames[0].graphic->file = dir_.path(QStringLiteral("stream.pdf"));

  const QString folder = dir_.path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString target = folder + QStringLiteral("/result.pdf");
  const struct {
    const char* name;
    const Document& document;
    QString path;
    QString preset;
    const char* reason = "";  // what the error names, where it matters
  } cases[] = {
      {"unknown preset", good, target, QStringLiteral("[PDF/X-4:2008]")},
      {"folder that does not exist", good, dir_.path(QStringLiteral("nowhere/result.pdf")), kPresetPress},
      {"path that is a folder", good, folder, kPresetPress},
      {"empty path", good, QString(), kPresetPress},
      {"unknown swatch", badSwatch, target, kPresetPress},
      {"no pages", noPages, target, kPresetPress},
  };
  for (const auto& c : cases) {
    {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("previous export");
    }
    QString error;
    EXPECT_FALSE(exportDocument(c.document, c.path, c.preset, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
    // A source is named once, whatever its reader's own report says.
    EXPECT_LE(error.count(dir_.root()), 1) << c.name << ": " << error.toStdString();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous export")) << c.name;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("result.pdf")}) << c.name;
  }
  // And the same document exports fine where it can.
  EXPECT_TRUE(exportDocument(good, target, kPresetPress));

  // A source that cannot be placed fails nothing: the export is written,
  // its frame empty, and the page is named with its reason, which names no
  // path (the page names its file).
  const struct {
    const char* name;
    const Document& document;
    QString file;
    int page;
    const char* reason;
  } leftOut[] = {
      {"missing source", missingSource, dir_.path(QStringLiteral("gone.pdf")), 1, "ファイルが見つかりません"},
      {"page beyond the source's last", missingPage, source_, 9, "そのページがありません（このファイルは 4 ページです）"},
      {"a text file placed", notAnImage, dir_.path(QStringLiteral("notes.txt")), 1,
       "配置できる種類のファイル（PDF、EPS、画像）ではありません"},
      {"a damaged JPEG", damagedJpeg, jpeg, 1, "ファイルが途中で切れて"},
      {"a FIFO as a source", fifoSource, dir_.path(QStringLiteral("stream.pdf")), 1, "通常のファイルではありません"},
      {"a PDF qpdf cannot read", brokenPdf, dir_.path(QStringLiteral("broken.pdf")), 1,
       "ファイルが壊れているため読めません"},
  };
  for (const auto& c : leftOut) {
    SCOPED_TRACE(c.name);
    QString error;
    QList<plakato::LeftOutPage> omitted;
    ASSERT_TRUE(exportDocument(c.document, target, kPresetPress, &error, &omitted)) << error.toStdString();
    ASSERT_EQ(omitted.size(), 1);
    EXPECT_EQ(omitted[0].file, c.file);
    EXPECT_EQ(omitted[0].page, c.page);
    EXPECT_TRUE(omitted[0].reason.contains(QString::fromUtf8(c.reason))) << omitted[0].reason.toStdString();
    EXPECT_FALSE(omitted[0].reason.isEmpty());
    EXPECT_FALSE(omitted[0].reason.contains(dir_.root())) << omitted[0].reason.toStdString();
    // Nothing is drawn where the page would be.
    const QImage page = render(target, 1);
    EXPECT_COLOUR(plakato::testing::sampleColour(page, QPoint(page.width() / 2, page.height() / 2), 3),
                  QColor(255, 255, 255), "the frame's middle");
  }
  EXPECT_FALSE(fifo.releasedAReader());
}

// A full disk (here a file-size limit below the PDF's size): the export fails
// with the system's reason, the previous PDF stays as it was and no
// temporary file is left, for a PDF small enough to sit in a write buffer and
// for a long one.
TEST_F(ExportTest, AFullDiskFailsTheExportAndKeepsThePreviousPdf) {
  const QString folder = dir_.path(QStringLiteral("full"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString target = folder + QStringLiteral("/result.pdf");
  for (const int pages : {1, 60}) {
    SCOPED_TRACE(pages);
    Document document = pagesDocument(pages, 100, 150, 3);
    for (int i = 0; i < pages; ++i) {
      document.editSpreads()[i].frames.append(graphicFrame(i + 1, edges(0, 0, 100, 150), source_, i % 4 + 1));
    }
    QString error;
    ASSERT_TRUE(exportDocument(document, target, kPresetPress, &error)) << error.toStdString();
    const qint64 size = QFileInfo(target).size();
    {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("previous export");
    }
    bool exported = true;
    {
      plakato::testing::FileSizeLimit full(rlim_t(size / 2));
      plakato::testing::StandInApplication application;
      exported = makePdfExporter()->exportPdf(application, document, target, kPresetPress, &error);
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(error, QStringLiteral("%1 に書き込めません：ファイルが大きすぎます（%2）")
                         .arg(target, plakato::testing::fileTooLargeReason()));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous export"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("result.pdf")});
  }
}

// A target in a folder named in Shift_JIS, held as the program's text of its
// bytes: the PDF is written there by those bytes. A target that cannot be
// written (in a folder that is not there, or a folder itself) is named as
// the file list names files, without the program's escape characters.
TEST_F(ExportTest, AFolderNamedInShiftJisIsWrittenAndNamedReadably) {
  const QByteArray folder = plakato::encodeNativePath(dir_.root()) + "/\x8f\x6f\x97\xcd";  // 出力
  ASSERT_EQ(::mkdir(folder.constData(), 0777), 0);
  const QString target = plakato::decodeNativePath(folder) + QStringLiteral("/result.pdf");
  Document document = pagesDocument(1, 100, 150, 3);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, 100, 150), source_, 2));
  QString error;
  {
    plakato::testing::StandInApplication application;
    ASSERT_TRUE(makePdfExporter()->exportPdf(application, document, target, kPresetPress, &error))
        << error.toStdString();
  }
  EXPECT_TRUE(plakato::isRegularFile(target));
  // Read back by those bytes: its one page.
  QPDF written;
  written.processFile((folder + "/result.pdf").constData());
  EXPECT_EQ(QPDFPageDocumentHelper(written).getAllPages().size(), size_t(1));

  const QString readable = dir_.root() + QStringLiteral("/出力");
  const struct {
    const char* what;
    QString target;
    QString error;
  } refused[] = {
      {"a folder that is not there", plakato::decodeNativePath(folder + "/\x96\xa2/result.pdf"),  // 未
       readable + QStringLiteral("/未/result.pdf に書き込めません：そのファイルまたはフォルダがありません（No such file or "
                                 "directory）")},
      {"the folder itself", plakato::decodeNativePath(folder), readable + QStringLiteral(" に書き込めません：フォルダです")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    plakato::testing::StandInApplication application;
    EXPECT_FALSE(makePdfExporter()->exportPdf(application, document, c.target, kPresetPress, &error));
    EXPECT_EQ(error, c.error);
  }
}

// What a finished export read of its sources is taken apart aside; a source
// read for placing that it did not take stays kept for a later run; all of
// it is gone by the time the opened sources go: no source stays open.
TEST_F(ExportTest, AFinishedExportLetsItsSourcesGoByTheTimeTheApplicationGoes) {
  const QString unused = out("unused.pdf");
  plakato::testing::writeNumberedPdf(unused, 2);
  {
    plakato::testing::StandInApplication application;
    ASSERT_EQ(application.placedSource(source_).value().pages, 4);
    ASSERT_EQ(application.placedSource(unused).value().pages, 2);
    EXPECT_EQ(plakato::testing::timesOpen(source_), 1);
    EXPECT_EQ(plakato::testing::timesOpen(unused), 1);
    Document document = pagesDocument(1, 100, 150, 3);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, 100, 150), source_, 2));
    const QString target = out("let go.pdf");
    QString error;
    ASSERT_TRUE(makePdfExporter()->exportPdf(application, document, target, kPresetPress, &error))
        << error.toStdString();
    EXPECT_FALSE(application.openedSources().holds(source_));
    EXPECT_TRUE(application.openedSources().holds(unused));
    EXPECT_EQ(plakato::testing::pdfPageCount(target), 1);
  }
  EXPECT_EQ(plakato::testing::timesOpen(source_), 0);
  EXPECT_EQ(plakato::testing::timesOpen(unused), 0);
}

// A source opened to count its pages is kept for the export, which takes it
// only while the file is the one that was counted: a file changed in between
// is read again as it is now. Nothing stays kept after the export.
TEST_F(ExportTest, ASourceChangedAfterItWasCountedIsExportedAsItIsNow) {
  plakato::testing::StandInApplication application;
  ASSERT_EQ(application.placedSource(source_).value().pages, 4);
  EXPECT_TRUE(application.openedSources().holds(source_));
  plakato::testing::writeNumberedPdf(source_, 9);
  Document document = pagesDocument(1, 100, 150, 3);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, 100, 150), source_, 9));
  const QString target = out("changed.pdf");
  QString error;
  EXPECT_TRUE(makePdfExporter()->exportPdf(application, document, target, kPresetPress, &error))
      << error.toStdString();
  EXPECT_FALSE(application.openedSources().holds(source_));
  EXPECT_EQ(plakato::testing::pdfPageCount(target), 1);
}
