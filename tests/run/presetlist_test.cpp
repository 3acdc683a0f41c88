#include <gtest/gtest.h>

#include "run/presetlist.h"

using namespace plakato;

namespace {
QString cr(const char* text) {  // "|" marks a carriage return in the table
  return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\r'));
}
}  // namespace

TEST(PresetRows, SplitsTheReplyAndSkipsTheFirstElement) {
  struct Case {
    const char* reply;
    QStringList rows;
  };
  const Case cases[] = {
      // The menu's command element comes first and is no preset.
      {"定義...|[高品質印刷]|[プレス品質]|", {"[高品質印刷]", "[プレス品質]", ""}},
      {"N...|A...|B...|", {"A", "B", ""}},
      {"N|A|A|", {"A", "A", ""}},
      {"N|", {""}},
      {"N", {}},
      {"", {}},
      {"N|A", {"A"}},
      // "..." goes wherever it stands, left to right, without overlaps.
      {"N|a....b|", {"a.b", ""}},
      {"N|a......b|", {"ab", ""}},
      {"N|a.....b|", {"a..b", ""}},
      {"N|x..|", {"x..", ""}},
      // The single ellipsis character stays.
      {"N|見本…|", {"見本…", ""}},
      // Line feeds do not separate.
      {"N|a\nb|", {"a\nb", ""}},
      // An error text is split like any other reply.
      {"Execute error: -1728|Details: can't get menu", {"Details: can't get menu"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presetRows(cr(c.reply)), c.rows) << c.reply;
  }
}

TEST(PresetRowFor, FindsTheLastEqualRowIgnoringCase) {
  struct Case {
    QStringList rows;
    const char* stored;
    int expected;
  };
  const Case cases[] = {
      {{"A", "B", ""}, "A", 0},
      {{"A", "B", ""}, "", 2},
      {{"A", "B", ""}, "C", -1},
      {{"A", "A", ""}, "A", 1},
      {{"[Press Quality]", ""}, "[press quality]", 0},
      {{}, "", -1},
      {{"A"}, "", -1},
      {{"A ", "A"}, "A", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presetRowFor(c.rows, QString::fromUtf8(c.stored)), c.expected) << c.stored;
  }
}
