// The booklet tab end to end: a numbered source imposed by each engine
// through the stand-in, exported, rendered and probed. Pages of 100 × 150 mm
// with 3 mm of bleed; the source has the same trim and bleed, so each half of
// a printer spread shows one whole source page, centred on its half and moved
// away from the fold by the gutter allowance.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/numbers.h"
#include "endtoendtesting.h"
#include "support/rownames.h"
#include "support/standinapplication.h"

namespace plakato {
namespace {

using namespace plakato::testing;

constexpr double kW = 100, kH = 150, kBleed = 3;

Job bookletJob(int kind, int binding, const char* gutter) {
  Job job;
  job.settings.pageWidthMm = QStringLiteral("100");
  job.settings.pageHeightMm = QStringLiteral("150");
  job.settings.bleed = Bleed::On;
  job.settings.bleedMm = QStringLiteral("3");
  job.settings.mode = Mode::Booklet;
  job.settings.bookletKind = BookletKind(kind);
  job.settings.bookletBinding = BindingSide(binding);
  job.settings.gutterMm = QString::fromUtf8(gutter);
  return job;
}

// One page position, probed on a rendered page: the source page whose trim
// fills the region, or white where the position stays empty. With a gutter
// allowance the strip between the moved page and the fold shows the source
// page's own bleed.
void expectPosition(const QImage& image, const QRectF& trimMm, int expected, double foldStripX,
                    const std::string& where) {
  if (expected == 0) {
    for (const QPointF& at : {trimMm.center(), trimMm.topLeft() + QPointF(5, 5),
                              trimMm.bottomRight() - QPointF(5, 5)}) {
      EXPECT_COLOUR(colourAt(image, at.x(), at.y()), kWhite, where + " (blank)");
    }
    return;
  }
  const PlacedPage placed = identifyPlacedPage(image, pixels(trimMm), 8);
  EXPECT_EQ(placed.page, expected) << where;
  EXPECT_EQ(placed.rotation, 0) << where;
  if (foldStripX > 0) {
    EXPECT_COLOUR(colourAt(image, foldStripX, trimMm.center().y()), bleedColour(expected),
                  where + " gutter strip");
  }
}

// Printer spreads exported with "[見開き印刷]", one PDF page per spread.
struct SpreadCase {
  const char* name;
  int kind;          // the booklet kind popup's row
  int binding;       // the binding popup's row
  int rows;          // source pages 1 … rows, listed in order
  const char* gutter;
  int added;         // blank rows the run appends
  std::vector<std::array<int, 2>> spreads;  // source page on the left and right half; 0 empty
};

void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.name; }

class BookletSpreadsEndToEnd : public EnginesEndToEnd, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(BookletSpreadsEndToEnd, EachHalfShowsItsPageAndBlankHalvesStayEmpty) {
  const SpreadCase& c = GetParam();
  const QString source = dir.path(QStringLiteral("冊子 原稿.pdf"));
  writeNumberedPdf(source, 8);
  Job job = bookletJob(c.kind, c.binding, c.gutter);
  for (int page = 1; page <= c.rows; ++page) job.rows << row(source, page);
  dialogs->yesNoAnswers.enqueue(true);

  const QString path = imposeAndExport(job, standin::kPresetSpreads, QStringLiteral("booklet"));
  EXPECT_EQ(result.addedRows, QList<FileListRow>(c.added, blankRow()));
  EXPECT_EQ(dialogs->shown.size(), c.added > 0 ? 1 : 0);
  expectProgressCounted(c.rows + c.added);
  ASSERT_NE(application.activeDocument, nullptr);
  EXPECT_EQ(application.activeDocument->preferences().binding,
            c.binding == 0 ? standin::PageBinding::LeftToRight : standin::PageBinding::RightToLeft);

  const int spreads = int(c.spreads.size());
  ASSERT_EQ(pdfPageCount(path), spreads);
  const double g = readNumber(QString::fromUtf8(c.gutter));
  for (int spread = 1; spread <= spreads; ++spread) {
    EXPECT_NEAR(pdfMediaBox(path, spread).width(), (2 * kW + 2 * kBleed) * kPointsPerMm, 0.05);
    const QImage image = renderPdfPage(path, spread, kDpi);
    const std::string where = std::string(c.name) + ", spread " + std::to_string(spread);
    // The fold lies at kBleed + kW on the exported page.
    const double fold = kBleed + kW;
    const auto [left, right] = c.spreads[spread - 1];
    expectPosition(image, QRectF(fold - kW - g, kBleed, kW, kH), left, g > 0 ? fold - g / 2 : 0,
                   where + " left");
    expectPosition(image, QRectF(fold + g, kBleed, kW, kH), right, g > 0 ? fold + g / 2 : 0,
                   where + " right");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Engines, BookletSpreadsEndToEnd,
    ::testing::Values(
        // Six rows padded to eight: rows 7 and 8 are blank.
        SpreadCase{"saddle stitch, left", 0, 0, 6, "0", 2, {{0, 1}, {2, 0}, {6, 3}, {4, 5}}},
        SpreadCase{"saddle stitch, right", 0, 1, 6, "2", 2, {{1, 0}, {0, 2}, {3, 6}, {5, 4}}},
        SpreadCase{"perfect binding, left", 1, 0, 6, "0", 2, {{4, 1}, {2, 3}, {0, 5}, {6, 0}}},
        SpreadCase{"perfect binding, right", 1, 1, 6, "0", 2, {{1, 4}, {3, 2}, {5, 0}, {0, 6}}},
        // Five rows padded to six: row 6 is blank.
        SpreadCase{"fold binding, left", 2, 0, 5, "2", 1, {{1, 2}, {3, 4}, {5, 0}}},
        SpreadCase{"fold binding, right", 2, 1, 5, "0", 1, {{2, 1}, {4, 3}, {0, 5}}},
        // A whole number of sheets: nothing asked, nothing added.
        SpreadCase{"saddle stitch, left, eight rows", 0, 0, 8, "0", 0, {{8, 1}, {2, 7}, {6, 3}, {4, 5}}}),
    rowName<SpreadCase>);

// Page order, exported with "[プレス品質]": one PDF page per document page,
// with its bleed. Rows: pages 1 and 2, a blank row, pages 4 and 5; gutter 2.
TEST_F(EnginesEndToEnd, PageOrderPutsEachRowOnItsPageForEitherBinding) {
  const QString source = dir.path(QStringLiteral("ページ順.pdf"));
  writeNumberedPdf(source, 8);
  const int shown[] = {1, 2, 0, 4, 5};
  for (int binding : {0, 1}) {
    plakato::testing::StandInApplication fresh;
    session.setRunner(std::make_unique<standin::StandInRunner>(fresh, *exporter));
    sink = RecordingProgress();
    Job job = bookletJob(3, binding, "2");
    job.rows = {row(source, 1), row(source, 2), blankRow(), row(source, 4), row(source, 5)};
    const QString path =
        imposeAndExport(job, standin::kPresetPress, QStringLiteral("page order %1").arg(binding));
    expectProgressCounted(5);
    EXPECT_TRUE(dialogs->shown.isEmpty());
    ASSERT_NE(fresh.activeDocument, nullptr);
    EXPECT_TRUE(fresh.activeDocument->preferences().facingPages);
    ASSERT_EQ(pdfPageCount(path), 5);
    for (int page = 1; page <= 5; ++page) {
      EXPECT_NEAR(pdfMediaBox(path, page).width(), (kW + 2 * kBleed) * kPointsPerMm, 0.05);
      const QImage image = renderPdfPage(path, page, kDpi);
      // Bound on the left, odd pages are right-hand pages; on the right, even
      // pages are. The page moves 2 mm away from the spine.
      const bool rightHand = (page % 2 == 1) == (binding == 0);
      const double spine = rightHand ? kBleed : kBleed + kW;
      const double x = rightHand ? kBleed + 2 : kBleed - 2;
      const std::string where = "binding " + std::to_string(binding) + ", page " + std::to_string(page);
      expectPosition(image, QRectF(x, kBleed, kW, kH), shown[page - 1], rightHand ? spine + 1 : spine - 1,
                     where);
    }
    session.setRunner(nullptr);
  }
}

// A run the page-layout application cannot make a document for fails: an
// empty list (possible in the unattended run) asks for a document of no pages
// or spreads, and a page wider than 5486.4 mm is beyond any document.
TEST_F(EnginesEndToEnd, BookletRunsWithoutADocumentFail) {
  const QString source = dir.path(QStringLiteral("a.pdf"));
  writeNumberedPdf(source, 4);
  for (int kind = 0; kind <= 3; ++kind) {
    for (int binding : {0, 1}) {
      for (bool empty : {true, false}) {
        const std::string where = "kind " + std::to_string(kind) + ", binding " + std::to_string(binding) +
                                  (empty ? ", no rows" : ", too wide");
        ScopedDialogs quiet;
        Job job = bookletJob(kind, binding, "0");
        if (!empty) {
          job.settings.pageWidthMm = QStringLiteral("6000");
          for (int page = 1; page <= 4; ++page) job.rows << row(source, page);
        }
        const EngineResult outcome = impose(job, layout, sink);
        EXPECT_FALSE(outcome.imposed) << where;
        EXPECT_TRUE(outcome.addedRows.isEmpty()) << where;
        ASSERT_EQ(quiet->messages.size(), 1) << where;
        EXPECT_TRUE(quiet->messages[0].startsWith(QStringLiteral("false"))) << where;
        for (const auto& document : application.documents) {
          EXPECT_TRUE(document->frames().isEmpty()) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace plakato
