// The two-up diagram: the sheet count, the two numbers and how they are
// turned, the width check, and where the pages and numbers are drawn.

#include <gtest/gtest.h>

#include <cmath>

#include "common/numbers.h"
#include "diagramchecks.h"
#include "diagrams/twoupdiagram.h"
#include "engines/enginekind.h"

using namespace plakato;
using namespace plakato::diagrams;

namespace {

const QString kWidthMessage = QStringLiteral("最大ドキュメントサイズを超え超えています\nドキュメント横サイズを") +
                              QChar(0x1C) + QStringLiteral("変更します。");
const QString kGapMessage = QStringLiteral("最大ドキュメントサイズを超え超えています\nドブ幅を変更します。");

// The kind popup on row kind, the head direction popup on row head; a row a
// popup lacks chooses none.
JobSettings twoUp(int kind, bool oneSided, int head = 0) {
  JobSettings s;
  s.mode = Mode::TwoUp;
  s.pageHeightMm = QStringLiteral("297");
  s.pageWidthMm = QStringLiteral("210");
  s.bleed = Bleed::On;
  s.bleedMm = QStringLiteral("3");
  s.twoUpKind = kind == 0 || kind == 1 ? std::optional(TwoUpKind(kind)) : std::nullopt;
  s.twoUpSides = oneSided ? Sides::OneSided : Sides::TwoSided;
  s.headDirection = head >= 0 && head < 6 ? std::optional(HeadDirection(head)) : std::nullopt;
  return s;
}

// The diagram and the numbers of a job, read as the preview reads it: the
// kind of the engine the job chooses, the tab's settings as the engines read
// them.
TwoUpDiagram drawn(const JobSettings& s, std::int64_t rows, SheetState& sheet) {
  return twoUpDiagram(twoUpKind(chooseEngine(s)), readTwoUpSettings(s), rows, sheet);
}

TwoUpNumbers numbersOf(const JobSettings& s, std::int64_t sheets, std::int64_t sheet) {
  return twoUpNumbers(twoUpKind(chooseEngine(s)), readTwoUpSettings(s), sheets, sheet);
}

}  // namespace

// The sheets for 0 … 9 rows (6 left out), kind by kind and side by side: the
// document's sheets, and one kept on show for an empty list. 2丁付 両面 has
// a sheet a row like 片面: an odd last sheet has no back in the document, so
// the diagram does not count one.
TEST(TwoUpDiagram, SheetCounts) {
  const std::int64_t rows[] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
  const struct {
    int kind;
    bool oneSided;
    std::int64_t sheets[9];
  } cases[] = {
      {0, true, {1, 1, 2, 3, 4, 5, 7, 8, 9}},
      {0, false, {1, 1, 2, 3, 4, 5, 7, 8, 9}},
      {1, true, {1, 1, 1, 2, 2, 3, 4, 4, 5}},
      {1, false, {2, 2, 2, 2, 2, 4, 4, 4, 6}},
      {-1, true, {1, 1, 1, 2, 2, 3, 4, 4, 5}},  // no kind chosen counts as 2面付
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 9; ++i) {
      SheetState sheet;
      drawn(twoUp(c.kind, c.oneSided), rows[i], sheet);
      EXPECT_EQ(sheet.totalSpread, c.sheets[i]) << "kind " << c.kind << ", one-sided " << c.oneSided << ", "
                                                << rows[i] << " rows";
    }
  }
}

// kind, sides, sheets, sheet -> left | right
TEST(TwoUpDiagram, NumbersOfTheSheet) {
  const struct {
    int kind;
    bool oneSided;
    std::int64_t sheets;
    std::int64_t sheet;
    const char* numbers;
  } cases[] = {
      // An empty list.
      {0, true, 1, 1, "1|1"},  {0, false, 2, 1, "1|1"},  {1, true, 1, 1, "1|2"},  {1, false, 2, 1, "3|1"},
      // 2面付 両面, eight rows: the rows the engine places there (the fronts
      // carry the second run on the left).
      {1, false, 4, 1, "5|1"}, {1, false, 4, 2, "2|6"},  {1, false, 4, 3, "7|3"}, {1, false, 4, 4, "4|8"},
      // 2丁付 shows the sheet on both pages.
      {0, false, 6, 4, "4|4"}, {0, true, 5, 3, "3|3"},
      // A second page beyond the list; a sheet beyond the count.
      {1, true, 3, 3, "3|6"},  {1, true, 2, 5, "5|7"},
  };
  for (const auto& c : cases) {
    const TwoUpNumbers n = numbersOf(twoUp(c.kind, c.oneSided), c.sheets, c.sheet);
    EXPECT_EQ(n.left + QLatin1Char('|') + n.right, QString::fromLatin1(c.numbers))
        << "kind " << c.kind << ", one-sided " << c.oneSided << ", sheet " << c.sheet << " of " << c.sheets;
  }
}

// head row -> left / right angle on a one-sided sheet, on an odd and on an
// even two-sided sheet
TEST(TwoUpDiagram, NumbersTurnByTheHeadDirection) {
  const struct {
    int head;
    int front[2];
    int back[2];
  } cases[] = {
      {0, {0, 180}, {180, 0}},   {1, {180, 0}, {0, 180}},   {2, {270, 90}, {270, 90}},
      {3, {90, 270}, {90, 270}}, {4, {90, 90}, {270, 270}}, {5, {270, 270}, {90, 90}},
      {-1, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    for (const int kind : {0, 1}) {
      const TwoUpNumbers oneSided = numbersOf(twoUp(kind, true, c.head), 4, 2);
      EXPECT_EQ(oneSided.leftAngle, c.front[0]);
      EXPECT_EQ(oneSided.rightAngle, c.front[1]);
      const TwoUpNumbers odd = numbersOf(twoUp(kind, false, c.head), 4, 3);
      EXPECT_EQ(odd.leftAngle, c.front[0]);
      EXPECT_EQ(odd.rightAngle, c.front[1]);
      const TwoUpNumbers even = numbersOf(twoUp(kind, false, c.head), 4, 4);
      EXPECT_EQ(even.leftAngle, c.back[0]);
      EXPECT_EQ(even.rightAngle, c.back[1]);
    }
  }
}

// 297 × 210, bleed 3, gap 5, 2面付 片面, head row 0, five rows, sheet 2.
TEST(TwoUpDiagram, DrawingOfTheWorkedExample) {
  JobSettings s = twoUp(1, true, 0);
  s.twoUpGapMm = QStringLiteral("5");
  SheetState sheet;
  sheet.spread = 2;
  const TwoUpDiagram d = drawn(s, 5, sheet);
  EXPECT_EQ(sheet.totalSpread, 3);
  EXPECT_EQ(sheet.spread, 2);
  EXPECT_TRUE(d.corrections.empty());
  EXPECT_EQ(d.sizeLabel, QStringLiteral("縦：297mm 横：431mm"));
  EXPECT_EQ(d.diagram.size, kSmallPicture);
  ASSERT_EQ(d.diagram.items.size(), 5u);
  EXPECT_EQ(d.diagram.items[0].kind, ItemKind::Fill);
  EXPECT_RECT_NEAR(d.diagram.items[0].rect, 19.39, 10, 261.21, 180);
  const auto outlines = itemsOfKind(d.diagram, ItemKind::Outline);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_RECT_NEAR(outlines[0].rect, 19.39, 10, 127.27, 180);
  EXPECT_RECT_NEAR(outlines[1].rect, 153.30, 10, 127.27, 180);
  EXPECT_EQ(outlines[0].penWidth, 2);
  const auto texts = textsOf(d.diagram);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, QStringLiteral("2"));
  EXPECT_POINT_NEAR(texts[0].anchor, 83.03, 120);
  EXPECT_EQ(texts[0].angle, 0);
  EXPECT_EQ(texts[1].text, QStringLiteral("5"));
  EXPECT_POINT_NEAR(texts[1].anchor, 216.94, 80);
  EXPECT_NEAR(texts[1].angle, 3.141594999, 1e-9);
  for (const auto& t : texts) {
    EXPECT_TRUE(t.centred);
    EXPECT_EQ(t.size, 60);
    EXPECT_EQ(t.font, DiagramFont::Default);
    EXPECT_FALSE(t.underline);
  }
}

// The anchor moves a third of the number size off the page's middle, against
// the way the digits' tops point.
TEST(TwoUpDiagram, AnchorsFollowTheAngle) {
  const struct {
    int head;
    QPointF left, right;
  } cases[] = {
      {2, {83.03 + 20, 100}, {216.94 - 20, 100}},
      {3, {83.03 - 20, 100}, {216.94 + 20, 100}},
  };
  for (const auto& c : cases) {
    JobSettings s = twoUp(1, true, c.head);
    s.twoUpGapMm = QStringLiteral("5");
    SheetState sheet;
    const auto texts = textsOf(drawn(s, 5, sheet).diagram);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_POINT_NEAR(texts[0].anchor, c.left.x(), c.left.y());
    EXPECT_POINT_NEAR(texts[1].anchor, c.right.x(), c.right.y());
  }
}

// width, bleed, gap, centre cut -> the corrections, the size label
TEST(TwoUpDiagram, WidthKeptWithinTheLargestSize) {
  const struct {
    const char* width;
    const char* bleed;  // nullptr: bleed off
    const char* gap;
    bool centreCut;
    std::vector<Correction> corrections;
    const char* size;
  } cases[] = {
      {"2740.2", "3", "0", false, {}, "縦：297mm 横：5486.4mm"},
      {"2800", "3", "0", false,
       {Correction::message(kWidthMessage), Correction::write(SettingField::PageWidth, "2740.2")},
       "縦：297mm 横：5486.4mm"},
      {"2700", "3", "100", false,
       {Correction::message(kGapMessage), Correction::write(SettingField::TwoUpGap, "0")},
       "縦：297mm 横：5406mm"},
      // The gap counts as the run takes it, fractions included: 5.9 mm makes
      // the document 431.9 mm wide, and half a millimetre of gap takes a
      // document of the largest width over it.
      {"210", "3", "5.9", false, {}, "縦：297mm 横：431.9mm"},
      {"2740.2", "3", "0.5", false,
       {Correction::message(kGapMessage), Correction::write(SettingField::TwoUpGap, "0")},
       "縦：297mm 横：5486.4mm"},
      // The centre cut counts neither bleed nor gap.
      {"210", "3", "100", true, {}, "縦：297mm 横：420mm"},
      {"2800", "3", "100", true,
       {Correction::message(kWidthMessage), Correction::write(SettingField::PageWidth, "2743.2")},
       "縦：297mm 横：5486.4mm"},
      // Bleed off: the gap still counts.
      {"210", nullptr, "5", false, {}, "縦：297mm 横：425mm"},
      // Rounded to the nearest hundredth the width would leave the document
      // too wide (2739.87 gives 5486.406 mm): a hundredth less.
      {"3000", "3.333", "0", false,
       {Correction::message(kWidthMessage), Correction::write(SettingField::PageWidth, "2739.86")},
       "縦：297mm 横：5486.386mm"},
      // Beside a gap that leaves no width, the gap goes first.
      {"3000", nullptr, "6000", false,
       {Correction::message(kGapMessage), Correction::write(SettingField::TwoUpGap, "0"),
        Correction::message(kWidthMessage), Correction::write(SettingField::PageWidth, "2743.2")},
       "縦：297mm 横：5486.4mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + ", bleed " + (c.bleed ? c.bleed : "off") + ", gap " + c.gap);
    JobSettings s = twoUp(1, true);
    s.pageWidthMm = QString::fromUtf8(c.width);
    s.bleed = c.bleed ? Bleed::On : Bleed::Off;
    s.bleedMm = QString::fromUtf8(c.bleed ? c.bleed : "3");
    s.twoUpGapMm = QString::fromUtf8(c.gap);
    s.centreCut = c.centreCut;
    SheetState sheet;
    const TwoUpDiagram d = drawn(s, 4, sheet);
    EXPECT_EQ(d.corrections, c.corrections);
    EXPECT_EQ(d.sizeLabel, QString::fromUtf8(c.size));
    // Never wider than the largest document once corrected.
    const QString sizeText = d.sizeLabel.section(QStringLiteral("横："), 1).chopped(2);
    EXPECT_LE(readNumber(sizeText), 5486.4);
  }
}

// The document is drawn at the corrected width: two pages of 2740.2 mm fill
// the 280-pixel box, with the bleed between them.
TEST(TwoUpDiagram, DrawnAtTheLoweredWidth) {
  JobSettings s = twoUp(1, true);
  s.pageWidthMm = QStringLiteral("2800");
  SheetState sheet;
  const TwoUpDiagram d = drawn(s, 4, sheet);
  const auto outlines = itemsOfKind(d.diagram, ItemKind::Outline);
  ASSERT_EQ(outlines.size(), 2u);
  const double scale = 280 / 5486.4;
  EXPECT_NEAR(outlines[0].rect.width(), 2740.2 * scale, 1e-6);
  EXPECT_NEAR(outlines[1].rect.left() - outlines[0].rect.right(), 6 * scale, 1e-6);
}

TEST(TwoUpDiagram, ALoneSixOrNineIsUnderlined) {
  // 2丁付 片面 shows the sheet's number on both pages.
  const std::pair<std::int64_t, bool> cases[] = {{6, true}, {9, true}, {16, false}, {19, false}, {60, false}, {8, false}};
  for (const auto& [number, underlined] : cases) {
    SheetState sheet;
    sheet.spread = number;
    const auto texts = textsOf(drawn(twoUp(0, true), 60, sheet).diagram);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QString::number(number));
    EXPECT_EQ(texts[0].underline, underlined) << number;
    EXPECT_EQ(texts[1].underline, underlined) << number;
  }
}

// A page or document of 0 or less: the sheet is counted and labelled, and
// only the ground drawn.
TEST(TwoUpDiagram, NoPageDrawsTheGroundAlone) {
  const std::pair<const char*, const char*> cases[] = {{"0", "297"}, {"210", "0"}, {"-10", "297"}, {"abc", "297"}};
  for (const auto& [width, height] : cases) {
    JobSettings s = twoUp(1, true);
    s.pageWidthMm = QString::fromUtf8(width);
    s.pageHeightMm = QString::fromUtf8(height);
    s.bleed = Bleed::Off;
    SheetState sheet;
    const TwoUpDiagram d = drawn(s, 4, sheet);
    EXPECT_TRUE(d.diagram.items.empty()) << width << " x " << height;
    EXPECT_EQ(sheet.totalSpread, 2);
    EXPECT_TRUE(d.sizeLabel.startsWith(QStringLiteral("縦：")));
  }
}
