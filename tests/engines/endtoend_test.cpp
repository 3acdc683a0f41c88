// The paste engines end to end: a job imposed through the dispatcher, with
// the program's LayoutApplication driving the stand-in page-layout
// application (its runner, its model and its real PDF export), exported as
// the run control exports it, then rendered with poppler and probed: the
// right page in each frame, blank rows left empty, captions that read as the
// right text, and the progress labels in order.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

#include "common/numbers.h"
#include "engines/dispatcher.h"
#include "enginetesting.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/exporter.h"
#include "standin/standinrunner.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"

namespace plakato {
namespace {

using namespace plakato::testing;

constexpr double kDpi = 100;
const QColor kWhite(255, 255, 255);

QRectF pixels(const QRectF& mm) {
  const double f = kDpi / 25.4;
  return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f);
}

QColor colourAt(const QImage& image, double xMm, double yMm) {
  return sampleColour(image, mmToPixel(xMm, yMm, kDpi), 3);
}

QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// "0 / n", "1 / n", … "n / n"
QStringList countedLabels(int n) {
  QStringList labels;
  for (int k = 0; k <= n; ++k) labels << QStringLiteral("%1 / %2").arg(k).arg(n);
  return labels;
}

class EnginesEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApplication(); }

  void SetUp() override {
    session.setRunner(std::make_unique<standin::StandInRunner>(application, *exporter));
    ASSERT_TRUE(session.findApplication());
    ASSERT_EQ(session.applicationName(), standin::Application::kName);
  }

  // A list row of a source file, as the file list holds it.
  static FileListRow row(const QString& path, int page) {
    return FileListRow{QString(), QFileInfo(path).fileName(), QString::number(page), path};
  }

  // One run as the run button makes it: the dispatcher, then the export of
  // the imposed document into the folder of the output settings. The PDF's
  // path; every output passes qpdf --check.
  QString imposeAndExport(Job& job, const QString& preset, const QString& outputName) {
    EXPECT_TRUE(impose(job, layout, sink).imposed);
    OutputSettings output;
    output.presetName = preset;
    output.pdfFolder = dir.root();
    output.askPdfFolder = QStringLiteral("0");
    EXPECT_TRUE(layout.exportPdf(outputName, output));
    const QString path = dir.path(outputName + QStringLiteral(".pdf"));
    QString check;
    EXPECT_TRUE(qpdfCheck(path, &check)) << check.toStdString();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
    return path;
  }

  // The run began with the busy bar and an empty label, counted every row in
  // order (blank rows too), repainted after each, and ended hidden.
  void expectProgressCounted(int rows) {
    QStringList labels{QString()};
    labels << countedLabels(rows);
    EXPECT_EQ(sink.labels, labels);
    EXPECT_EQ(sink.repaintedLabels, countedLabels(rows).mid(1));
    ASSERT_FALSE(sink.events.isEmpty());
    EXPECT_EQ(sink.events.first(), "show");
    EXPECT_EQ(sink.events.last(), "hide");
    EXPECT_FALSE(sink.visible);
  }

  FixtureDir dir;
  standin::Application application;
  std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  LayoutSession session;
  LayoutApplication layout{session};
  RecordingProgress sink;
  ScopedDialogs dialogs;
};

// Single pages, 100 x 150 mm with 3 mm of bleed; the numbered source has the
// same trim. Rows: page 2, a blank row, page 4, page 1.
TEST_F(EnginesEndToEnd, SinglePagesPutEachRowOnItsPageAndLeaveBlankRowsEmpty) {
  const QString source = dir.path(QStringLiteral("見本 原稿.pdf"));
  writeNumberedPdf(source, 4);
  Job job;
  job.settings.pageWidthMm = QStringLiteral("100");
  job.settings.pageHeightMm = QStringLiteral("150");
  job.settings.bleedOn = true;
  job.settings.bleedMm = QStringLiteral("3");
  job.settings.singlePage = true;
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
    standin::Application fresh;
    session.setRunner(std::make_unique<standin::StandInRunner>(fresh, *exporter));
    sink = RecordingProgress();
    Job job;
    job.settings.pageWidthMm = QStringLiteral("100");
    job.settings.pageHeightMm = QStringLiteral("150");
    job.settings.bleedMm = QStringLiteral("3");
    job.settings.singlePage = false;
    job.settings.spreadPages = true;
    job.settings.spreadBinding = binding;
    job.rows = {row(source, 3), blankRow(), row(source, 1)};
    const QString path =
        imposeAndExport(job, standin::kPresetSpreads, QStringLiteral("spreads %1").arg(binding));
    expectProgressCounted(3);
    ASSERT_NE(fresh.activeDocument, nullptr);
    EXPECT_EQ(fresh.activeDocument->preferences.binding,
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
  job.settings.singlePage = false;
  job.settings.contactSheet = true;
  job.settings.contactRows = QStringLiteral("4");
  job.settings.contactColumns = QStringLiteral("3");
  job.settings.captionPosition = c.position;
  job.settings.fitCentre = false;
  job.settings.fitProportional = true;
  job.settings.pdfCrop = 4;  // the trim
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

}  // namespace
}  // namespace plakato
