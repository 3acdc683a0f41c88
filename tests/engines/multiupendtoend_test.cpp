// The multi-up engines end to end: ten numbered pages (row 6 blank) imposed
// through the dispatcher in every variant of the 多丁付 tab on a 2 x 2 grid,
// built in the stand-in page-layout application, exported with the bleed,
// rendered and probed slot by slot: the right page in each slot and the
// right way up, its bleed reaching halfway to the next slot, empty slots
// white, and on two-sided sheets each back behind its front.

#include <gtest/gtest.h>

#include "endtoendtesting.h"
#include "multiupcases.h"
#include "support/standinapplication.h"

namespace plakato {
namespace {

using namespace plakato::testing;

// Pages 30 x 40 mm with 2 mm of bleed: a slot pitch of 34 x 44 mm and sheets
// of 64 x 84 mm, exported with the bleed as 68 x 88 mm.
constexpr double kWidth = 30, kHeight = 40, kBleed = 2;
constexpr int kListRows = 10;
constexpr int kBlankRow = 6;

class MultiUpEndToEnd : public EnginesEndToEnd,
                        public ::testing::WithParamInterface<MultiUpToggleCase> {};

TEST_P(MultiUpEndToEnd, EverySlotShowsItsRow) {
  const MultiUpToggleCase& c = GetParam();
  const QString source = dir.path(QStringLiteral("名刺.pdf"));
  NumberedPdfOptions pages;
  pages.trimWidthMm = kWidth;
  pages.trimHeightMm = kHeight;
  pages.bleedMm = kBleed;
  writeNumberedPdf(source, kListRows, pages);
  Job job;
  job.settings.pageWidthMm = QStringLiteral("30");
  job.settings.pageHeightMm = QStringLiteral("40");
  job.settings.bleed = Bleed::On;
  job.settings.bleedMm = QStringLiteral("2");
  job.settings.pdfCrop = PdfCrop::Bleed;  // the bleed box, centred: it fills the frame
  c.apply(job.settings);
  for (int n = 1; n <= kListRows; ++n) job.rows << (n == kBlankRow ? blankRow() : row(source, n));

  const QString path = imposeAndExport(job, standin::kPresetPress, QStringLiteral("multi-up"));
  expectProgressCounted(c.repeat ? kListRows * 4 : kListRows);
  const int sheets = int(c.sheets.size());
  ASSERT_EQ(pdfPageCount(path), sheets);

  QList<QList<int>> probed;  // each sheet's slots row by row: the page shown, 0 for none
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    EXPECT_NEAR(pdfMediaBox(path, sheet).width(), 68 * kPointsPerMm, 0.05);
    EXPECT_NEAR(pdfMediaBox(path, sheet).height(), 88 * kPointsPerMm, 0.05);
    const QImage image = renderPdfPage(path, sheet, kDpi);
    QStringList expected = c.sheets[sheet - 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    expected.removeAll(QStringLiteral("/"));
    ASSERT_EQ(expected.size(), 4);
    QList<int> shownOnSheet;
    for (int slot = 0; slot < 4; ++slot) {
      const int r = slot / 2, col = slot % 2;
      // The slot's trim on the exported page, which adds the bleed around the sheet.
      const QRectF trim(kBleed + col * (kWidth + 2 * kBleed), kBleed + r * (kHeight + 2 * kBleed),
                        kWidth, kHeight);
      const int row = expected[slot] == QLatin1String(".") ? 0 : expected[slot].toInt();
      const int page = row == kBlankRow ? 0 : row;
      const std::string where = std::string(c.name) + " sheet " + std::to_string(sheet) + " slot " +
                                std::to_string(r + 1) + "," + std::to_string(col + 1);
      // Just right of and just below the trim: this slot's own bleed.
      const QPointF right(trim.right() + kBleed / 2, trim.center().y());
      const QPointF below(trim.center().x(), trim.bottom() + kBleed / 2);
      if (page == 0) {
        EXPECT_COLOUR(colourAt(image, trim.center().x(), trim.center().y()), kWhite, where + " (empty)");
        EXPECT_COLOUR(colourAt(image, right.x(), right.y()), kWhite, where + " (empty bleed)");
        shownOnSheet << 0;
        continue;
      }
      const PlacedPage placed = identifyPlacedPage(image, pixels(trim), kListRows);
      EXPECT_EQ(placed.page, page) << where;
      EXPECT_EQ(placed.rotation, 0) << where;
      EXPECT_COLOUR(colourAt(image, right.x(), right.y()), bleedColour(page), where + " right bleed");
      EXPECT_COLOUR(colourAt(image, below.x(), below.y()), bleedColour(page), where + " bottom bleed");
      shownOnSheet << placed.page;
    }
    probed << shownOnSheet;
  }

  // Turned over about its vertical axis, each back puts the row after the
  // front's row behind every slot of the front.
  if (!c.twoSided || c.repeat) return;
  for (int back = 1; back < sheets; back += 2) {
    for (int slot = 0; slot < 4; ++slot) {
      const int behind = probed[back][slot];
      const int front = probed[back - 1][slot / 2 * 2 + (1 - slot % 2)];
      if (behind == 0 || behind - 1 == kBlankRow) continue;
      EXPECT_EQ(front, behind - 1) << c.name << ": back sheet " << back + 1 << " slot " << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, MultiUpEndToEnd, ::testing::ValuesIn(tenRowMultiUpCases()),
                         [](const ::testing::TestParamInfo<MultiUpToggleCase>& info) {
                           return "variant" + std::to_string(info.index);
                         });

// The page-layout application makes no page wider or taller than 5486.4 mm:
// a grid whose sheet reaches past it fails the run at the document, before
// any placement, with the application's reply shown; a sheet of exactly that
// size is made.
TEST_F(EnginesEndToEnd, MultiUpSheetLargerThanTheApplicationAllowsFailsTheRun) {
  struct Case { const char* width; const char* height; const char* rows; const char* columns; bool made; };
  const Case cases[] = {
      {"2743.2", "100", "1", "2", true},
      {"2743.3", "100", "1", "2", false},
      {"100", "1828.8", "3", "1", true},
      {"100", "1828.9", "3", "1", false},
  };
  const QString source = dir.path(QStringLiteral("large.pdf"));
  writeNumberedPdf(source, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    plakato::testing::StandInApplication fresh;
    session.setRunner(std::make_unique<standin::StandInRunner>(fresh, *exporter));
    dialogs->messages.clear();
    Job job;
    job.settings.mode = Mode::MultiUp;
    job.settings.pageWidthMm = QString::fromUtf8(c.width);
    job.settings.pageHeightMm = QString::fromUtf8(c.height);
    job.settings.bleed = Bleed::Off;
    job.settings.multiUpRows = QString::fromUtf8(c.rows);
    job.settings.multiUpColumns = QString::fromUtf8(c.columns);
    job.rows = {row(source, 1), row(source, 2)};
    EXPECT_EQ(impose(job, layout, sink).imposed, c.made);
    if (c.made) {
      ASSERT_NE(fresh.activeDocument, nullptr);
      EXPECT_EQ(fresh.activeDocument->pageCount(), 1);
      EXPECT_EQ(fresh.activeDocument->frames().size(), 2);
      EXPECT_TRUE(dialogs->messages.isEmpty());
    } else {
      EXPECT_TRUE(fresh.activeDocument == nullptr || fresh.activeDocument->frames().isEmpty());
      ASSERT_EQ(dialogs->messages.size(), 1);
      EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("false"))) << dialogs->messages[0].toStdString();
    }
    EXPECT_FALSE(sink.visible);
    session.setRunner(nullptr);
  }
}

}  // namespace
}  // namespace plakato
