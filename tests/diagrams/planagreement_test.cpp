// The preview and the run agree: for every booklet kind and binding, every
// multi-up and every two-up variant, the numbers a sheet diagram draws are
// those the run places. Each job runs through the dispatcher, as the run
// button runs it, against the recording layout; the same job is drawn as the
// preview draws it, through the diagram its engine's record names.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "diagramchecks.h"
#include "diagrams/bookletdiagram.h"
#include "diagrams/multiupdiagram.h"
#include "diagrams/twoupdiagram.h"
#include "engines/dispatcher.h"
#include "engines/enginetable.h"
#include "engines/enginetesting.h"

using namespace plakato;
using namespace plakato::diagrams;
using plakato::testing::RecordingLayout;

namespace {

constexpr double kWidth = 210;
constexpr double kHeight = 297;
constexpr double kBleed = 3;

// A4 pages with 3 mm of bleed on the given tab.
JobSettings onTab(int tab) {
  JobSettings s = plakato::testing::a4Settings();
  s.modeTab = tab;
  return s;
}

// n rows, row k the page k of a.pdf, so that a placement names its row.
QList<FileListRow> numberedRows(std::int64_t n) { return plakato::testing::numberedRows(int(n)); }

// The job imposed as the run button imposes it; blank pages are accepted.
struct ImposedJob {
  RecordingLayout layout;
  EngineResult result;
  explicit ImposedJob(const Job& job) {
    plakato::testing::ScopedDialogs dialogs;
    plakato::testing::RecordingProgress progress;
    result = impose(job, layout, progress);
  }
};

// The row a recorded placement places.
std::int64_t rowOf(const PlacementRequest& p) { return p.sourcePage; }

// "left|right" of a diagram with two numbers.
QString numbersOf(const Diagram& d) {
  const auto texts = textsOf(d);
  return texts.size() == 2 ? texts[0].text + QLatin1Char('|') + texts[1].text : QStringLiteral("?");
}

// What the run placed on the halves of a spread or sheet: the row, or "-" for
// a half left empty (a blank page, or a row beyond the list).
QString placedOn(const RecordingLayout& layout, std::int64_t target, double fold) {
  QString left = QStringLiteral("-"), right = QStringLiteral("-");
  for (const PlacementRequest& p : layout.placements) {
    if (p.target != target) continue;
    (p.frame.right <= fold ? left : right) = QString::number(rowOf(p));
  }
  return left + QLatin1Char('|') + right;
}

// The diagram's numbers with those beyond the list shown as "-".
QString withinList(const QString& numbers, std::int64_t listRows) {
  QStringList halves = numbers.split(QLatin1Char('|'));
  for (QString& half : halves) {
    if (half.toLongLong() > listRows) half = QStringLiteral("-");
  }
  return halves.join(QLatin1Char('|'));
}

}  // namespace

// kind row × binding row × 0 … 32 rows: the spreads the page buttons step
// through are the spreads of the document, and each spread shows the rows the
// run places on its halves (a number beyond the list where the run leaves a
// blank page). An empty list, which no run imposes, shows the smallest
// booklet.
TEST(PlanAgreement, BookletSpreadsShowWhatTheRunPlaces) {
  for (const int kindRow : {0, 1, 2}) {
    for (const int bindingRow : {0, 1}) {
      for (std::int64_t n = 0; n <= 32; ++n) {
        SCOPED_TRACE("kind " + std::to_string(kindRow) + ", binding " + std::to_string(bindingRow) + ", " +
                     std::to_string(n) + " rows");
        Job job{onTab(1), numberedRows(n)};
        job.settings.bookletKind = kindRow;
        job.settings.bookletBinding = bindingRow;
        ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::Booklet);
        const BookletVariant variant = bookletVariant(chooseEngine(job.settings));
        const ImposedJob run(job);
        ASSERT_TRUE(run.result.imposed);
        ASSERT_EQ(run.layout.spreadDocuments.size(), 1);
        const std::int64_t spreads = run.layout.spreadDocuments[0].spreads;
        const std::int64_t shown = bookletSpreadCount(*variant.order, n);
        EXPECT_EQ(shown, n == 0 ? bookletSpreadCount(*variant.order, 1) : spreads);
        for (std::int64_t spread = 1; spread <= spreads; ++spread) {
          const Diagram d = bookletDiagram(*variant.order, variant.binding, n, spread, diagramGutter(job.settings));
          EXPECT_EQ(withinList(numbersOf(d), n), placedOn(run.layout, spread, kWidth)) << "spread " << spread;
        }
      }
    }
  }
}

// binding × 3 … 32 rows: the sketch shows the first three pages on the side of
// the spine where the run places them, page 1 alone on the first spread.
TEST(PlanAgreement, PageOrderSketchShowsWhereTheRunPlacesTheFirstPages) {
  for (const int bindingRow : {0, 1}) {
    for (std::int64_t n = 3; n <= 32; ++n) {
      SCOPED_TRACE("binding " + std::to_string(bindingRow) + ", " + std::to_string(n) + " rows");
      Job job{onTab(1), numberedRows(n)};
      job.settings.bookletKind = 3;
      job.settings.bookletBinding = bindingRow;
      ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::PageOrder);
      const ImposedJob run(job);
      ASSERT_TRUE(run.result.imposed);
      ASSERT_GE(run.layout.placements.size(), 3);
      const auto texts = textsOf(pageOrderDiagram(bindingRow, diagramGutter(job.settings)));
      ASSERT_EQ(texts.size(), 3u);
      for (int i = 0; i < 3; ++i) {
        // A left-hand page's frame ends at the spine, at W.
        const bool placedLeft = run.layout.placements[i].frame.right == kWidth;
        EXPECT_EQ(texts[i].text, QString::number(rowOf(run.layout.placements[i])));
        EXPECT_EQ(texts[i].anchor.x() < 150, placedLeft) << "page " << i + 1;
      }
      EXPECT_LT(texts[0].anchor.y(), texts[1].anchor.y());
      EXPECT_EQ(texts[1].anchor.y(), texts[2].anchor.y());
    }
  }
}

namespace {

// The job settings that choose a multi-up kind.
JobSettings multiUpJob(EngineKind kind, int rows, int columns) {
  const MultiUpLayout v = multiUpVariant(kind);
  JobSettings s = onTab(2);
  s.flowVertical = v.order == MultiUpOrder::Vertical;
  s.flowHorizontal = v.order == MultiUpOrder::Horizontal;
  s.stepRepeat = v.order == MultiUpOrder::Repeat;
  s.cutAndStack = v.cutAndStack;
  s.multiUpOneSided = !v.twoSided;
  s.multiUpTwoSided = v.twoSided;
  s.multiUpRows = QString::number(rows);
  s.multiUpColumns = QString::number(columns);
  return s;
}

// The rows the run placed on a sheet, by slot (grid row, grid column from 1),
// found by the frames.
std::map<std::pair<int, int>, std::int64_t> placedSlots(const RecordingLayout& layout, std::int64_t sheet) {
  std::map<std::pair<int, int>, std::int64_t> bySlot;
  for (const PlacementRequest& p : layout.placements) {
    if (p.target != sheet) continue;
    const int column = int(std::lround((p.frame.left + kBleed) / (kWidth + 2 * kBleed))) + 1;
    const int row = int(std::lround((p.frame.top + kBleed) / (kHeight + 2 * kBleed))) + 1;
    bySlot[{row, column}] = rowOf(p);
  }
  return bySlot;
}

}  // namespace

// Every multi-up kind on grids of 1 × 1, 2 × 3 and 3 × 2 with 1 … 25 rows: the
// sides are the document's pages (two-sided, a lone row shows its sheet's
// back too), the size label is the document's size, and each cell shows the
// row the run places in its slot, or a number beyond the list where the run
// leaves the slot empty.
TEST(PlanAgreement, MultiUpSidesShowWhatTheRunPlaces) {
  const std::pair<int, int> grids[] = {{1, 1}, {2, 3}, {3, 2}};
  for (const EngineRecord& record : standardEngines()) {
    if (record.diagram != SheetDiagram::MultiUp) continue;
    for (const auto& [rows, columns] : grids) {
      for (std::int64_t n = 1; n <= 25; ++n) {
        SCOPED_TRACE(record.identifier.toStdString() + ", " + std::to_string(rows) + " x " +
                     std::to_string(columns) + ", " + std::to_string(n) + " rows");
        const Job job{multiUpJob(record.kind, rows, columns), numberedRows(n)};
        ASSERT_EQ(chooseEngine(job.settings), record.kind);
        ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::MultiUp);
        const ImposedJob run(job);
        ASSERT_TRUE(run.result.imposed);
        ASSERT_EQ(run.layout.singlePageDocuments.size(), 1);
        const SinglePageDocumentRequest& document = run.layout.singlePageDocuments[0];
        const MultiUpSettings settings = readMultiUpSettings(job.settings);
        const bool loneRowTwoSided = n == 1 && multiUpVariant(record.kind).twoSided;
        for (std::int64_t side = 1; side <= document.pages; ++side) {
          SheetState sheet;
          sheet.spread = side;
          const MultiUpDiagram d = multiUpDiagram(settings, n, sheet);
          EXPECT_EQ(sheet.totalSpread, loneRowTwoSided ? 2 : document.pages);
          EXPECT_EQ(d.sizeLabel, documentSizeLabel(document.heightMm, document.widthMm));
          const auto placed = placedSlots(run.layout, side);
          ASSERT_EQ(sheet.pageNumberLabels.size(), rows * columns);
          for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
              const std::int64_t label = sheet.pageNumberLabels[(r - 1) * columns + (c - 1)].toLongLong();
              const auto found = placed.find({r, c});
              if (label <= n) {
                ASSERT_NE(found, placed.end()) << "side " << side << ", slot " << r << "," << c;
                EXPECT_EQ(found->second, label) << "side " << side << ", slot " << r << "," << c;
              } else {
                EXPECT_EQ(found, placed.end()) << "side " << side << ", slot " << r << "," << c;
              }
            }
          }
        }
      }
    }
  }
}

// 2丁付 and 2面付, one- and two-sided, every head direction, 1 … 12 rows: each
// sheet shows the rows the run places on its halves, turned as the run turns
// them, and the size label is the document's width. 2丁付 両面 counts the
// back of an odd last sheet too, which the document leaves out.
TEST(PlanAgreement, TwoUpSheetsShowWhatTheRunPlaces) {
  for (const EngineKind kind : {EngineKind::TwoUpSamePage, EngineKind::TwoUpDifferentPages}) {
    for (const bool oneSided : {true, false}) {
      for (int head = 0; head <= 5; ++head) {
        for (std::int64_t n = 1; n <= 12; ++n) {
          SCOPED_TRACE(engineIdentifier(kind).toStdString() + (oneSided ? ", 片面" : ", 両面") + ", head " +
                       std::to_string(head) + ", " + std::to_string(n) + " rows");
          Job job{onTab(3), numberedRows(n)};
          job.settings.twoUpKind = kind == EngineKind::TwoUpSamePage ? 0 : 1;
          job.settings.twoUpOneSided = oneSided;
          job.settings.twoUpTwoSided = !oneSided;
          job.settings.headDirection = head;
          job.settings.twoUpGapMm = QStringLiteral("5");
          ASSERT_EQ(chooseEngine(job.settings), kind);
          ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::TwoUp);
          const ImposedJob run(job);
          ASSERT_TRUE(run.result.imposed);
          const SinglePageDocumentRequest& document = run.layout.singlePageDocuments[0];
          const TwoUpSettings settings = readTwoUpSettings(job.settings);
          const bool backOfLastSheet = kind == EngineKind::TwoUpSamePage && !oneSided && n % 2 == 1;
          for (std::int64_t sheetNumber = 1; sheetNumber <= document.pages; ++sheetNumber) {
            SheetState sheet;
            sheet.spread = sheetNumber;
            const TwoUpDiagram d = twoUpDiagram(twoUpKind(kind), settings, n, sheet);
            EXPECT_EQ(sheet.totalSpread, document.pages + (backOfLastSheet ? 1 : 0));
            EXPECT_EQ(d.sizeLabel, documentSizeLabel(document.heightMm, document.widthMm));
            const TwoUpNumbers numbers = twoUpNumbers(twoUpKind(kind), settings, sheet.totalSpread, sheetNumber);
            const QString shown = numbers.left + QLatin1Char('|') + numbers.right;
            const double fold = document.widthMm / 2;
            EXPECT_EQ(withinList(shown, n), placedOn(run.layout, sheetNumber, fold)) << "sheet " << sheetNumber;
            // Each number turns clockwise on the screen as the run turns its
            // page counter-clockwise.
            for (const PlacementRequest& p : run.layout.placements) {
              if (p.target != sheetNumber) continue;
              const int angle = p.frame.right <= fold ? numbers.leftAngle : numbers.rightAngle;
              EXPECT_EQ(angle, int(std::lround(std::fmod(360 - p.rotation, 360.0)))) << "sheet " << sheetNumber;
            }
          }
        }
      }
    }
  }
}

// A bleed of "12mm" is not a plain number: the run refuses it before any
// script, and the preview, reading the field as the run does, draws no
// document on the 多丁付 and 2面付 tabs. "12" is drawn and imposed alike.
TEST(PlanAgreement, ABleedWithAUnitIsRefusedByTheRunAndDrawsNoDocument) {
  for (const int tab : {2, 3}) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    for (const char* bleed : {"12mm", "12"}) {
      SCOPED_TRACE(bleed);
      const bool refused = QByteArray(bleed).endsWith("mm");
      Job job{onTab(tab), numberedRows(4)};
      job.settings.bleedMm = QString::fromLatin1(bleed);
      const ImposedJob run(job);
      EXPECT_EQ(run.result.imposed, !refused);
      EXPECT_EQ(run.result.refusal, refused ? unusableNumberMessage() : QString());
      SheetState sheet;
      if (tab == 2) {
        const MultiUpDiagram d = multiUpDiagram(readMultiUpSettings(job.settings), 4, sheet);
        EXPECT_EQ(d.diagram.items.empty(), refused);
        EXPECT_EQ(d.sizeLabel, refused ? QString()
                                       : documentSizeLabel(run.layout.singlePageDocuments[0].heightMm,
                                                           run.layout.singlePageDocuments[0].widthMm));
        if (!refused) {
          EXPECT_EQ(d.sizeLabel, QStringLiteral("縦：297mm 横：210mm"));
        }
      } else {
        const TwoUpDiagram d = twoUpDiagram(TwoUpKind::SamePage, readTwoUpSettings(job.settings), 4, sheet);
        EXPECT_EQ(d.diagram.items.empty(), refused);
        if (!refused) {
          EXPECT_EQ(d.sizeLabel, documentSizeLabel(kHeight, run.layout.singlePageDocuments[0].widthMm));
          EXPECT_EQ(d.sizeLabel, QStringLiteral("縦：297mm 横：444mm"));
        }
      }
    }
  }
}
