#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>

#include "standin/export/exportsources.h"
#include "standin/export/pdfpageform.h"
#include "support/fixtures.h"

using namespace plakato::standin;

namespace {

// A one-page PDF whose page dictionary is `page` (boxes, /Rotate ...), with
// `inherited` entries on the page tree's root.
std::unique_ptr<QPDF> pdfWithPage(const std::string& page, const std::string& inherited = "") {
  auto pdf = std::make_unique<QPDF>();
  pdf->emptyPDF();
  QPDFObjectHandle dict = QPDFObjectHandle::parse("<< /Type /Page " + page + " >>");
  dict.replaceKey("/Contents", QPDFObjectHandle::newStream(pdf.get(), "0 0 1 1 re f"));
  QPDFPageDocumentHelper(*pdf).addPage(QPDFPageObjectHelper(pdf->makeIndirectObject(dict)), false);
  QPDFObjectHandle pages = pdf->getRoot().getKey("/Pages");
  if (!inherited.empty()) {
    QPDFObjectHandle extra = QPDFObjectHandle::parse("<< " + inherited + " >>");
    for (const std::string& key : extra.getKeys()) pages.replaceKey(key, extra.getKey(key));
  }
  return pdf;
}

QPDFPageObjectHelper firstPage(QPDF& pdf) { return QPDFPageDocumentHelper(pdf).getAllPages().front(); }

}  // namespace

TEST(PageBoxForCrop, FollowsThePdfRulesForMissingBoxesAndClipsToTheMediaBox) {
  const std::string full =
      "/MediaBox [0 0 200 300] /CropBox [5 5 195 295] /BleedBox [10 10 190 290] "
      "/TrimBox [20 20 180 280] /ArtBox [30 30 170 270]";
  const struct {
    const char* name;
    std::string page;
    std::string inherited;
    PdfCrop crop;
    std::optional<QRectF> box;  // x, y (lower-left), width, height
  } cases[] = {
      {"media", full, "", PdfCrop::Media, QRectF(0, 0, 200, 300)},
      {"crop", full, "", PdfCrop::Pdf, QRectF(5, 5, 190, 290)},
      {"bleed", full, "", PdfCrop::Bleed, QRectF(10, 10, 180, 280)},
      {"trim", full, "", PdfCrop::Trim, QRectF(20, 20, 160, 260)},
      {"art", full, "", PdfCrop::Art, QRectF(30, 30, 140, 240)},
      {"content crops answer the CropBox here", full, "", PdfCrop::ContentAllLayers, QRectF(5, 5, 190, 290)},
      {"no CropBox: the MediaBox", "/MediaBox [0 0 200 300]", "", PdfCrop::Pdf, QRectF(0, 0, 200, 300)},
      {"no TrimBox: the CropBox", "/MediaBox [0 0 200 300] /CropBox [5 5 195 295]", "", PdfCrop::Trim,
       QRectF(5, 5, 190, 290)},
      {"no ArtBox nor CropBox: the MediaBox", "/MediaBox [0 0 200 300]", "", PdfCrop::Art, QRectF(0, 0, 200, 300)},
      {"MediaBox and CropBox inherited from the page tree", "", "/MediaBox [0 0 100 50] /CropBox [10 0 90 50]",
       PdfCrop::Bleed, QRectF(10, 0, 80, 50)},
      {"a box beyond the MediaBox is clipped", "/MediaBox [0 0 200 300] /BleedBox [-20 -20 220 320]", "",
       PdfCrop::Bleed, QRectF(0, 0, 200, 300)},
      {"corners in any order", "/MediaBox [200 300 0 0] /TrimBox [180 280 20 20]", "", PdfCrop::Trim,
       QRectF(20, 20, 160, 260)},
      {"a malformed box counts as missing", "/MediaBox [0 0 200 300] /CropBox [5 5 195 295] /TrimBox [1 2 3]", "",
       PdfCrop::Trim, QRectF(5, 5, 190, 290)},
      {"a box outside the MediaBox leaves nothing", "/MediaBox [0 0 200 300] /ArtBox [300 300 400 400]", "",
       PdfCrop::Art, std::nullopt},
      // Readers show a page without a MediaBox as US Letter; one that is not
      // four numbers, or is all zeros, counts as missing (other boxes alike).
      {"no MediaBox at all: US Letter", "", "", PdfCrop::Media, QRectF(0, 0, 612, 792)},
      {"an all-zero MediaBox: US Letter", "/MediaBox [0 0 0 0]", "", PdfCrop::Pdf, QRectF(0, 0, 612, 792)},
      {"a MediaBox that is no rectangle: US Letter", "/MediaBox [0 0 200]", "/MediaBox (A4)", PdfCrop::Media,
       QRectF(0, 0, 612, 792)},
      {"an unusable MediaBox leaves the inherited one", "/MediaBox [0 0 0 0]", "/MediaBox [0 0 100 50]",
       PdfCrop::Media, QRectF(0, 0, 100, 50)},
      {"a CropBox on US Letter", "/CropBox [100 100 300 400]", "", PdfCrop::Pdf, QRectF(100, 100, 200, 300)},
      {"an all-zero CropBox: the MediaBox", "/MediaBox [0 0 200 300] /CropBox [0 0 0 0]", "", PdfCrop::Pdf,
       QRectF(0, 0, 200, 300)},
      {"a MediaBox without area leaves nothing", "/MediaBox [10 10 10 10]", "", PdfCrop::Media, std::nullopt},
  };
  for (const auto& c : cases) {
    auto pdf = pdfWithPage(c.page, c.inherited);
    const std::optional<QRectF> box = pageBoxForCrop(firstPage(*pdf), c.crop);
    ASSERT_EQ(box.has_value(), c.box.has_value()) << c.name;
    if (box) {
      EXPECT_EQ(*box, *c.box) << c.name;
    }
  }
}

TEST(PageRotation, ReadsQuarterTurnsOnly) {
  const struct {
    std::string page;
    std::string inherited;
    int rotation;
  } cases[] = {
      {"/MediaBox [0 0 1 1]", "", 0},
      {"/MediaBox [0 0 1 1] /Rotate 90", "", 90},
      {"/MediaBox [0 0 1 1] /Rotate -90", "", 270},
      {"/MediaBox [0 0 1 1] /Rotate 540", "", 180},
      {"/MediaBox [0 0 1 1] /Rotate 45", "", 0},
      {"/MediaBox [0 0 1 1] /Rotate (90)", "", 0},
      {"/MediaBox [0 0 1 1]", "/Rotate 270", 270},
  };
  for (const auto& c : cases) {
    auto pdf = pdfWithPage(c.page, c.inherited);
    EXPECT_EQ(pageRotation(firstPage(*pdf)), c.rotation) << c.page << c.inherited;
  }
}

TEST(PageSpaceToLocal, ShowsTheBoxUprightFromItsDisplayedTopLeft) {
  // A box 200 x 100 pt at (50, 20). Where do its user-space corners land, in
  // mm from the displayed top-left?
  const double k = kPointsPerMm;
  const QRectF box(50, 20, 200, 100);
  const QPointF lowerLeft(50, 20), upperLeft(50, 120);
  const struct {
    int rotation;
    double userUnit;
    QSizeF natural;
    QPointF lowerLeftAt, upperLeftAt;
  } cases[] = {
      {0, 1, {200 / k, 100 / k}, {0, 100 / k}, {0, 0}},
      // Turned 90 clockwise: the top-left corner goes to the top-right.
      {90, 1, {100 / k, 200 / k}, {0, 0}, {100 / k, 0}},
      {180, 1, {200 / k, 100 / k}, {200 / k, 0}, {200 / k, 100 / k}},
      {270, 1, {100 / k, 200 / k}, {100 / k, 200 / k}, {0, 200 / k}},
      {0, 2, {400 / k, 200 / k}, {0, 200 / k}, {0, 0}},
  };
  for (const auto& c : cases) {
    QSizeF natural;
    const QTransform t = pageSpaceToLocal(box, c.rotation, c.userUnit, &natural);
    EXPECT_NEAR(natural.width(), c.natural.width(), 1e-9) << c.rotation;
    EXPECT_NEAR(natural.height(), c.natural.height(), 1e-9) << c.rotation;
    const QPointF a = t.map(lowerLeft), b = t.map(upperLeft);
    EXPECT_NEAR(a.x(), c.lowerLeftAt.x(), 1e-9) << c.rotation;
    EXPECT_NEAR(a.y(), c.lowerLeftAt.y(), 1e-9) << c.rotation;
    EXPECT_NEAR(b.x(), c.upperLeftAt.x(), 1e-9) << c.rotation;
    EXPECT_NEAR(b.y(), c.upperLeftAt.y(), 1e-9) << c.rotation;
  }
}

TEST(ExportSources, OpensEachFileOnceAndReusesEachPageAndBox) {
  plakato::testing::FixtureDir dir;
  const QString source = dir.path(QStringLiteral("numbered.pdf"));
  plakato::testing::writeNumberedPdf(source, 3);
  QPDF output;
  output.emptyPDF();
  ExportSources sources(output, dir.root());
  auto graphic = [&](int page, PdfCrop crop) {
    PlacedGraphic g;
    g.file = source;
    g.page = page;
    g.crop = crop;
    return g;
  };
  for (int page : {1, 2, 3}) sources.expectGraphic(graphic(page, PdfCrop::Trim));
  sources.expectGraphic(graphic(1, PdfCrop::Media));
  sources.prepare();
  // Once prepared, the file is not opened again: drawing works without it.
  ASSERT_TRUE(QFile::remove(source));
  Drawable first = sources.graphic(graphic(1, PdfCrop::Trim));
  const Drawable again = sources.graphic(graphic(1, PdfCrop::Trim));
  Drawable media = sources.graphic(graphic(1, PdfCrop::Media));
  const Drawable third = sources.graphic(graphic(3, PdfCrop::Trim));
  EXPECT_EQ(first.xobject.getObjGen(), again.xobject.getObjGen());
  EXPECT_NE(first.xobject.getObjGen(), media.xobject.getObjGen());
  EXPECT_NE(first.xobject.getObjGen(), third.xobject.getObjGen());
  EXPECT_NEAR(first.naturalSize.width(), 100, 1e-3);  // the fixture writes 4 decimals of points
  EXPECT_NEAR(media.naturalSize.width(), 120, 1e-3);
  // Both boxes of page 1 draw the same content.
  EXPECT_EQ(first.xobject.getRawStreamData()->getSize(), media.xobject.getRawStreamData()->getSize());
}

TEST(ExportSources, AGraphicThatWasNotAnnouncedIsAnError) {
  plakato::testing::FixtureDir dir;
  QPDF output;
  output.emptyPDF();
  ExportSources sources(output, dir.root());
  sources.prepare();
  PlacedGraphic g;
  g.file = dir.path(QStringLiteral("never.pdf"));
  EXPECT_THROW(sources.graphic(g), ExportError);
}

TEST(PdfRealText, WritesNumbersAsQpdfsOwnFourDecimalRealsDo) {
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
  EXPECT_EQ(pdfRectangle(array), QRectF(QPointF(-8.5, 2), QPointF(603.7795, 850.25)));
}

// A page box is left out when it would be written as the MediaBox is: the
// same four numbers to four decimals, whatever the doubles behind them.
TEST(WrittenAlike, ComparesRectanglesAsTheyAreWritten) {
  const QRectF a4(0, 0, 595.27559055118104, 841.88976377952747);
  const struct {
    const char* name;
    QRectF other;
    bool alike;
  } cases[] = {
      {"the same rectangle", a4, true},
      {"the same size worked out another way", QRectF(0, 0, 210 * 72 / 25.4, 297 * 72 / 25.4), true},
      {"within the written precision", a4.adjusted(0.00001, 0.00002, 0.00003, -0.00001), true},
      {"a tenth of a point smaller", a4.adjusted(0.1, 0, 0, 0), false},
      {"a ten-thousandth of a point larger", a4.adjusted(0, 0, 0.0001, 0), false},
      {"moved", a4.translated(8.5039, 8.5039), false},
      {"the trim inside a 3 mm bleed", a4.adjusted(8.50394, 8.50394, -8.50394, -8.50394), false},
      {"empty", QRectF(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writtenAlike(a4, c.other), c.alike) << c.name;
    EXPECT_EQ(writtenAlike(c.other, a4), c.alike) << c.name;
    EXPECT_EQ(writtenAlike(a4, c.other),
              pdfRectangleArray(a4).unparse() == pdfRectangleArray(c.other).unparse())
        << c.name;
  }
}
