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
#include "diagrams/pastediagrams.h"
#include "diagrams/preview.h"
#include "diagrams/twoupdiagram.h"
#include "engines/dispatcher.h"
#include "engines/enginetable.h"
#include "engines/enginetesting.h"
#include "support/guiapplication.h"

using namespace plakato;
using namespace plakato::diagrams;
using plakato::testing::RecordingLayout;

namespace {

constexpr double kWidth = 210;
constexpr double kHeight = 297;
constexpr double kBleed = 3;

// A4 pages with 3 mm of bleed on the given tab.
JobSettings onTab(Mode tab) {
  JobSettings s = plakato::testing::a4Settings();
  s.mode = tab;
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

// The binding popup's rows, and none chosen (a template can leave none).
const std::optional<BindingSide> kBindingRows[] = {BindingSide::Left, BindingSide::Right, std::nullopt};

std::string bindingName(std::optional<BindingSide> row) {
  return "binding " + (row ? std::to_string(int(*row)) : std::string("none chosen"));
}

// The picture the preview draws of the job.
QImage previewPicture(const JobSettings& settings, std::int64_t listRows) {
  PreviewInput input;
  input.settings = settings;
  input.listRows = listRows;
  SheetState sheet;
  return drawPreview(input, sheet).area.picture;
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
        Job job{onTab(Mode::Booklet), numberedRows(n)};
        job.settings.bookletKind = BookletKind(kindRow);
        job.settings.bookletBinding = BindingSide(bindingRow);
        ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::Booklet);
        const BookletVariant variant = bookletVariant(chooseEngine(job.settings));
        const ImposedJob run(job);
        ASSERT_TRUE(run.result.imposed);
        ASSERT_EQ(run.layout.spreadDocuments.size(), 1);
        const std::int64_t spreads = run.layout.spreadDocuments[0].spreads;
        const std::int64_t shown = bookletSheetCount(variant, n);
        EXPECT_EQ(shown, n == 0 ? bookletSheetCount(variant, 1) : spreads);
        for (std::int64_t spread = 1; spread <= spreads; ++spread) {
          const Diagram d =
              bookletDiagram(*variant.order, variant.binding, readBookletSettings(job.settings), n, spread);
          EXPECT_EQ(withinList(numbersOf(d), n), placedOn(run.layout, spread, kWidth)) << "spread " << spread;
        }
      }
    }
  }
}

// binding row (none chosen too) × 1 … 32 rows: the total is the pages of the
// page-order document (not the spreads of a four-page booklet), the preview
// draws the sketch of the binding the run imposes, and from 3 rows on the
// sketch shows the first three pages on the side of the spine where the run
// places them, page 1 alone on the first spread.
TEST(PlanAgreement, PageOrderShowsTheDocumentAndWhereTheRunPlacesTheFirstPages) {
  plakato::testing::ensureGuiApplication();
  for (const std::optional<BindingSide> bindingRow : kBindingRows) {
    for (std::int64_t n = 1; n <= 32; ++n) {
      SCOPED_TRACE(bindingName(bindingRow) + ", " + std::to_string(n) + " rows");
      Job job{onTab(Mode::Booklet), numberedRows(n)};
      job.settings.bookletKind = BookletKind::PageOrder;
      job.settings.bookletBinding = bindingRow;
      ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::PageOrder);
      const ImposedJob run(job);
      ASSERT_TRUE(run.result.imposed);
      ASSERT_EQ(run.layout.singlePageDocuments.size(), 1);
      const SinglePageDocumentRequest& document = run.layout.singlePageDocuments[0];
      const BindingSide imposed = document.binding;
      EXPECT_EQ(bookletSheetCount(bookletVariant(chooseEngine(job.settings)), n), document.pages);
      const Diagram sketch = pageOrderDiagram(imposed, readBookletSettings(job.settings));
      if (n == 1) {
        EXPECT_EQ(previewPicture(job.settings, n), paintDiagram(sketch));
      }
      if (n < 3) continue;
      ASSERT_GE(run.layout.placements.size(), 3);
      const auto texts = textsOf(sketch);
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

// 見開きページ, binding row (none chosen too): the sketch reads along the
// binding of the spread document the run makes, page 1 left of the spine
// exactly when the run binds on the left, and the preview draws that sketch.
TEST(PlanAgreement, SpreadSketchReadsAlongTheRunsBinding) {
  plakato::testing::ensureGuiApplication();
  for (const std::optional<BindingSide> bindingRow : kBindingRows) {
    SCOPED_TRACE(bindingName(bindingRow));
    Job job{onTab(Mode::Paste), numberedRows(4)};
    job.settings.pasteKind = PasteKind::Spreads;
    job.settings.spreadBinding = bindingRow;
    ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::Spreads);
    const ImposedJob run(job);
    ASSERT_TRUE(run.result.imposed);
    ASSERT_EQ(run.layout.spreadDocuments.size(), 1);
    const Diagram sketch = spreadDiagram(planSpreads(job.settings));
    const auto texts = textsOf(sketch);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text == QStringLiteral("1"), run.layout.spreadDocuments[0].binding == BindingSide::Left);
    EXPECT_EQ(previewPicture(job.settings, 4), paintDiagram(sketch));
  }
}

// gutter -> the numbers move a pixel away from the spine per mm the run moves
// the pages away from it (its shift less the half bleed towards the spine),
// fractions included, on a booklet spread and on the page-order sketch.
TEST(PlanAgreement, TheGutterMovesTheNumbersAsTheRunMovesThePages) {
  for (const char* gutter : {"0", "2.5", "7.25", "-3"}) {
    SCOPED_TRACE(gutter);
    // 中綴じ 左綴じ, 8 rows: spread 1 holds 8 | 1.
    Job booklet{onTab(Mode::Booklet), numberedRows(8)};
    booklet.settings.gutterMm = QString::fromLatin1(gutter);
    const ImposedJob bookletRun(booklet);
    ASSERT_TRUE(bookletRun.result.imposed);
    const PlacementRequest& left = bookletRun.layout.placements[0];
    const PlacementRequest& right = bookletRun.layout.placements[1];
    ASSERT_EQ(rowOf(left), 8);
    ASSERT_EQ(rowOf(right), 1);
    const auto numbers = textsOf(
        bookletDiagram(BookletOrder::SaddleStitch, BindingSide::Left, readBookletSettings(booklet.settings), 8, 1));
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_DOUBLE_EQ(70 - numbers[0].anchor.x(), -(left.offsetX - kBleed / 2));
    EXPECT_DOUBLE_EQ(numbers[1].anchor.x() - 200, right.offsetX + kBleed / 2);

    // ページ順 左綴じ: page 1 alone right of the spine.
    Job pageOrder = booklet;
    pageOrder.settings.bookletKind = BookletKind::PageOrder;
    const ImposedJob pageOrderRun(pageOrder);
    ASSERT_TRUE(pageOrderRun.result.imposed);
    const auto pages = textsOf(pageOrderDiagram(BindingSide::Left, readBookletSettings(pageOrder.settings)));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_DOUBLE_EQ(pages[0].anchor.x() - 170, pageOrderRun.layout.placements[0].offsetX + kBleed / 2);
  }
}

namespace {

// The job settings that choose a multi-up kind.
JobSettings multiUpJob(EngineKind kind, int rows, int columns) {
  const MultiUpLayout v = multiUpVariant(kind);
  JobSettings s = onTab(Mode::MultiUp);
  s.multiUpOrder = v.order;
  s.cutAndStack = v.cutAndStack;
  s.multiUpSides = v.twoSided ? Sides::TwoSided : Sides::OneSided;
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
// sides are the document's pages (two-sided, a lone row its front alone),
// the size label is the document's size, and each cell shows the row the run
// places in its slot, or a number beyond the list where the run leaves the
// slot empty.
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
        for (std::int64_t side = 1; side <= document.pages; ++side) {
          SheetState sheet;
          sheet.spread = side;
          const MultiUpDiagram d = multiUpDiagram(settings, n, sheet);
          EXPECT_EQ(sheet.totalSpread, document.pages);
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

// 2丁付 and 2面付, one- and two-sided, every head direction, 1 … 12 rows, a
// whole and a fractional gap: the sheets are the document's (2丁付 両面 with
// an odd count too, whose last sheet has no back), each sheet shows the rows
// the run places on its halves, turned as the run turns them, and the size
// label is the document's width, the gap's fraction included.
TEST(PlanAgreement, TwoUpSheetsShowWhatTheRunPlaces) {
  for (const EngineKind kind : {EngineKind::TwoUpSamePage, EngineKind::TwoUpDifferentPages}) {
    for (const bool oneSided : {true, false}) {
      for (int head = 0; head <= 5; ++head) {
        for (std::int64_t n = 1; n <= 12; ++n) {
          for (const char* gap : {"5", "5.9"}) {
            SCOPED_TRACE(engineIdentifier(kind).toStdString() + (oneSided ? ", 片面" : ", 両面") + ", head " +
                         std::to_string(head) + ", " + std::to_string(n) + " rows, gap " + gap);
            Job job{onTab(Mode::TwoUp), numberedRows(n)};
            job.settings.twoUpKind =
                kind == EngineKind::TwoUpSamePage ? TwoUpKind::SamePage : TwoUpKind::DifferentPages;
            job.settings.twoUpSides = oneSided ? Sides::OneSided : Sides::TwoSided;
            job.settings.headDirection = HeadDirection(head);
            job.settings.twoUpGapMm = QString::fromLatin1(gap);
            ASSERT_EQ(chooseEngine(job.settings), kind);
            ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::TwoUp);
            const ImposedJob run(job);
            ASSERT_TRUE(run.result.imposed);
            const SinglePageDocumentRequest& document = run.layout.singlePageDocuments[0];
            const TwoUpSettings settings = readTwoUpSettings(job.settings);
            for (std::int64_t sheetNumber = 1; sheetNumber <= document.pages; ++sheetNumber) {
              SheetState sheet;
              sheet.spread = sheetNumber;
              const TwoUpDiagram d = twoUpDiagram(twoUpKind(kind), settings, n, sheet);
              EXPECT_EQ(sheet.totalSpread, document.pages);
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
      Job job{onTab(Mode(tab)), numberedRows(4)};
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

namespace {

// The contact sheet of rows × columns with captions where the popup says.
JobSettings contactJob(int rows, int columns, std::optional<CaptionPosition> caption) {
  JobSettings s = onTab(Mode::Paste);
  s.pasteKind = PasteKind::ContactSheet;
  s.contactRows = QString::number(rows);
  s.contactColumns = QString::number(columns);
  s.captionPosition = caption;
  return s;
}

}  // namespace

// Captions below, above, none and no row chosen; grids of 4 × 3,
// 2 × 5 and 1 × 1; 1 … 30 rows: the sheet count is the document's pages, and
// each cell the diagram draws lies where the run places the image of that
// cell on a full page, its caption line within the run's caption frame.
TEST(PlanAgreement, ContactSheetShowsTheRunsGrid) {
  const std::pair<int, int> grids[] = {{4, 3}, {2, 5}, {1, 1}};
  const std::optional<CaptionPosition> captions[] = {CaptionPosition::Below, CaptionPosition::Above,
                                                     CaptionPosition::None, std::nullopt};
  for (const std::optional<CaptionPosition> caption : captions) {
    const bool captioned = caption != CaptionPosition::None;
    for (const auto& [rows, columns] : grids) {
      for (std::int64_t n = 1; n <= 30; ++n) {
        SCOPED_TRACE("caption " + (caption ? std::to_string(int(*caption)) : std::string("none chosen")) + ", " +
                     std::to_string(rows) + " x " + std::to_string(columns) + ", " + std::to_string(n) + " rows");
        const Job job{contactJob(rows, columns, caption), numberedRows(n)};
        ASSERT_EQ(sheetDiagramOf(job.settings), SheetDiagram::ContactSheet);
        const ImposedJob run(job);
        ASSERT_TRUE(run.result.imposed);
        ASSERT_EQ(run.layout.singlePageDocuments.size(), 1);
        const ContactSheetDiagram d = contactSheetDiagram(readContactSheetSettings(job.settings), n);
        EXPECT_TRUE(d.corrections.empty());
        EXPECT_EQ(d.sheets, run.layout.singlePageDocuments[0].pages);
        if (n < rows * columns) continue;  // the first page is full from here on
        // The page's rectangle gives the scale: back from pixels to mm.
        const QRectF page = d.diagram.items[0].rect;
        const double pixelsPerMm = page.width() / kWidth;
        const auto mmX = [&](double x) { return (x - page.left()) / pixelsPerMm; };
        const auto mmY = [&](double y) { return (y - page.top()) / pixelsPerMm; };
        const auto boxes = itemsOfKind(d.diagram, ItemKind::Outline);
        const auto lines = itemsOfKind(d.diagram, ItemKind::Line);
        ASSERT_EQ(boxes.size(), 1u + std::size_t(rows * columns));
        ASSERT_EQ(lines.size(), captioned ? std::size_t(rows * columns) : 0u);
        for (int cell = 0; cell < rows * columns; ++cell) {
          const FrameEdges& image = run.layout.placements[cell].frame;
          const QRectF box = boxes[std::size_t(cell) + 1].rect;
          EXPECT_NEAR(mmX(box.left()), image.left, 1e-9) << "cell " << cell;
          EXPECT_NEAR(mmY(box.top()), image.top, 1e-9) << "cell " << cell;
          EXPECT_NEAR(mmX(box.right()), image.right, 1e-9) << "cell " << cell;
          EXPECT_NEAR(mmY(box.bottom()), image.bottom, 1e-9) << "cell " << cell;
          if (!captioned) continue;
          const FrameEdges& band = run.layout.captions[cell].frame;
          const QLineF line = lines[std::size_t(cell)].line;
          EXPECT_GE(mmY(line.y1()), band.top - 1e-9) << "cell " << cell;
          EXPECT_LE(mmY(line.y1()), band.bottom + 1e-9) << "cell " << cell;
          EXPECT_NEAR(mmX(line.x1()), band.left, 1e-9) << "cell " << cell;
        }
      }
    }
  }
}

namespace {

// Only the grey ground: a diagram the preview draws where the run refuses.
bool groundOnly(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != kGround.rgb()) return false;
    }
  }
  return true;
}

}  // namespace

// mode, field, text -> the run refuses the job before any script exactly when
// the preview draws only the ground: a count that is not whole, a unit after
// a length, a scale that is not a number, on every diagram of a job the run
// imposes, the fixed sketches of single pages and spreads too. A count is
// read by its leading number ("3mm" is 3) by both.
TEST(PlanAgreement, WhatTheRunRefusesTheDiagramDoesNotDraw) {
  plakato::testing::ensureGuiApplication();
  using Set = void (*)(JobSettings&, const QString&);
  const auto singlePages = [](JobSettings&) {};
  const auto spreads = [](JobSettings& s) { s.pasteKind = PasteKind::Spreads; };
  const auto multiUp = [](JobSettings& s) { s.mode = Mode::MultiUp; };
  const auto multiUpRepeat = [](JobSettings& s) {
    s.mode = Mode::MultiUp;
    s.multiUpOrder = MultiUpOrder::Repeat;
  };
  const auto contact = [](JobSettings& s) { s.pasteKind = PasteKind::ContactSheet; };
  const auto saddleStitch = [](JobSettings& s) { s.mode = Mode::Booklet; };
  const auto pageOrder = [](JobSettings& s) {
    s.mode = Mode::Booklet;
    s.bookletKind = BookletKind::PageOrder;
  };
  const auto twoUp = [](JobSettings& s) { s.mode = Mode::TwoUp; };
  const Set columns = [](JobSettings& s, const QString& t) { s.multiUpColumns = s.contactColumns = t; };
  const Set rows = [](JobSettings& s, const QString& t) { s.multiUpRows = s.contactRows = t; };
  const Set bleed = [](JobSettings& s, const QString& t) { s.bleedMm = t; };
  const Set scale = [](JobSettings& s, const QString& t) { s.scaleWidthPercent = t; };
  const Set width = [](JobSettings& s, const QString& t) { s.pageWidthMm = t; };
  const Set gutter = [](JobSettings& s, const QString& t) { s.gutterMm = t; };
  const Set gap = [](JobSettings& s, const QString& t) { s.twoUpGapMm = t; };
  // 片面, 両面, or neither on (as a template can leave them).
  const Set sides = [](JobSettings& s, const QString& t) {
    s.multiUpSides = t == QStringLiteral("片面")   ? std::optional(Sides::OneSided)
                     : t == QStringLiteral("両面") ? std::optional(Sides::TwoSided)
                                                   : std::nullopt;
  };
  const struct {
    const char* name;
    void (*mode)(JobSettings&);
    Set set;
    const char* text;
    bool refused;
  } cases[] = {
      {"単ページ bleed", singlePages, bleed, "12", false},
      {"単ページ bleed", singlePages, bleed, "12mm", true},
      {"単ページ width", singlePages, width, "210mm", true},
      {"単ページ scale", singlePages, scale, "abc", true},
      {"見開きページ bleed", spreads, bleed, "12", false},
      {"見開きページ bleed", spreads, bleed, "12mm", true},
      {"見開きページ scale", spreads, scale, "abc", true},
      {"多丁付 columns", multiUp, columns, "3", false},
      {"多丁付 columns", multiUp, columns, "3.0", false},
      {"多丁付 columns", multiUp, columns, "3mm", false},
      {"多丁付 rows", multiUp, rows, "2 rows", false},
      {"多丁付 columns", multiUp, columns, "2.5", true},
      {"多丁付 columns", multiUp, columns, "mm3", true},
      {"多丁付 scale", multiUp, scale, "abc", true},
      {"多丁付 sides", multiUp, sides, "片面", false},
      {"多丁付 sides", multiUp, sides, "両面", false},
      {"多丁付 sides", multiUp, sides, "neither", true},
      {"リピート sides", multiUpRepeat, sides, "neither", false},
      {"コンタクトシート columns", contact, columns, "3", false},
      {"コンタクトシート columns", contact, columns, "3mm", false},
      {"コンタクトシート rows", contact, rows, "4 rows", false},
      {"コンタクトシート columns", contact, columns, "2.5", true},
      {"コンタクトシート width", contact, width, "210mm", true},
      {"コンタクトシート scale", contact, scale, "abc", true},
      {"中綴じ gutter", saddleStitch, gutter, "2.5", false},
      {"中綴じ gutter", saddleStitch, gutter, "2mm", true},
      {"中綴じ scale", saddleStitch, scale, "abc", true},
      {"ページ順 gutter", pageOrder, gutter, "2.5", false},
      {"ページ順 gutter", pageOrder, gutter, "2mm", true},
      {"2面付 gap", twoUp, gap, "5.9", false},
      {"2面付 gap", twoUp, gap, "5mm", true},
      {"2面付 scale", twoUp, scale, "abc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    Job job{onTab(Mode::Paste), numberedRows(8)};
    c.mode(job.settings);
    c.set(job.settings, QString::fromUtf8(c.text));
    const ImposedJob run(job);
    EXPECT_EQ(run.result.imposed, !c.refused);
    EXPECT_EQ(run.result.refusal.isEmpty(), !c.refused);
    PreviewInput input;
    input.settings = job.settings;
    input.listRows = 8;
    SheetState sheet;
    const PreviewOutcome preview = drawPreview(input, sheet);
    EXPECT_TRUE(preview.corrections.empty());
    EXPECT_EQ(groundOnly(preview.area.picture), c.refused);
  }
}
