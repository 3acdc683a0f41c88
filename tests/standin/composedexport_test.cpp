// The whole way from the program's scripts to the PDF: documents, placements
// and captions composed by the program (indesign/scripttexts.h), run by the
// stand-in with the real export, exported with each preset, then rendered
// with poppler and probed as a person would look at the sheet. Every output
// passes qpdf --check.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>

#include "common/nativepaths.h"
#include "common/numbers.h"
#include "composedscripts.h"
#include "standin/document/documentcommands.h"
#include "standin/document/documentfile.h"
#include "standin/document/exporter.h"
#include "standin/script/standinrunner.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/qtprinters.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;
using plakato::testing::bleedColour;
using plakato::testing::coloursClose;
using plakato::testing::identifyPlacedPage;
using plakato::testing::pageColour;
using plakato::testing::slugColour;

constexpr double kDpi = 100;
const QColor kWhite(255, 255, 255);

// A region in mm on a rendered page, in pixels.
QRectF pixels(const QRectF& mm, double dpi = kDpi) {
  const double f = dpi / 25.4;
  return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f);
}

QColor colourAt(const QImage& image, double xMm, double yMm) {
  return plakato::testing::sampleColour(image, plakato::testing::mmToPixel(xMm, yMm, kDpi), 3);
}

QString words(const char* text) { return QString::fromUtf8(text); }

// The numbered source: four pages, trim 100 x 150 mm, BleedBox 3 mm around
// it, CropBox 6 mm, MediaBox 10 mm, ArtBox 5 mm inside.
class ComposedExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plakato::testing::ensureGuiApplication(); }
  void SetUp() override {
    source = dir.path(QStringLiteral("numbered.pdf"));
    plakato::testing::writeNumberedPdf(source, 4);
  }

  // Runs a composed script that must succeed.
  void run(const QString& script) { ASSERT_EQ(runner.run(script), "true"); }

  // A placement of `sourcePage` on `page` into the frame left, top, right,
  // bottom (mm, spread coordinates), crop and fit as given, 100 %, no move.
  PlacementRequest place(int page, int sourcePage, QRectF frameMm, int crop, FitMode fit) const {
    PlacementRequest p = placementRequest(source);
    p.target = page;
    p.sourcePage = sourcePage;
    p.crop = crop;
    p.fit = fit;
    p.frame = FrameEdges{frameMm.left(), frameMm.top(), frameMm.right(), frameMm.bottom()};
    return p;
  }

  // Exports the active document through the composed export script and
  // checks the file with qpdf; the path of the PDF.
  QString exportAs(const QString& preset, const QString& name = QStringLiteral("out.pdf")) {
    const QString path = dir.path(name);
    EXPECT_EQ(runner.run(exportScript(path, preset)), "true") << preset.toStdString();
    QString check;
    EXPECT_TRUE(plakato::testing::qpdfCheck(path, &check)) << preset.toStdString() << check.toStdString();
    return path;
  }

  QImage render(const QString& path, int page = 1, double dpi = kDpi) const {
    return plakato::testing::renderPdfPage(path, page, dpi);
  }

  plakato::testing::FixtureDir dir;
  QString source;
  plakato::testing::StandInApplication app;
  std::unique_ptr<PdfExporter> exporter = makePdfExporter();
  StandInRunner runner{app, *exporter};
};

// Two single pages of 100 x 150 mm with 3 mm of bleed, each filled with a
// page of the source cropped to its BleedBox, as the single-page imposition
// places it: the preset decides whether the bleed is in the PDF.
TEST_F(ComposedExport, EachPresetKeepsOrCutsTheBleedAndEachPageShowsItsSource) {
  run(singlePageDocumentScript(2, 100, 150, 3));
  run(placementScript(place(1, 2, QRectF(QPointF(-3, -3), QPointF(103, 153)), 5, FitMode::Scale)));
  run(placementScript(place(2, 3, QRectF(QPointF(-3, -3), QPointF(103, 153)), 5, FitMode::Scale)));
  const struct {
    QString preset;
    QSizeF pageMm;    // the PDF page
    double trimLeft;  // where the trim lies on it
    bool bleed;       // the bleed shows along the edge
  } cases[] = {
      {kPresetHighQuality, {100, 150}, 0, false},
      {kPresetPress, {106, 156}, 3, true},
      {kPresetSpreads, {106, 156}, 3, true},  // without facing pages each spread is one page
  };
  for (const auto& c : cases) {
    const std::string preset = c.preset.toStdString();
    const QString path = exportAs(c.preset);
    ASSERT_EQ(plakato::testing::pdfPageCount(path), 2) << preset;
    for (int page = 1; page <= 2; ++page) {
      const QRectF media = plakato::testing::pdfMediaBox(path, page);
      EXPECT_NEAR(media.width(), c.pageMm.width() * plakato::testing::kPointsPerMm, 0.05) << preset;
      EXPECT_NEAR(media.height(), c.pageMm.height() * plakato::testing::kPointsPerMm, 0.05) << preset;
      const QImage image = render(path, page);
      const int shown = page + 1;
      const auto placed = identifyPlacedPage(image, pixels(QRectF(c.trimLeft, c.trimLeft, 100, 150)), 4);
      EXPECT_EQ(placed.page, shown) << preset << " page " << page;
      EXPECT_EQ(placed.rotation, 0) << preset;
      // Along the left and bottom edges: the bleed, or the page itself.
      const QColor edge = c.bleed ? bleedColour(shown) : pageColour(shown);
      EXPECT_COLOUR(colourAt(image, 1.5, 120), edge, preset + " left edge");
      EXPECT_COLOUR(colourAt(image, 80, c.pageMm.height() - 1.5), edge, preset + " bottom edge");
      EXPECT_COLOUR(colourAt(image, c.trimLeft + 1.5, 120), pageColour(shown), preset + " inside the trim");
    }
  }
}

// A document of two-page spreads, one source page per spread in one frame
// over both pages and the bleed, as the spread imposition places it: the
// spread preset writes one PDF page per spread, the other presets one per page.
TEST_F(ComposedExport, SpreadsExportAsOnePagePerSpread) {
  const QString spreadSource = dir.path(QStringLiteral("spreads.pdf"));
  plakato::testing::NumberedPdfOptions wide;
  wide.trimWidthMm = 200;
  plakato::testing::writeNumberedPdf(spreadSource, 3, wide);
  for (const char* binding : {"0", "1"}) {
    plakato::testing::StandInApplication fresh;
    StandInRunner spreads(fresh, *exporter);
    const BindingSide side = binding == std::string("0") ? BindingSide::Left : BindingSide::Right;
    ASSERT_EQ(spreads.run(spreadDocumentScript(2, 100, 150, side, 3)), "true");
    for (int spread = 1; spread <= 2; ++spread) {
      PlacementRequest p = placementRequest(spreadSource);
      p.target = spread;
      p.sourcePage = spread + 1;
      p.placeOn = PlaceOn::Spread;
      p.crop = 5;
      p.fit = FitMode::ScaleAndCentre;
      p.frame = FrameEdges{-3, -3, 203, 153};
      ASSERT_EQ(spreads.run(placementScript(p)), "true") << binding;
    }
    const QString path = dir.path(QStringLiteral("spreads-%1.pdf").arg(QString::fromLatin1(binding)));
    ASSERT_EQ(spreads.run(exportScript(path, kPresetSpreads)), "true") << binding;
    EXPECT_TRUE(plakato::testing::qpdfCheck(path)) << binding;
    ASSERT_EQ(plakato::testing::pdfPageCount(path), 2) << binding;
    for (int spread = 1; spread <= 2; ++spread) {
      const QRectF media = plakato::testing::pdfMediaBox(path, spread);
      EXPECT_NEAR(media.width(), 206 * plakato::testing::kPointsPerMm, 0.05) << binding;
      const QImage image = render(path, spread);
      const auto placed = identifyPlacedPage(image, pixels(QRectF(3, 3, 200, 150)), 3);
      EXPECT_EQ(placed.page, spread + 1) << "binding " << binding << " spread " << spread;
      EXPECT_EQ(placed.rotation, 0);
      EXPECT_COLOUR(colourAt(image, 1.5, 120), bleedColour(spread + 1), "left bleed");
      EXPECT_COLOUR(colourAt(image, 204.5, 120), bleedColour(spread + 1), "right bleed");
    }
    // Page by page, the same document gives four pages: the left and right
    // halves of each spread.
    const QString pages = dir.path(QStringLiteral("pages-%1.pdf").arg(QString::fromLatin1(binding)));
    ASSERT_EQ(spreads.run(exportScript(pages, kPresetHighQuality)), "true") << binding;
    EXPECT_TRUE(plakato::testing::qpdfCheck(pages)) << binding;
    ASSERT_EQ(plakato::testing::pdfPageCount(pages), 4) << binding;
    // The white quarter of the spread's source lies on its left-hand page.
    const QImage left = render(pages, 1);
    const QImage right = render(pages, 2);
    const bool leftToRight = QByteArray(binding) == "0";
    EXPECT_COLOUR(colourAt(leftToRight ? left : right, 20, 20), kWhite, "the left-hand page's top");
    EXPECT_COLOUR(colourAt(leftToRight ? right : left, 80, 20), pageColour(2), "the right-hand page's top");
  }
}

// Rotated and fitted proportionally, centred in a square frame: the placed
// page shows the right way up for each angle (counter-clockwise).
TEST_F(ComposedExport, EveryRotationShowsThePageTheRightWayUp) {
  const struct {
    const char* rotation;
    QRectF regionMm;
  } cases[] = {
      {"0", {100 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {"90", {20, 100 - 160.0 / 3, 160, 320.0 / 3}},
      {"180", {100 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {"270", {20, 100 - 160.0 / 3, 160, 320.0 / 3}},
  };
  for (const auto& c : cases) {
    plakato::testing::StandInApplication fresh;
    StandInRunner turned(fresh, *exporter);
    ASSERT_EQ(turned.run(singlePageDocumentScript(1, 200, 200, 0)), "true");
    PlacementRequest p = place(1, 3, QRectF(QPointF(20, 20), QPointF(180, 180)), 4, FitMode::Proportional);
    p.rotation = QByteArray(c.rotation).toDouble();
    ASSERT_EQ(turned.run(placementScript(p)), "true") << c.rotation;
    const QString path = dir.path(QStringLiteral("rotated.pdf"));
    ASSERT_EQ(turned.run(exportScript(path, kPresetHighQuality)), "true");
    EXPECT_TRUE(plakato::testing::qpdfCheck(path)) << c.rotation;
    const QImage image = render(path);
    const auto placed = identifyPlacedPage(image, pixels(c.regionMm), 4);
    EXPECT_EQ(placed.page, 3) << c.rotation;
    EXPECT_EQ(placed.rotation, QByteArray(c.rotation).toInt()) << c.rotation;
    // Inside the frame but beyond the placed page: nothing.
    const QRectF r = c.regionMm;
    for (QPointF outside : {QPointF(r.left() - 2, r.center().y()), QPointF(r.right() + 2, r.center().y()),
                            QPointF(r.center().x(), r.top() - 2), QPointF(r.center().x(), r.bottom() + 2)}) {
      if (outside.x() < 20 || outside.x() > 180 || outside.y() < 20 || outside.y() > 180) continue;
      EXPECT_COLOUR(colourAt(image, outside.x(), outside.y()), kWhite, std::string("beside, at ") + c.rotation);
    }
  }
}

// Each crop code, the page placed at 100 % on the frame's top-left: each
// shows its box of the source, recognised by the band along its edge.
TEST_F(ComposedExport, EachCropCodeShowsItsPageBox) {
  const struct {
    int code;
    QSizeF size;  // mm
    QColor edge;  // 1 mm inside the placed edge
  } cases[] = {
      {0, {120, 170}, slugColour()},  // the painted content: the slug fills the MediaBox
      {1, {120, 170}, slugColour()},
      {2, {90, 140}, pageColour(1)},    // ArtBox, 5 mm inside the trim
      {3, {112, 162}, slugColour()},    // CropBox, 6 mm around the trim
      {4, {100, 150}, pageColour(1)},   // TrimBox
      {5, {106, 156}, bleedColour(1)},  // BleedBox
      {6, {120, 170}, slugColour()},    // MediaBox
  };
  for (const auto& c : cases) {
    plakato::testing::StandInApplication fresh;
    StandInRunner cropped(fresh, *exporter);
    ASSERT_EQ(cropped.run(singlePageDocumentScript(1, 150, 200, 0)), "true");
    ASSERT_EQ(cropped.run(placementScript(place(1, 1, QRectF(QPointF(10, 10), QPointF(150, 200)), c.code, FitMode::Scale))),
              "true");
    const QString path = dir.path(QStringLiteral("crop.pdf"));
    ASSERT_EQ(cropped.run(exportScript(path, kPresetHighQuality)), "true");
    EXPECT_TRUE(plakato::testing::qpdfCheck(path)) << c.code;
    const QImage image = render(path);
    const double w = c.size.width(), h = c.size.height();
    const std::string code = "crop " + std::to_string(c.code);
    EXPECT_COLOUR(colourAt(image, 10 + 1, 10 + 0.75 * h), c.edge, code + " left edge");
    EXPECT_COLOUR(colourAt(image, 10 + w - 1, 10 + 0.75 * h), c.edge, code + " right edge");
    EXPECT_COLOUR(colourAt(image, 10 + 0.75 * w, 10 + h - 1), c.edge, code + " bottom edge");
    EXPECT_COLOUR(colourAt(image, 10 + w + 1, 10 + 0.75 * h), kWhite, code + " right of it");
    EXPECT_COLOUR(colourAt(image, 10 + 0.75 * w, 10 + h + 1), kWhite, code + " below it");
    EXPECT_EQ(identifyPlacedPage(image, pixels(QRectF(10, 10, w, h)), 4).page, 1) << code;
  }
}

// Each fit code with its scales and move, the trim (100 x 150) into a frame of
// 160 x 160 mm at (20, 20).
TEST_F(ComposedExport, EachFitCodePlacesThePageWhereTheLayoutApplicationWould) {
  const struct {
    const char* name;
    FitMode fit;
    double scale;
    double moveX;
    double moveY;
    QRectF region;  // where the page shows, mm
  } cases[] = {
      {"0: scaled 50 % about its centre", FitMode::Scale, 50, 0, 0, {45, 57.5, 50, 75}},
      {"0 at 100 %", FitMode::Scale, 100, 0, 0, {20, 20, 100, 150}},
      {"0 at 100 % moved", FitMode::Scale, 100, 12.5, -5, {32.5, 15, 100, 150}},
      {"1: scaled 50 % and centred", FitMode::ScaleAndCentre, 50, 0, 0, {75, 62.5, 50, 75}},
      {"1 with a move", FitMode::ScaleAndCentre, 50, 5, -10, {80, 52.5, 50, 75}},
      {"2: content to frame", FitMode::FillFrame, 50, 0, 0, {20, 20, 160, 160}},
      {"3: proportionally, centred", FitMode::Proportional, 50, 0, 0, {100 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {"3 with a move", FitMode::Proportional, 50, -4, 0, {96 - 160.0 / 3, 20, 320.0 / 3, 160}},
      {"no fit code: the frame's top-left at 100 %", FitMode(9), 50, 0, 0, {20, 20, 100, 150}},
  };
  for (const auto& c : cases) {
    plakato::testing::StandInApplication fresh;
    StandInRunner fitted(fresh, *exporter);
    ASSERT_EQ(fitted.run(singlePageDocumentScript(1, 200, 200, 0)), "true");
    PlacementRequest p = place(1, 4, QRectF(QPointF(20, 20), QPointF(180, 180)), 4, c.fit);
    p.scaleX = p.scaleY = c.scale;
    p.offsetX = c.moveX;
    p.offsetY = c.moveY;
    ASSERT_EQ(fitted.run(placementScript(p)), "true") << c.name;
    const QString path = dir.path(QStringLiteral("fit.pdf"));
    ASSERT_EQ(fitted.run(exportScript(path, kPresetHighQuality)), "true");
    EXPECT_TRUE(plakato::testing::qpdfCheck(path)) << c.name;
    const QImage image = render(path);
    const QRectF frame(20, 20, 160, 160);
    const QRectF r = c.region.intersected(frame);
    const auto placed = identifyPlacedPage(image, pixels(c.region.intersected(frame)), 4);
    EXPECT_EQ(placed.page, 4) << c.name;
    EXPECT_EQ(placed.rotation, 0) << c.name;
    EXPECT_COLOUR(colourAt(image, r.right() - 1.5, r.bottom() - 1.5), pageColour(4), c.name);
    for (QPointF outside : {QPointF(r.left() - 1.5, r.bottom() - 5), QPointF(r.right() + 1.5, r.bottom() - 5),
                            QPointF(r.right() - 5, r.top() - 1.5), QPointF(r.right() - 5, r.bottom() + 1.5)}) {
      EXPECT_COLOUR(colourAt(image, outside.x(), outside.y()), kWhite, std::string(c.name) + " beyond an edge");
    }
  }
}

// The frame's stroke: a thin black line on the frame's edge when asked for,
// nothing otherwise.
TEST_F(ComposedExport, TheStrokeIsDrawnOnlyWhenAsked) {
  for (bool stroke : {true, false}) {
    plakato::testing::StandInApplication fresh;
    StandInRunner stroked(fresh, *exporter);
    ASSERT_EQ(stroked.run(singlePageDocumentScript(1, 200, 200, 0)), "true");
    // Fitted proportionally the page (120 x 180) leaves the frame's corners empty.
    PlacementRequest p = place(1, 2, QRectF(QPointF(10, 10), QPointF(190, 190)), 4, FitMode::Proportional);
    p.stroke = stroke;
    ASSERT_EQ(stroked.run(placementScript(p)), "true");
    const QString path = dir.path(QStringLiteral("stroke.pdf"));
    ASSERT_EQ(stroked.run(exportScript(path, kPresetHighQuality)), "true");
    EXPECT_TRUE(plakato::testing::qpdfCheck(path));
    const double dpi = 600;
    const QImage image = render(path, 1, dpi);
    for (const QPointF& onEdge : {QPointF(25, 10), QPointF(10, 100), QPointF(175, 190), QPointF(190, 25)}) {
      const QPoint at = plakato::testing::mmToPixel(onEdge.x(), onEdge.y(), dpi);
      int darkest = 255;
      for (int d = -4; d <= 4; ++d) {
        const bool horizontal = onEdge.y() == 10 || onEdge.y() == 190;
        darkest = std::min(darkest, qGray(image.pixel(at + (horizontal ? QPoint(0, d) : QPoint(d, 0)))));
      }
      EXPECT_EQ(darkest < 100, stroke)
          << "stroke " << stroke << " at " << onEdge.x() << ", " << onEdge.y() << ": darkest " << darkest;
    }
    EXPECT_EQ(identifyPlacedPage(image, pixels(QRectF(40, 10, 120, 180), dpi), 4).page, 2);
  }
}

// Captions composed with Japanese texts, exported and read back as text.
TEST_F(ComposedExport, JapaneseCaptionsExtractAsTheSameText) {
  const QStringList texts = {
      words("表紙.pdf-1"),
      words("見本データ ABC-123.pdf-12"),
      words("第３章（改訂版）_最終.ai-3"),
  };
  run(singlePageDocumentScript(1, 210, 297, 3));
  for (int i = 0; i < texts.size(); ++i) {
    run(captionScript(1, 10, 20 + i * 30, 200, 30 + i * 30, texts[i], i == 1 ? "Registration" : "Black", 10));
  }
  for (const QString& preset : {kPresetHighQuality, kPresetPress, kPresetSpreads}) {
    const QString path = exportAs(preset);
    const QString extracted =
        plakato::testing::pdfPageText(path, 1).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& text : texts) {
      QString expected = text;
      expected.remove(QRegularExpression(QStringLiteral("\\s")));
      EXPECT_TRUE(extracted.contains(expected))
          << preset.toStdString() << ": " << text.toStdString() << " not in " << extracted.toStdString();
    }
  }
}

// Sources whose names are not UTF-8 (Shift_JIS, as older archives have
// them), placed by the program's text of their paths' bytes: the PDF's page,
// the picture and the EPS are exported, and the document saved under such a
// name keeps the true paths, is counted, and exports the same when opened
// again.
TEST_F(ComposedExport, SourcesWhoseNamesAreNotUtf8AreExportedAndSavedByTheirBytes) {
  const QColor pictureColour(40, 160, 60);
  const QColor epsColour(200, 40, 40);
  plakato::testing::writeRasterImage(dir.path(QStringLiteral("p.png")), "png", 200, 300, 72, pictureColour);
  plakato::testing::writeEps(dir.path(QStringLiteral("e.eps")), 200, 300, epsColour);
  using plakato::testing::renameToNativeName;
  // "テスト.pdf", "写真.png", "図<FF>.eps" (a byte no code page reads).
  const QString pdf = renameToNativeName(source, "\x83\x65\x83\x58\x83\x67.pdf");
  const QString png = renameToNativeName(dir.path(QStringLiteral("p.png")), "\x8e\xca\x90\x5e.png");
  const QString eps = renameToNativeName(dir.path(QStringLiteral("e.eps")), "\x90\x7d\xff.eps");
  ASSERT_FALSE(pdf.isEmpty() || png.isEmpty() || eps.isEmpty());

  run(singlePageDocumentScript(3, 100, 150, 0));
  PlacementRequest page = place(1, 2, QRectF(0, 0, 100, 150), 3, FitMode::Scale);
  page.file = pdf;
  run(placementScript(page));
  PlacementRequest picture = place(2, 1, QRectF(0, 0, 100, 150), 3, FitMode::FillFrame);
  picture.file = png;
  run(placementScript(picture));
  PlacementRequest postscript = place(3, 1, QRectF(0, 0, 100, 150), 3, FitMode::FillFrame);
  postscript.file = eps;
  run(placementScript(postscript));

  // The page of the PDF, then the picture and the EPS filling their frames
  // (their top-left quarters white).
  const auto checkPages = [&](const QString& path) {
    ASSERT_EQ(plakato::testing::pdfPageCount(path), 3);
    EXPECT_EQ(identifyPlacedPage(render(path, 1), pixels(QRectF(0, 0, 100, 150)), 4).page, 2);
    const QImage picturePage = render(path, 2);
    const QImage postscriptPage = render(path, 3);
    EXPECT_TRUE(coloursClose(colourAt(picturePage, 75, 110), pictureColour));
    EXPECT_TRUE(coloursClose(colourAt(picturePage, 25, 35), kWhite));
    EXPECT_TRUE(coloursClose(colourAt(postscriptPage, 75, 110), epsColour));
    EXPECT_TRUE(coloursClose(colourAt(postscriptPage, 25, 35), kWhite));
  };
  checkPages(exportAs(kPresetHighQuality));
  EXPECT_TRUE(app.leftOutPages().pages().isEmpty());

  // Saved and closed, then given a Shift_JIS name ("保存.indd") and counted
  // from there.
  run(saveScript(dir.path(QStringLiteral("saved.indd"))));
  const QString saved = renameToNativeName(dir.path(QStringLiteral("saved.indd")), "\x95\xdb\x91\xb6.indd");
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_EQ(runner.run(pageCountScript(saved)), "3");
  QString error;
  const std::unique_ptr<Document> reopened = DocumentFile::load(saved, &error);
  ASSERT_TRUE(reopened) << error.toStdString();
  QStringList placed;
  for (const Frame* frame : reopened->frames()) {
    if (frame->graphic) placed << frame->graphic->file;
  }
  EXPECT_EQ(placed, (QStringList{pdf, png, eps}));
  EXPECT_EQ(encodeNativePath(placed.value(0)), encodeNativePath(dir.root()) + "/\x83\x65\x83\x58\x83\x67.pdf");

  // Opened again and exported: the same pages.
  Document* opened = openDocumentFile(app, saved, &error);
  ASSERT_TRUE(opened) << error.toStdString();
  const QString again = dir.path(QStringLiteral("again.pdf"));
  ASSERT_TRUE(exportDocumentPdf(app, *exporter, *opened, again, kPresetHighQuality, &error)) << error.toStdString();
  checkPages(again);
}

}  // namespace
}  // namespace plakato::standin
