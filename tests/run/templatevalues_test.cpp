// The readings of a template's texts: flags, indexes, the multi-up order label
// and the output settings.

#include <gtest/gtest.h>

#include "run/templatevalues.h"

using namespace plakato;

// Only the exact text "1" reads as on: surrounding spaces, a leading zero, "true" and the
// full-width digit all read as off.
TEST(TemplateValues, FlagsAreOnOnlyForTheTextOne) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0", false}, {"", false}, {"true", false}, {" 1", false}, {"1 ", false}, {"01", false}, {"１", false},
  };
  for (const auto& [text, on] : cases) EXPECT_EQ(templateFlagOn(QString::fromUtf8(text)), on) << text;
}

TEST(TemplateValues, IndexesAreTheLeadingNumberTruncated) {
  // The leading number is truncated toward zero ("-1.7" gives -1), text with no number gives 0, an
  // exponent counts ("1e1" gives 10), and a number too large for int in either sign gives -1.
  const std::pair<const char*, int> cases[] = {
      {"0", 0},    {"3", 3},   {"2.9", 2}, {"-1", -1}, {"-1.7", -1}, {"abc", 0}, {"", 0},
      {"6rows", 6}, {" 4", 4}, {"1e1", 10}, {"99999999999", -1}, {"-99999999999", -1},
  };
  for (const auto& [text, index] : cases) EXPECT_EQ(templateIndex(QString::fromUtf8(text)), index) << text;
}

TEST(TemplateValues, MultiUpOrderLabel) {
  // flags of columns 29..33 -> label
  const std::pair<std::array<const char*, 5>, const char*> cases[] = {
      {{"1", "0", "0", "0", "1"}, "垂直展開片面"},
      {{"1", "0", "0", "0", "0"}, "垂直展開両面"},
      {{"0", "1", "0", "0", "1"}, "水平展開片面"},
      {{"0", "0", "1", "0", "0"}, "串刺し両面"},
      {{"0", "0", "0", "1", "1"}, "リピート片面"},
      {{"0", "1", "1", "1", "1"}, "水平展開片面"},  // the first that is on
      {{"0", "0", "0", "0", "1"}, ""},
      {{"true", "", "x", "0", "1"}, ""},
  };
  // The first four flags choose the order, and the first one on wins; the fifth adds 片面 when on
  // and 両面 otherwise; with none of the four on, the label is empty.
  for (const auto& [flags, label] : cases) {
    Template t;
    for (int i = 0; i < 5; ++i) t.columns[size_t(29 + i)] = QString::fromUtf8(flags[size_t(i)]);
    EXPECT_EQ(multiUpOrderLabelFor(t), QString::fromUtf8(label)) << label;
  }
}

TEST(TemplateValues, OutputSettingsAreColumns41To56InOrder) {
  Template t;
  // Each column holds its own index, so "c41" in a field means it was read from column 41.
  for (int k = 0; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = QStringLiteral("c%1").arg(k);
  const OutputSettings s = templateOutputSettings(t);
  EXPECT_EQ(s.presetName, QStringLiteral("c41"));
  EXPECT_EQ(s.pdfFolder, QStringLiteral("c42"));
  EXPECT_EQ(s.askPdfFolder, QStringLiteral("c43"));
  EXPECT_EQ(s.inddFolder, QStringLiteral("c44"));
  EXPECT_EQ(s.askInddFolder, QStringLiteral("c45"));
  EXPECT_EQ(s.noInddSave, QStringLiteral("c46"));
  // The ten name parts come from columns 47 to 56 in order.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.nameParts[size_t(i)], QStringLiteral("c%1").arg(47 + i));
}
