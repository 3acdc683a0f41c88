/*
 * Tests how the startup preferences file is written and read back. defaultPreferencesBytes gives
 * the text of a new file and preferencesBytes writes the given values. readPreferences fills a
 * StartupPreferences by the position of elements, not their names, starting from the values passed
 * to it, and reports how many groups it read and whether one was short. The tests cover exact
 * bytes, round trips through writing, reading by position and refusal of text that is not
 * well-formed.
 */
#include <gtest/gtest.h>

#include "common/preferencesfile.h"

using namespace plakato;

namespace {

// Builds the three values in field order (autoRun, templateName, quitAfterRun) from UTF-8
// literals, so the test tables stay short.
StartupPreferences prefs(const char* a, const char* t, const char* q) {
  return StartupPreferences{QString::fromUtf8(a), QString::fromUtf8(t), QString::fromUtf8(q)};
}

// Formats values as [autoRun|templateName|quitAfterRun] for failure messages, so an empty value
// still shows as a gap between the bars.
std::string show(const StartupPreferences& p) {
  return ("[" + p.autoRun + "|" + p.templateName + "|" + p.quitAfterRun + "]").toStdString();
}

}  // namespace

TEST(PreferencesFile, DefaultTextIsExactlyTheEightLines) {
  const QByteArray expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<pdf-plakato>\n"
      "<Coefficient name=\"StartUP\">\n"
      "<Item name=\"\xe8\xb5\xb7\xe5\x8b\x95\xe6\x99\x82\xe8\xa8\xad\xe5\xae\x9a\" value=\"0\" />\n"
      "<Item name=\"\xe3\x83\x86\xe3\x83\xb3\xe3\x83\x97\xe3\x83\xac\xe3\x83\xbc\xe3\x83\x88\xe5\x90\x8d\" "
      "value=\"\" />\n"
      "<Item name=\"\xe4\xbd\x9c\xe6\xa5\xad\xe7\xb5\x82\xe4\xba\x86\xe5\xbe\x8c\" value=\"0\" />\n"
      "</Coefficient>\n"
      "</pdf-plakato>";
  EXPECT_EQ(defaultPreferencesBytes(), expected);
  // Eight lines joined by seven LFs: a new file has no line end after its last line and never uses
  // CR.
  EXPECT_EQ(defaultPreferencesBytes().count('\n'), 7);
  EXPECT_FALSE(defaultPreferencesBytes().endsWith('\n'));
  EXPECT_FALSE(defaultPreferencesBytes().contains('\r'));
}

TEST(PreferencesFile, DefaultTextReadsAsDefaults) {
  // A one-argument read of the default text must give the same values as defaultPreferences(), so
  // the two cannot drift apart.
  const PreferencesReading r = readPreferences(defaultPreferencesBytes());
  ASSERT_TRUE(r.wellFormed);
  EXPECT_EQ(r.values, prefs("0", "", "0")) << show(r.values);
  EXPECT_EQ(r.values, defaultPreferences());
}

TEST(PreferencesFile, WrittenFileEndsEveryLineAndHoldsTheValues) {
  const QByteArray bytes = preferencesBytes(prefs("1", "名刺 A4", "0"));
  const QList<QByteArray> lines = bytes.split('\n');
  // A written file ends every line, unlike the default text, so splitting at LF leaves an empty
  // ninth piece.
  ASSERT_EQ(lines.size(), 9);  // eight lines and the empty rest after the last LF
  EXPECT_TRUE(lines[8].isEmpty());
  EXPECT_EQ(QString::fromUtf8(lines[3]), QStringLiteral("<Item name=\"起動時設定\" value=\"1\" />"));
  EXPECT_EQ(QString::fromUtf8(lines[4]), QStringLiteral("<Item name=\"テンプレート名\" value=\"名刺 A4\" />"));
  EXPECT_EQ(QString::fromUtf8(lines[5]), QStringLiteral("<Item name=\"作業終了後\" value=\"0\" />"));
  // Apart from the values and the last line end, the same text as a new file.
  EXPECT_EQ(preferencesBytes(defaultPreferences()), defaultPreferencesBytes() + "\n");
}

// Each case must read back unchanged. The tab and newline case passes only if the writer protects
// them from attribute-value normalisation, which turns them into spaces. The already-escaped case
// shows that an existing &amp; is escaped again rather than left as it is.
TEST(PreferencesFile, ValuesRoundTripThroughWriting) {
  const StartupPreferences cases[] = {
      prefs("1", "A & B", "1"),
      prefs("1", "<tmpl>", "0"),
      prefs("0", "say \"hi\"", "1"),
      prefs("1", "&amp; already escaped", "0"),
      prefs("1", "tab\there\nand line", "1"),
      prefs("yes", "", "maybe"),
      prefs("", "", ""),
  };
  for (const StartupPreferences& p : cases) {
    const PreferencesReading r = readPreferences(preferencesBytes(p));
    ASSERT_TRUE(r.wellFormed) << show(p);
    EXPECT_EQ(r.values, p) << show(p) << " read back as " << show(r.values);
  }
  // The three characters that would break the attribute are written as entities.
  const QByteArray written = preferencesBytes(prefs("1", "a&b<c\"d", "0"));
  // Only &, < and the double quote are checked here; for example a&b<c"d must be written as
  // a&amp;b&lt;c&quot;d.
  EXPECT_TRUE(written.contains("value=\"a&amp;b&lt;c&quot;d\"")) << written.toStdString();
}

// One reading case: the expected values, how many groups set at least one value, and whether any
// group had fewer than three items.
struct ReadCase {
  const char* what;
  QByteArray xml;
  StartupPreferences expected;
  int groupsRead;
  bool incomplete;
};

TEST(PreferencesFile, ReadsByPosition) {
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // Each child element of the document element is a group, and the first three child elements of a
  // group set the three values in order. A later group overwrites an earlier one, and a short
  // group sets only the values it has. In the one-argument reads below, values nothing sets stay
  // empty.
  const ReadCase cases[] = {
      {"items in another order: positions win over names",
       head + "<pdf-plakato><Coefficient name=\"StartUP\">"
              "<Item name=\"作業終了後\" value=\"1\" /><Item name=\"起動時設定\" value=\"0\" />"
              "<Item name=\"テンプレート名\" value=\"T\" /></Coefficient></pdf-plakato>",
       prefs("1", "0", "T"), 1, false},
      {"two Coefficients: the second wins",
       head + "<pdf-plakato><Coefficient><Item value=\"1\"/><Item value=\"first\"/><Item value=\"1\"/></Coefficient>"
              "<Coefficient><Item value=\"0\"/><Item value=\"second\"/><Item value=\"0\"/></Coefficient>"
              "</pdf-plakato>",
       prefs("0", "second", "0"), 2, false},
      {"three Coefficients: the last wins",
       head + "<r><a><i value=\"1\"/><i value=\"x\"/><i value=\"1\"/></a><b><i value=\"0\"/><i value=\"y\"/>"
              "<i value=\"1\"/></b><c><i value=\"1\"/><i value=\"z\"/><i value=\"0\"/></c></r>",
       prefs("1", "z", "0"), 3, false},
      {"a fourth Item is ignored",
       head + "<pdf-plakato><Coefficient><Item value=\"1\"/><Item value=\"T\"/><Item value=\"1\"/>"
              "<Item value=\"extra\"/></Coefficient></pdf-plakato>",
       prefs("1", "T", "1"), 1, false},
      {"element names are not checked",
       "<a><b><c value=\"1\"/><d value=\"N\"/><e value=\"0\"/></b></a>", prefs("1", "N", "0"), 1, false},
      {"whitespace, comments and processing instructions are not children",
       head + "<pdf-plakato>\n  <!-- note -->\n  <Coefficient>\n    <!-- c --><?pi x?>\n"
              "    <Item value=\"1\"/>\n    <Item value=\"T\"/>\n    <Item value=\"1\"/>\n  </Coefficient>\n"
              "</pdf-plakato>\n",
       prefs("1", "T", "1"), 1, false},
      {"a missing value attribute reads as empty",
       "<r><g><i value=\"1\"/><i/><i value=\"1\"/></g></r>", prefs("1", "", "1"), 1, false},
      {"no children: nothing changes", head + "<pdf-plakato/>", prefs("", "", ""), 0, false},
      {"a Coefficient with two Items sets those two",
       "<r><g><i value=\"1\"/><i value=\"T\"/></g></r>", prefs("1", "T", ""), 1, true},
      {"a Coefficient without Items sets nothing", "<r><g/></r>", prefs("", "", ""), 0, true},
      {"an incomplete Coefficient does not stop the reading of the next one",
       "<r><g><i value=\"1\"/></g><h><i value=\"0\"/><i value=\"U\"/><i value=\"1\"/></h></r>",
       prefs("0", "U", "1"), 2, true},
      {"a complete Coefficient followed by a short one keeps what the short one lacks",
       "<r><g><i value=\"1\"/><i value=\"T\"/><i value=\"1\"/></g><h><i value=\"0\"/></h></r>",
       prefs("0", "T", "1"), 2, true},
      {"text inside the document element is not a child",
       "<r>loose text<g><i value=\"1\"/><i value=\"T\"/><i value=\"0\"/></g></r>", prefs("1", "T", "0"), 1,
       false},
  };
  for (const ReadCase& c : cases) {
    const PreferencesReading r = readPreferences(c.xml);
    // The parser message is printed so that a case that fails to parse shows why, instead of only
    // showing wrong values.
    ASSERT_TRUE(r.wellFormed) << c.what << ": " << r.parserMessage.toStdString();
    EXPECT_EQ(r.values, c.expected) << c.what << ": got " << show(r.values);
    EXPECT_EQ(r.groupsRead, c.groupsRead) << c.what;
    EXPECT_EQ(r.incompleteGroup, c.incomplete) << c.what;
  }
}

TEST(PreferencesFile, ReadingStartsFromTheGivenValues) {
  // Only the first value is read here, so the other two keep the starting values passed in.
  const PreferencesReading r = readPreferences("<r><g><i value=\"1\"/></g></r>", prefs("0", "keep", "1"));
  EXPECT_EQ(r.values, prefs("1", "keep", "1"));
}

TEST(PreferencesFile, NotWellFormedGivesTheParserMessageAndNoValues) {
  // Empty input, whitespace alone, unclosed elements, a bare & and a cut-off default text must all
  // be refused.
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("   \n"),
      QByteArray("<pdf-plakato><Coefficient>"),
      QByteArray("<r><g><i value=\"a & b\"/></g></r>"),
      QByteArray("not xml at all"),
      defaultPreferencesBytes().left(60),
  };
  for (const QByteArray& bytes : cases) {
    // Starting from empty values shows that a refused document changes nothing, reads no group and
    // still gives a message.
    const PreferencesReading r = readPreferences(bytes, prefs("", "", ""));
    EXPECT_FALSE(r.wellFormed) << bytes.toStdString();
    EXPECT_FALSE(r.parserMessage.isEmpty()) << bytes.toStdString();
    EXPECT_EQ(r.values, prefs("", "", "")) << bytes.toStdString();
    EXPECT_EQ(r.groupsRead, 0);
  }
}

TEST(PreferencesFile, OnlyTheTextOneIsOn) {
  struct {
    const char* text;
    bool on;
  } cases[] = {{"1", true}, {"0", false}, {"", false}, {" 1", false}, {"01", false}, {"true", false}};
  // Only the exact text "1" is on; leading spaces, a leading zero and words such as "true" are
  // off.
  for (const auto& c : cases) EXPECT_EQ(preferenceFlagOn(QString::fromUtf8(c.text)), c.on) << c.text;
}
