/*
 * Tests how a document's spreads become exported pages. exportLayoutForPreset maps a preset name
 * to a layout. exportPages then returns, for each page or spread, its spread index, a trim
 * rectangle and a media rectangle, each read as x, y, width, height. Each side gets a different
 * bleed, so every expected media box shows which bleed landed on which edge.
 */
#include <gtest/gtest.h>

#include "standin/export/exportdocuments.h"
#include "standin/export/exportpages.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;

namespace {

// Takes the bleeds as inside, outside, top, bottom, while setBleeds wants top, bottom, inside,
// outside, so this reorders them. It edits and returns its by-value copy.
Document withBleeds(Document document, double inside, double outside, double top, double bottom) {
  document.setBleeds(top, bottom, inside, outside);
  return document;
}

}  // namespace

TEST(ExportLayoutForPreset, KnowsTheThreePresetsByTheirExactNames) {
  EXPECT_EQ(exportLayoutForPreset(QStringLiteral("[高品質印刷]")), ExportLayout::PagesAtTrim);
  EXPECT_EQ(exportLayoutForPreset(QStringLiteral("[プレス品質]")), ExportLayout::PagesWithBleed);
  EXPECT_EQ(exportLayoutForPreset(QStringLiteral("[見開き印刷]")), ExportLayout::SpreadsWithBleed);
  // Only the three exact names give a layout; a trailing space, missing brackets or another preset
  // give none.
  for (const char* unknown : {"", "[プレス品質] ", "プレス品質", "[PDF/X-1a:2001]", "[High Quality Print]"}) {
    EXPECT_FALSE(exportLayoutForPreset(QString::fromUtf8(unknown)).has_value()) << unknown;
  }
}

TEST(ExportPages, CutsAtTheTrimOrAddsEachSidesBleed) {
  // Bleeds inside 2, outside 5, top 1, bottom 4 make every side tell.
  const Document single = withBleeds(pagesDocument(2, 100, 150, 0), 2, 5, 1, 4);
  // Three facing pages: page 1 sits alone on spread 0 as a right-hand page, so inside bleed 2 goes
  // left (x -2) and width is 2 + 100 + 5 = 107. Page 3 lies at x 100 on spread 1, with inside
  // bleed on its left, so x is 100 - 2 = 98.
  const Document facing = withBleeds(pagesDocument(3, 100, 150, 0, true), 2, 5, 1, 4);
  const Document facingEven = withBleeds(pagesDocument(4, 100, 150, 0, true), 2, 5, 1, 4);
  const Document rightToLeft =
      withBleeds(pagesDocument(3, 100, 150, 0, true, PageBinding::RightToLeft), 2, 5, 1, 4);
  // A two-page spread's media is 5 + 200 + 5 = 210 wide: outside bleed on both outer edges and
  // none at the spine.
  const Document spreads = withBleeds(spreadsDocument(2, 100, 150, 0), 2, 5, 1, 4);
  // Cases hold their documents by reference, so the Documents above must outlive the array.
  const struct {
    const char* name;
    const Document& document;
    ExportLayout layout;
    std::vector<ExportPage> expected;  // spread, trim, media
  } cases[] = {
      {"single pages at trim", single, ExportLayout::PagesAtTrim,
       {{0, {0, 0, 100, 150}, {0, 0, 100, 150}}, {1, {0, 0, 100, 150}, {0, 0, 100, 150}}}},
      {"single pages: inside is left, outside right", single, ExportLayout::PagesWithBleed,
       {{0, {0, 0, 100, 150}, {-2, -1, 107, 155}}, {1, {0, 0, 100, 150}, {-2, -1, 107, 155}}}},
      {"facing: page 1 is a right-hand page, then left and right", facing,
       ExportLayout::PagesWithBleed,
       {{0, {0, 0, 100, 150}, {-2, -1, 107, 155}},
        {1, {0, 0, 100, 150}, {-5, -1, 107, 155}},
        {1, {100, 0, 100, 150}, {98, -1, 107, 155}}}},
      {"facing: an even last page alone is a left-hand page", facingEven,
       ExportLayout::PagesWithBleed,
       {{0, {0, 0, 100, 150}, {-2, -1, 107, 155}},
        {1, {0, 0, 100, 150}, {-5, -1, 107, 155}},
        {1, {100, 0, 100, 150}, {98, -1, 107, 155}},
        {2, {0, 0, 100, 150}, {-5, -1, 107, 155}}}},
      {"right-to-left: page 1 is a left-hand page, page 2 lies on the right", rightToLeft,
       ExportLayout::PagesWithBleed,
       {{0, {0, 0, 100, 150}, {-5, -1, 107, 155}},
        {1, {100, 0, 100, 150}, {98, -1, 107, 155}},
        {1, {0, 0, 100, 150}, {-5, -1, 107, 155}}}},
      {"spreads: outside bleed on both outer edges", facing, ExportLayout::SpreadsWithBleed,
       {{0, {0, 0, 100, 150}, {-2, -1, 107, 155}}, {1, {0, 0, 200, 150}, {-5, -1, 210, 155}}}},
      {"two-page spreads only", spreads, ExportLayout::SpreadsWithBleed,
       {{0, {0, 0, 200, 150}, {-5, -1, 210, 155}}, {1, {0, 0, 200, 150}, {-5, -1, 210, 155}}}},
      {"pages of two-page spreads at trim", spreads, ExportLayout::PagesAtTrim,
       {{0, {0, 0, 100, 150}, {0, 0, 100, 150}},
        {0, {100, 0, 100, 150}, {100, 0, 100, 150}},
        {1, {0, 0, 100, 150}, {0, 0, 100, 150}},
        {1, {100, 0, 100, 150}, {100, 0, 100, 150}}}},
  };
  for (const auto& c : cases) {
    const std::vector<ExportPage> pages = exportPages(c.document, c.layout);
    // ASSERT stops this case before the index loop could run past the shorter vector.
    ASSERT_EQ(pages.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].spreadIndex, c.expected[i].spreadIndex) << c.name << " page " << i + 1;
      EXPECT_EQ(pages[i].trim, c.expected[i].trim) << c.name << " page " << i + 1;
      EXPECT_EQ(pages[i].media, c.expected[i].media) << c.name << " page " << i + 1;
    }
  }
}

TEST(ExportPages, SkipsSpreadsWithoutPages) {
  Document document = pagesDocument(2, 100, 150, 3);
  // An empty spread inserted between the two pages; neither layout emits a page for it, so the
  // count stays at 2.
  document.editSpreads().insert(1, Spread{});
  EXPECT_EQ(exportPages(document, ExportLayout::SpreadsWithBleed).size(), 2u);
  EXPECT_EQ(exportPages(document, ExportLayout::PagesWithBleed).size(), 2u);
}
