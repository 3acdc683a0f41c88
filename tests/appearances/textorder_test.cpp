// The order and the scripts of drawn text: the bidirectional algorithm puts
// each line's characters in the order they are drawn, and each run of a
// script is set in fonts made for its language.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "appearances/textorder.h"

using namespace plakato::appearance;

namespace {

QString utf8(const std::u32string& text) { return QString::fromUcs4(text.data(), qsizetype(text.size())); }

// The line as it is drawn, left to right: each run's characters, a
// right-to-left run's from its end.
std::u32string drawn(const std::u32string& line, bool rightToLeft) {
  std::u32string out;
  for (const DirectionRun& run : drawingOrder(line, rightToLeft)) {
    std::u32string characters = line.substr(run.start, run.length);
    if (run.rightToLeft) characters.assign(characters.rbegin(), characters.rend());
    out += characters;
  }
  return out;
}

}  // namespace

TEST(TextOrder, LinesAreDrawnInTheOrderTheBidirectionalAlgorithmGives) {
  const struct {
    const char* name;
    std::u32string line;
    bool rightToLeftParagraph;
    std::u32string drawn;
  } cases[] = {
      {"Latin alone", U"Proof 3", false, U"Proof 3"},
      {"Hebrew alone", U"שלום", true, U"םולש"},
      {"a Hebrew word among Latin", U"see שלום here", false, U"see םולש here"},
      {"a Latin word in a Hebrew paragraph", U"שלום abc", true, U"abc םולש"},
      {"numbers keep their order in Hebrew", U"מחיר 120", true, U"120 ריחמ"},
      {"Arabic words", U"مرحبا بالعالم", true, U"ملاعلاب ابحرم"},
      {"Japanese is left to right", U"校正済み３ページ", false, U"校正済み３ページ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rightToLeftParagraph(c.line), c.rightToLeftParagraph);
    EXPECT_EQ(utf8(drawn(c.line, c.rightToLeftParagraph)), utf8(c.drawn));
  }
  // A line of Latin in a Hebrew paragraph stays left to right.
  EXPECT_EQ(utf8(drawn(U"abc def", true)), QStringLiteral("abc def"));
  EXPECT_EQ(mirrored(U'('), U')');
  EXPECT_EQ(mirrored(U'«'), U'»');
  EXPECT_EQ(mirrored(U'a'), U'a');
}

TEST(TextOrder, EachScriptRunNamesItsScriptAndTheLanguageOfItsFonts) {
  const struct {
    const char* name;
    std::u32string text;
    std::vector<std::pair<std::u32string, std::string>> runs;  // the run's text and language
  } cases[] = {
      {"Latin, ideographs and kana", U"Proof 校正 OK 3ページ",
       {{U"Proof ", "en"}, {U"校正 ", "ja"}, {U"OK 3", "en"}, {U"ページ", "ja"}}},
      {"Cyrillic", U"Привет, мир", {{U"Привет, мир", "ru"}}},
      {"Greek after a quotation mark", U"«ελληνικά»", {{U"«ελληνικά»", "el"}}},
      {"Hebrew and Arabic", U"שלום سلام", {{U"שלום ", "he"}, {U"سلام", "ar"}}},
      {"marks go with their letter", U"שָׁלוֹם", {{U"שָׁלוֹם", "he"}}},
      {"digits alone have no script", U"123", {{U"123", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ScriptRun> runs = scriptRuns(c.text);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(utf8(c.text.substr(runs[i].start, runs[i].length)), utf8(c.runs[i].first)) << i;
      EXPECT_EQ(runs[i].language, c.runs[i].second) << i;
    }
  }
  EXPECT_EQ(scriptRuns(U"سلام").front().script, "Arab");
  EXPECT_TRUE(clingsToPrevious(U'\u05B8'));  // a Hebrew vowel point
  EXPECT_TRUE(clingsToPrevious(U'\u200D'));  // a joiner
  EXPECT_FALSE(clingsToPrevious(U'a'));
}

// What clings to the character before it, what is a mark drawn over a
// letter, what draws nothing, and what counts against the 30 non-starters a
// character may carry.
TEST(TextOrder, CharactersThatClingMarksAndInvisibleControls) {
  const struct {
    const char* name;
    char32_t c;
    bool clings, mark, ignorable, nonStarter;
  } cases[] = {
      {"a letter", U'a', false, false, false, false},
      {"a combining acute", U'\u0301', true, true, false, true},
      {"an enclosing circle", U'\u20DD', true, true, false, true},
      {"a Devanagari vowel sign that takes room", U'\u093E', true, false, false, true},
      {"a right-to-left isolate", U'\u2067', true, false, true, true},
      {"a left-to-right mark", U'\u200E', true, false, true, true},
      {"the Arabic letter mark", U'\u061C', true, false, true, true},
      {"a joiner", U'\u200D', true, false, true, true},
      {"a variation selector", U'\uFE0F', true, true, true, true},
      {"the soft hyphen", U'\u00AD', false, false, true, false},
      {"a no-break space", U'\u00A0', false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clingsToPrevious(c.c), c.clings);
    EXPECT_EQ(isMark(c.c), c.mark);
    EXPECT_EQ(isDefaultIgnorable(c.c), c.ignorable);
    EXPECT_EQ(isNonStarter(c.c), c.nonStarter);
  }
}
