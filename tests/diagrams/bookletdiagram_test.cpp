// The booklet diagram: the booklet's spreads, the two page numbers of a
// spread for every kind and binding, where they are drawn and the gutter band.

#include <gtest/gtest.h>

#include "diagramchecks.h"
#include "diagrams/bookletdiagram.h"
#include "engines/enginetable.h"

using namespace plakato;
using namespace plakato::diagrams;

namespace {

enum KindRow { kSaddleStitch = 0, kPerfectBinding = 1, kFoldBinding = 2, kPageOrder = 3 };

// A4 pages with the default bleed and scales; the kind popup on row kind,
// the binding popup on row binding; a row a popup lacks chooses none.
JobSettings booklet(int kind, int binding, const char* gutter = "0") {
  JobSettings s;
  s.pageHeightMm = QStringLiteral("297");
  s.pageWidthMm = QStringLiteral("210");
  s.mode = Mode::Booklet;
  s.bookletKind = kind >= 0 && kind < 4 ? std::optional(BookletKind(kind)) : std::nullopt;
  s.bookletBinding = binding == 0 || binding == 1 ? std::optional(BindingSide(binding)) : std::nullopt;
  s.gutterMm = QString::fromUtf8(gutter);
  return s;
}

// Spread `spread` of the job's booklet of listRows rows as the preview draws
// it: in the order and binding of the engine the job chooses.
Diagram spreadOf(const JobSettings& s, std::int64_t listRows, std::int64_t spread) {
  const BookletVariant variant = bookletVariant(chooseEngine(s));
  return bookletDiagram(*variant.order, variant.binding, readBookletSettings(s), listRows, spread);
}

// "left|right"
QString numbersOf(const Diagram& d) {
  const auto texts = textsOf(d);
  return texts.size() == 2 ? texts[0].text + QLatin1Char('|') + texts[1].text : QStringLiteral("?");
}

}  // namespace

// list rows -> spreads of a four-page booklet, and of fold binding, which
// pads to an even count only; an empty list shows the smallest booklet.
// ページ順 counts the pages of its document, one a row (not the spreads of a
// four-page booklet, which the page-order run never makes).
TEST(BookletDiagram, CountOfTheDocument) {
  const struct {
    std::int64_t rows, fourPage, fold, pageOrder;
  } cases[] = {{0, 2, 1, 0},  {1, 2, 1, 1},  {2, 2, 1, 2},  {3, 2, 2, 3},  {4, 2, 2, 4},
               {5, 4, 3, 5},  {6, 4, 3, 6},  {7, 4, 4, 7},  {8, 4, 4, 8},  {9, 6, 5, 9},
               {5000, 2500, 2500, 5000}};
  for (const auto& c : cases) {
    for (const BindingSide binding : {BindingSide::Left, BindingSide::Right}) {
      EXPECT_EQ(bookletSheetCount({BookletOrder::SaddleStitch, binding}, c.rows), c.fourPage) << c.rows;
      EXPECT_EQ(bookletSheetCount({BookletOrder::PerfectBinding, binding}, c.rows), c.fourPage) << c.rows;
      EXPECT_EQ(bookletSheetCount({BookletOrder::FoldBinding, binding}, c.rows), c.fold) << c.rows;
      EXPECT_EQ(bookletSheetCount({std::nullopt, binding}, c.rows), c.pageOrder) << c.rows;
    }
  }
}

// The booklet of 8 pages, spreads 1 to 4 as left|right, every kind and binding
// row; a binding row other than 0 binds on the right.
TEST(BookletDiagram, NumbersOfEightPages) {
  const struct {
    int kind;
    int binding;
    const char* spreads[4];
  } cases[] = {
      {kSaddleStitch, 0, {"8|1", "2|7", "6|3", "4|5"}},   {kSaddleStitch, 1, {"1|8", "7|2", "3|6", "5|4"}},
      {kPerfectBinding, 0, {"4|1", "2|3", "8|5", "6|7"}}, {kPerfectBinding, 1, {"1|4", "3|2", "5|8", "7|6"}},
      {kFoldBinding, 0, {"1|2", "3|4", "5|6", "7|8"}},    {kFoldBinding, 1, {"2|1", "4|3", "6|5", "8|7"}},
      {kSaddleStitch, -1, {"1|8", "7|2", "3|6", "5|4"}},
  };
  for (const auto& c : cases) {
    const JobSettings s = booklet(c.kind, c.binding);
    EXPECT_EQ(sheetDiagramOf(s), SheetDiagram::Booklet);
    for (int spread = 1; spread <= 4; ++spread) {
      EXPECT_EQ(numbersOf(spreadOf(s, 8, spread)), QString::fromLatin1(c.spreads[spread - 1]))
          << "kind " << c.kind << ", binding " << c.binding << ", spread " << spread;
    }
  }
  // ページ順, and a kind row the popup does not have (page order is what
  // the run imposes then), show the page-order sketch instead.
  for (const int kind : {int(kPageOrder), -1, 7}) EXPECT_EQ(sheetDiagramOf(booklet(kind, 0)), SheetDiagram::PageOrder) << kind;
}

// An empty list is a booklet of 4 pages; a spread beyond the booklet still
// follows the formulas (the preview keeps the spread within the count).
TEST(BookletDiagram, NumbersOfShortAndPassedBooklets) {
  const struct {
    std::int64_t listRows;
    std::int64_t spread;
    const char* numbers;
  } cases[] = {{0, 1, "4|1"}, {0, 2, "2|3"}, {4, 3, "2|3"}, {4, 5, "0|5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(numbersOf(spreadOf(booklet(kSaddleStitch, 0), c.listRows, c.spread)), QString::fromLatin1(c.numbers))
        << c.listRows << " " << c.spread;
  }
}

// gutter text, list rows, spread -> where the numbers start, the band. The
// gutter is the run's: fractions move the numbers and widen the band by
// fractions of a pixel, and a text the run refuses ("abc", "2mm") draws the
// ground alone.
TEST(BookletDiagram, NumbersMoveWithTheGutterAndTheirDigits) {
  const struct {
    const char* gutter;
    std::int64_t listRows;
    std::int64_t spread;
    const char* left;  // nullptr: the ground alone
    double leftX;
    const char* right;
    double rightX;
    double bandLeft;  // < 0: no band
    double bandWidth;
  } cases[] = {
      {"0", 8, 1, "8", 70, "1", 200, -1, 0},
      {"2.9", 8, 1, "8", 67.1, "1", 202.9, 146.55, 6.9},
      {"-3", 8, 1, "8", 73, "1", 197, -1, 0},
      {"abc", 8, 1, nullptr, 0, nullptr, 0, -1, 0},
      {"2mm", 8, 1, nullptr, 0, nullptr, 0, -1, 0},
      {"1", 8, 1, "8", 69, "1", 201, 147.5, 5},
      {"0", 12, 1, "12", 58, "1", 200, -1, 0},
      {"0", 24, 12, "12", 58, "13", 188, -1, 0},
      {"0", 200, 1, "200", 46, "1", 200, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("gutter ") + c.gutter + ", spread " + std::to_string(c.spread));
    const Diagram d = spreadOf(booklet(kSaddleStitch, 0, c.gutter), c.listRows, c.spread);
    if (!c.left) {
      EXPECT_TRUE(d.base.isEmpty());
      EXPECT_TRUE(d.items.empty());
      continue;
    }
    EXPECT_EQ(d.base, QStringLiteral("bookletZu"));
    const auto texts = textsOf(d);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QString::fromLatin1(c.left));
    EXPECT_POINT_NEAR(texts[0].anchor, c.leftX, 120);
    EXPECT_EQ(texts[1].text, QString::fromLatin1(c.right));
    EXPECT_POINT_NEAR(texts[1].anchor, c.rightX, 120);
    EXPECT_EQ(texts[0].size, 48);
    const auto bands = itemsOfKind(d, ItemKind::Fill);
    if (c.bandLeft < 0) {
      EXPECT_TRUE(bands.empty());
    } else {
      ASSERT_EQ(bands.size(), 1u);
      EXPECT_RECT_NEAR(bands[0].rect, c.bandLeft, 25, c.bandWidth, 150);
      EXPECT_EQ(bands[0].colour.rgb(), kInk.rgb());
      EXPECT_NEAR(bands[0].colour.alphaF(), 0.5, 0.01);
      // The band is drawn over the numbers.
      EXPECT_EQ(d.items.back().kind, ItemKind::Fill);
    }
  }
}

// The ページ順 sketch as the preview draws it: bound as the job's engine binds.
Diagram pageOrderOf(const JobSettings& s) {
  return pageOrderDiagram(bookletVariant(chooseEngine(s)).binding, readBookletSettings(s));
}

// binding row, gutter -> the sketch, where 1, 2 and 3 stand, the two bands;
// no binding row chosen is bound on the right, as the run binds it
TEST(BookletDiagram, PageOrderShowsTheFirstThreePages) {
  const struct {
    int binding;
    const char* gutter;
    const char* base;
    QPointF one, two, three;
    QRectF upperBand, lowerBand;  // empty: none
  } cases[] = {
      {0, "0", "pagejunLZu", {170, 72}, {105, 165}, {170, 165}, {}, {}},
      {1, "0", "pagejunRZu", {105, 72}, {170, 165}, {105, 165}, {}, {}},
      {0, "4", "pagejunLZu", {174, 72}, {101, 165}, {174, 165}, {150, 15, 4, 80}, {146, 105, 8, 80}},
      {1, "4", "pagejunRZu", {101, 72}, {174, 165}, {101, 165}, {146, 15, 4, 80}, {146, 105, 8, 80}},
      {-1, "0", "pagejunRZu", {105, 72}, {170, 165}, {105, 165}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.binding) + " " + c.gutter);
    // Nothing but the binding and the gutter changes it.
    {
      const JobSettings s = booklet(kPageOrder, c.binding, c.gutter);
      EXPECT_EQ(sheetDiagramOf(s), SheetDiagram::PageOrder);
      const Diagram d = pageOrderOf(s);
      EXPECT_EQ(d.base, QString::fromLatin1(c.base));
      const auto texts = textsOf(d);
      ASSERT_EQ(texts.size(), 3u);
      const QPointF places[3] = {c.one, c.two, c.three};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, QString::number(i + 1));
        EXPECT_POINT_NEAR(texts[i].anchor, places[i].x(), places[i].y());
        EXPECT_EQ(texts[i].size, 42);
      }
      const auto bands = itemsOfKind(d, ItemKind::Fill);
      if (c.upperBand.isEmpty()) {
        EXPECT_TRUE(bands.empty());
      } else {
        ASSERT_EQ(bands.size(), 2u);
        EXPECT_RECT_NEAR(bands[0].rect, c.upperBand.x(), c.upperBand.y(), c.upperBand.width(), c.upperBand.height());
        EXPECT_RECT_NEAR(bands[1].rect, c.lowerBand.x(), c.lowerBand.y(), c.lowerBand.width(), c.lowerBand.height());
      }
    }
  }
  // A gutter the run refuses: nothing on the ground.
  for (const int binding : {0, 1, -1}) {
    const Diagram none = pageOrderOf(booklet(kPageOrder, binding, "4mm"));
    EXPECT_TRUE(none.base.isEmpty()) << binding;
    EXPECT_TRUE(none.items.empty()) << binding;
  }
}
