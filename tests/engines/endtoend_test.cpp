// The engines end to end: a job imposed through the dispatcher, with the
// program's LayoutApplication driving the stand-in page-layout application
// (its runner, its model and its real PDF export), exported as the run
// control exports it, then rendered with poppler and probed: the right page
// in each frame and which way up, blank rows left empty, captions that read
// as the right text, and the progress labels in order.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/numbers.h"
#include "endtoendtesting.h"
#include "support/standinapplication.h"

namespace plakato {
namespace {

using namespace plakato::testing;

QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Single pages, 100 x 150 mm with 3 mm of bleed; the numbered source has the
// same trim. Rows: page 2, a blank row, page 4, page 1.
TEST_F(EnginesEndToEnd, SinglePagesPutEachRowOnItsPageAndLeaveBlankRowsEmpty) {
  const QString source = dir.path(QStringLiteral("見本 原稿.pdf"));
  writeNumberedPdf(source, 4);
  Job job;
  job.settings.pageWidthMm = QStringLiteral("100");
  job.settings.pageHeightMm = QStringLiteral("150");
  job.settings.bleed = Bleed::On;
  job.settings.bleedMm = QStringLiteral("3");
  job.settings.pasteKind = PasteKind::SinglePage;
  job.rows = {row(source, 2), blankRow(), row(source, 4), row(source, 1)};
  const int shown[] = {2, 0, 4, 1};

  const QString press = imposeAndExport(job, standin::kPresetPress, QStringLiteral("single press"));
  expectProgressCounted(4);
  const QString trim = imposeAndExport(job, standin::kPresetHighQuality, QStringLiteral("single trim"));
  for (const QString& path : {press, trim}) {
    const bool withBleed = path == press;
    const double trimLeft = withBleed ? 3 : 0;
    ASSERT_EQ(pdfPageCount(path), 4);
    for (int page = 1; page <= 4; ++page) {
      const QImage image = renderPdfPage(path, page, kDpi);
      const int expected = shown[page - 1];
      const std::string where = (withBleed ? "press page " : "trim page ") + std::to_string(page);
      if (expected == 0) {
        for (const QPointF& at : {QPointF(1.5, 1.5), QPointF(50, 75), QPointF(trimLeft + 90, trimLeft + 140)}) {
          EXPECT_COLOUR(colourAt(image, at.x(), at.y()), kWhite, where + " (blank)");
        }
        continue;
      }
      const auto placed = identifyPlacedPage(image, pixels(QRectF(trimLeft, trimLeft, 100, 150)), 4);
      EXPECT_EQ(placed.page, expected) << where;
      EXPECT_EQ(placed.rotation, 0) << where;
      EXPECT_COLOUR(colourAt(image, 1.5, 120), withBleed ? bleedColour(expected) : pageColour(expected),
                    where + " left edge");
    }
  }
}

// Two-page spreads of 100 x 150 mm, bound on either side; each row is a
// source page holding a whole spread (trim 200 x 150). Rows: page 3, a blank
// row, page 1. The spread preset writes one PDF page per spread.
TEST_F(EnginesEndToEnd, SpreadsPutEachRowOnItsSpreadForEitherBinding) {
  const QString source = dir.path(QStringLiteral("spreads.pdf"));
  NumberedPdfOptions wide;
  wide.trimWidthMm = 200;
  writeNumberedPdf(source, 3, wide);
  for (int binding : {0, 1}) {
    plakato::testing::StandInApplication fresh;
    session.setRunner(std::make_unique<standin::StandInRunner>(fresh, *exporter));
    sink = RecordingProgress();
    Job job;
    job.settings.pageWidthMm = QStringLiteral("100");
    job.settings.pageHeightMm = QStringLiteral("150");
    job.settings.bleedMm = QStringLiteral("3");
    job.settings.pasteKind = PasteKind::Spreads;
    job.settings.spreadBinding = BindingSide(binding);
    job.rows = {row(source, 3), blankRow(), row(source, 1)};
    const QString path =
        imposeAndExport(job, standin::kPresetSpreads, QStringLiteral("spreads %1").arg(binding));
    expectProgressCounted(3);
    ASSERT_NE(fresh.activeDocument, nullptr);
    EXPECT_EQ(fresh.activeDocument->preferences().binding,
              binding == 0 ? standin::PageBinding::LeftToRight : standin::PageBinding::RightToLeft);
    ASSERT_EQ(pdfPageCount(path), 3) << binding;
    const int shown[] = {3, 0, 1};
    for (int spread = 1; spread <= 3; ++spread) {
      EXPECT_NEAR(pdfMediaBox(path, spread).width(), 206 * kPointsPerMm, 0.05);
      const QImage image = renderPdfPage(path, spread, kDpi);
      const int expected = shown[spread - 1];
      const std::string where = "binding " + std::to_string(binding) + " spread " + std::to_string(spread);
      if (expected == 0) {
        for (const QPointF& at : {QPointF(1.5, 78), QPointF(53, 78), QPointF(153, 78), QPointF(204.5, 78)}) {
          EXPECT_COLOUR(colourAt(image, at.x(), at.y()), kWhite, where + " (blank)");
        }
        continue;
      }
      const auto placed = identifyPlacedPage(image, pixels(QRectF(3, 3, 200, 150)), 3);
      EXPECT_EQ(placed.page, expected) << where;
      EXPECT_EQ(placed.rotation, 0) << where;
      EXPECT_COLOUR(colourAt(image, 1.5, 120), bleedColour(expected), where + " left bleed");
      EXPECT_COLOUR(colourAt(image, 204.5, 120), bleedColour(expected), where + " right bleed");
    }
    session.setRunner(nullptr);
  }
}

// Contact sheets on A4, 4 rows of 3 cells, each page fitted proportionally
// into its cell, with captions below, above or none. The grid is the one the
// layout of the sheet gives for A4 (columns 10.5–71.5, 74.5–135.5,
// 138.5–199.5 mm). Fourteen rows, the fifth blank: two sheets, the second
// holding two rows of the list.
struct CaptionCase {
  int position;          // the caption popup's row
  const char* name;
  double imageTops[4];   // each grid row's image, mm
  double imageHeight;
  double captionTops[4]; // each grid row's caption band (5 mm); none without captions
};

class ContactSheetEndToEnd : public EnginesEndToEnd, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ContactSheetEndToEnd, EveryRowInItsCellWithItsCaption) {
  const CaptionCase& c = GetParam();
  const QString source = dir.path(QStringLiteral("見本原稿.pdf"));
  writeNumberedPdf(source, 4);
  Job job;
  job.settings.pageWidthMm = QStringLiteral("210");
  job.settings.pageHeightMm = QStringLiteral("297");
  job.settings.bleedMm = QStringLiteral("3");
  job.settings.pasteKind = PasteKind::ContactSheet;
  job.settings.contactRows = QStringLiteral("4");
  job.settings.contactColumns = QStringLiteral("3");
  job.settings.captionPosition = CaptionPosition(c.position);
  job.settings.fit = FitButton::Proportional;
  job.settings.pdfCrop = PdfCrop::Trim;
  constexpr int kRows = 14;
  for (int i = 0; i < kRows; ++i) job.rows << (i == 4 ? blankRow() : row(source, i % 4 + 1));

  const QString path = imposeAndExport(job, standin::kPresetHighQuality, QStringLiteral("contact"));
  expectProgressCounted(kRows);
  ASSERT_EQ(pdfPageCount(path), 2);
  const QImage sheets[2] = {renderPdfPage(path, 1, kDpi), renderPdfPage(path, 2, kDpi)};
  const double columnLefts[3] = {10.5, 74.5, 138.5};
  const double width = 61;
  // The trim (100 x 150) fitted proportionally and centred in the cell.
  const double scale = std::min(width / 100, c.imageHeight / 150);
  for (int cell = 0; cell < 24; ++cell) {
    const int sheet = cell / 12;
    const int gridRow = cell % 12 / 3;
    const int column = cell % 3;
    const QRectF image(columnLefts[column], c.imageTops[gridRow], width, c.imageHeight);
    const QRectF placed(image.center().x() - 50 * scale, image.center().y() - 75 * scale, 100 * scale,
                        150 * scale);
    const std::string where = std::string(c.name) + " cell " + std::to_string(cell + 1);
    const bool listed = cell < kRows;
    const bool blank = !listed || job.rows[cell].isBlank();
    if (blank) {
      EXPECT_COLOUR(colourAt(sheets[sheet], image.center().x(), image.center().y()), kWhite, where + " (empty)");
      EXPECT_COLOUR(colourAt(sheets[sheet], image.left() + 1, image.top() + 1), kWhite, where + " (no frame)");
    } else {
      const auto found = identifyPlacedPage(sheets[sheet], pixels(placed), 4);
      EXPECT_EQ(found.page, cell % 4 + 1) << where;
      EXPECT_EQ(found.rotation, 0) << where;
    }
    if (c.position == 2) continue;
    const QRectF band(image.left(), c.captionTops[gridRow], width, 5);
    const QString caption = pdfTextInRegion(path, sheet + 1, band);
    const QString expected =
        blank ? QString() : QStringLiteral("見本原稿.pdf-%1").arg(cell % 4 + 1);
    EXPECT_EQ(withoutBlanks(caption), expected) << where << ": " << caption.toStdString();
  }
  if (c.position == 2) {
    for (int sheet = 1; sheet <= 2; ++sheet) {
      EXPECT_FALSE(pdfPageText(path, sheet).contains(QStringLiteral(".pdf"))) << "no captions";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, ContactSheetEndToEnd,
    ::testing::Values(CaptionCase{0, "below", {10, 80, 150, 220}, 62, {72, 142, 212, 282}},
                      CaptionCase{1, "above", {15, 85, 155, 225}, 62, {10, 80, 150, 220}},
                      CaptionCase{2, "none", {10, 80, 150, 220}, 67, {0, 0, 0, 0}}));

// ---------------------------------------------------------------------------
// Two-up sheets of two 100 x 100 mm pages with 3 mm of bleed, from a numbered
// source of the same square trim, so that a page turned a quarter still fills
// its half. The press preset exports each sheet with its bleed. A page's
// white quarter lies at its head (top left as it stands): where it lies on
// the sheet tells which way the head points.

struct TwoUpHalf {
  int page = 0;      // the source page shown, 0: the half stays empty
  int rotation = 0;  // counter-clockwise
};

struct TwoUpCase {
  const char* name;
  int kind;  // the kind popup's row: 0 2丁付, 1 2面付
  bool twoSided;
  int headDirection;
  bool centreCut;
  double gap;
  QList<int> rows;    // source pages in list order, 0 a blank row
  QList<int> counts;  // the progress counts after "0 / T", the last one T
  QList<std::pair<TwoUpHalf, TwoUpHalf>> sheets;  // left and right half of each sheet
};

void PrintTo(const TwoUpCase& c, std::ostream* os) { *os << c.name; }

// The colour at (u, v) of a page's trim (0…1 from its top-left corner as it
// lies on the sheet) when the page is turned counter-clockwise by rotation.
QColor turnedPageColour(const TwoUpHalf& half, double u, double v) {
  if (half.page == 0) return kWhite;
  double x = u, y = v;  // the same point on the upright page
  switch (half.rotation) {
    case 90: x = 1 - v; y = u; break;
    case 180: x = 1 - u; y = 1 - v; break;
    case 270: x = v; y = 1 - u; break;
    default: break;
  }
  return x < 0.5 && y < 0.5 ? kWhite : pageColour(half.page);
}

class TwoUpEndToEnd : public EnginesEndToEnd, public ::testing::WithParamInterface<TwoUpCase> {};

TEST_P(TwoUpEndToEnd, EachHalfHoldsItsPageTurnedItsWay) {
  const TwoUpCase& c = GetParam();
  const QString source = dir.path(QStringLiteral("二面付.pdf"));
  NumberedPdfOptions square;
  square.trimWidthMm = square.trimHeightMm = 100;
  writeNumberedPdf(source, 6, square);
  Job job;
  job.settings.pageWidthMm = job.settings.pageHeightMm = QStringLiteral("100");
  job.settings.bleed = Bleed::On;
  job.settings.bleedMm = QStringLiteral("3");
  job.settings.mode = Mode::TwoUp;
  job.settings.twoUpKind = TwoUpKind(c.kind);
  job.settings.twoUpSides = c.twoSided ? Sides::TwoSided : Sides::OneSided;
  job.settings.headDirection = HeadDirection(c.headDirection);
  job.settings.centreCut = c.centreCut;
  job.settings.twoUpGapMm = formatNumber(c.gap);
  for (int page : c.rows) job.rows << (page == 0 ? blankRow() : row(source, page));

  const QString path = imposeAndExport(job, standin::kPresetPress, QStringLiteral("two-up"));
  QStringList labels{QString(), QStringLiteral("0 / %1").arg(c.counts.last())};
  for (int k : c.counts) labels << QStringLiteral("%1 / %2").arg(k).arg(c.counts.last());
  EXPECT_EQ(sink.labels, labels);
  EXPECT_EQ(sink.repaintedLabels, labels.mid(2));

  // Trim of the left half from x = 0, of the right half from x = 100, or
  // with a gap beyond both halves' bleed.
  const double rightTrim = c.centreCut ? 100 : 106 + c.gap;
  const double sheetWidth = rightTrim + 100;
  ASSERT_EQ(pdfPageCount(path), c.sheets.size());
  for (int s = 0; s < c.sheets.size(); ++s) {
    EXPECT_NEAR(pdfMediaBox(path, s + 1).width(), (sheetWidth + 6) * kPointsPerMm, 0.05);
    const QImage image = renderPdfPage(path, s + 1, kDpi);
    const TwoUpHalf halves[2] = {c.sheets[s].first, c.sheets[s].second};
    const double trimLefts[2] = {0, rightTrim};
    for (int h = 0; h < 2; ++h) {
      const TwoUpHalf& half = halves[h];
      const std::string where = std::string(c.name) + " sheet " + std::to_string(s + 1) + (h ? " right" : " left");
      // The press export adds 3 mm of bleed round the sheet.
      const double x0 = 3 + trimLefts[h];
      if (half.page == 0) {
        for (const QPointF& at : {QPointF(5, 5), QPointF(50, 30), QPointF(95, 95), QPointF(5, 95)}) {
          EXPECT_COLOUR(colourAt(image, x0 + at.x(), 3 + at.y()), kWhite, where + " (empty)");
        }
      } else {
        const auto placed = identifyPlacedPage(image, pixels(QRectF(x0, 3, 100, 100)), 6);
        EXPECT_EQ(placed.page, half.page) << where;
        EXPECT_EQ(placed.rotation, half.rotation) << where;
      }
      // Each page's trim reaches the edge of its half: at the centre cut the
      // pages meet with no bleed between them.
      for (double v : {0.25, 0.75}) {
        const double edgeU = h == 0 ? 0.99 : 0.01;
        EXPECT_COLOUR(colourAt(image, x0 + 100 * edgeU, 3 + 100 * v), turnedPageColour(half, edgeU, v),
                      where + " inner edge");
      }
      // The outer bleed, and with a gap the inner bleed, of the page.
      const QColor bleed = half.page == 0 ? kWhite : bleedColour(half.page);
      EXPECT_COLOUR(colourAt(image, h == 0 ? 1.5 : x0 + 101.5, 53), bleed, where + " outer bleed");
      if (!c.centreCut) {
        EXPECT_COLOUR(colourAt(image, h == 0 ? x0 + 101.5 : x0 - 1.5, 53), bleed, where + " inner bleed");
      }
    }
    if (!c.centreCut && c.gap > 0) {
      EXPECT_COLOUR(colourAt(image, 3 + 103 + c.gap / 2, 53), kWhite, std::string(c.name) + " gap");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, TwoUpEndToEnd,
    ::testing::Values(
        // 2丁付, two-sided, row 0 (左頁：上天／右頁：下天), centre cut; a blank
        // third row keeps its sheet and counts for the parity after it.
        TwoUpCase{"2丁付 両面", 0, true, 0, true, 0, {2, 3, 0, 1}, {1, 2, 3, 4, 6, 7, 8},
                  {{{2, 0}, {2, 180}}, {{3, 180}, {3, 0}}, {{0, 0}, {0, 0}}, {{1, 180}, {1, 0}}}},
        // 2丁付, one-sided, row 3 (左頁：左天／右頁：右天), a gap of 5.
        TwoUpCase{"2丁付 片面", 0, false, 3, false, 5, {6}, {1, 2}, {{{6, 270}, {6, 90}}}},
        // 2面付, two-sided, row 4 (both heads left on the fronts), a gap of
        // 5: six rows on four sheets, the first run on the right of the fronts.
        TwoUpCase{"2面付 両面", 1, true, 4, false, 5, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8},
                  {{{5, 270}, {1, 270}}, {{2, 90}, {6, 90}}, {{0, 0}, {3, 270}}, {{4, 90}, {0, 0}}}},
        // 2面付, one-sided, row 2, centre cut, the second row blank.
        TwoUpCase{"2面付 片面", 1, false, 2, true, 0, {1, 0, 3, 4, 5}, {1, 2, 3, 4, 5, 6},
                  {{{1, 90}, {4, 270}}, {{0, 0}, {5, 270}}, {{3, 90}, {0, 0}}}}),
    [](const ::testing::TestParamInfo<TwoUpCase>& info) { return "Case" + std::to_string(info.index); });

// A two-up sheet wider than the largest document (5486.4 mm) is refused by
// the page-layout application, and the run reports the failure. The gap is
// taken whole: 0.5 mm more is over the limit.
TEST_F(EnginesEndToEnd, TwoUpSheetWiderThanTheLargestDocumentFails) {
  const QString source = dir.path(QStringLiteral("wide.pdf"));
  writeNumberedPdf(source, 1);
  for (const char* gap : {"0", "0.5"}) {
    const bool fits = QByteArray(gap) == "0";
    plakato::testing::StandInApplication fresh;
    session.setRunner(std::make_unique<standin::StandInRunner>(fresh, *exporter));
    dialogs->messages.clear();
    Job job;
    job.settings.pageWidthMm = QStringLiteral("2740.2");
    job.settings.pageHeightMm = QStringLiteral("150");
    job.settings.bleed = Bleed::On;
    job.settings.bleedMm = QStringLiteral("3");
    job.settings.mode = Mode::TwoUp;
    job.settings.twoUpKind = TwoUpKind::SamePage;
    job.settings.twoUpGapMm = QString::fromLatin1(gap);
    job.rows = {row(source, 1)};
    EXPECT_EQ(impose(job, layout, sink).imposed, fits) << gap;
    if (fits) {
      ASSERT_NE(fresh.activeDocument, nullptr);
      EXPECT_NEAR(fresh.activeDocument->preferences().pageWidth, 5486.4, 1e-9);
      EXPECT_EQ(fresh.activeDocument->frames().size(), 2);
      EXPECT_TRUE(dialogs->messages.isEmpty());
    } else {
      for (const auto& document : fresh.documents) EXPECT_TRUE(document->frames().isEmpty());
      ASSERT_EQ(dialogs->messages.size(), 1);
      EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("false"))) << dialogs->messages[0].toStdString();
    }
    session.setRunner(nullptr);
  }
}

}  // namespace
}  // namespace plakato
