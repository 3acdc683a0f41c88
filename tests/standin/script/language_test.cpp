// The AppleScript language of the stand-in: values, operators, control flow,
// errors and their reply forms, and the limits that keep any input safe.

#include <gtest/gtest.h>

#include "support/qtprinters.h"
#include "support/standinapplication.h"

#include "standin/fakeexporter.h"
#include "standin/script/standinrunner.h"

namespace plakato::standin {
namespace {

using testing::FakeExporter;

// Builds a fresh application, exporter and runner for each call, so no variable, word or kept tree
// carries over from one script to the next; tests that need a runner to remember use one of their
// own.
QString run(const QString& source, script::ScriptLimits limits = {}) {
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter, limits);
  return runner.run(source);
}

// An error script and the reply it must give; depending on the test the reply is either matched in
// full or only as a prefix.
struct ErrorCase {
  const char* source;
  const char* reply;
};

struct ReplyCase {
  const char* source;  // lines joined by "\n" in the literal; run with CR
  const char* reply;
};

class Replies : public ::testing::TestWithParam<ReplyCase> {};

// Each newline in the literal becomes a carriage return before running, so every case exercises CR
// line ends.
TEST_P(Replies, ScriptRepliesAsExpected) {
  QString source = QString::fromUtf8(GetParam().source);
  source.replace(u'\n', u'\r');
  EXPECT_EQ(run(source), QString::fromUtf8(GetParam().reply)) << GetParam().source;
}

// Strings are coerced to numbers for arithmetic and ordering, but 1 = "1" is false because
// equality does not coerce; text compares without letter case; one past the largest 64-bit integer
// is reported exactly; "as integer" sends ties to the even integer (2.5 gives 2, 3.5 gives 4);
// joining records keeps the left record's value for a repeated key; a script without return
// replies with its last value; a loop from 3 to 1 runs no times; and the first return reached ends
// the script, even inside try or nested loops.
INSTANTIATE_TEST_SUITE_P(
    Values, Replies,
    ::testing::Values(
        ReplyCase{"return 1 + 2", "3"},
        ReplyCase{"return 2 * 3 - 1", "5"},
        ReplyCase{"return 7 / 2", "3.5"},
        ReplyCase{"return -4 + 1", "-3"},
        ReplyCase{"return \"3\" + 1", "4"},
        ReplyCase{"return 9223372036854775807 + 1", "9223372036854775808"},
        ReplyCase{"return 2.5 as integer", "2"},
        ReplyCase{"return 3.5 as integer", "4"},
        ReplyCase{"return \"12\" as integer", "12"},
        ReplyCase{"return 4 as real", "4"},
        ReplyCase{"return 12 as string", "12"},
        ReplyCase{"return \"a\" & \"b\" & 1", "ab1"},
        ReplyCase{"return {1, \"x\"} & 2", "{1, x, 2}"},
        ReplyCase{"return {size:3}", "{size:3}"},
        ReplyCase{"return 1 = 1.0", "true"},
        ReplyCase{"return \"ABC\" = \"abc\"", "true"},
        ReplyCase{"return {1, 2} = {1, 2}", "true"},
        ReplyCase{"return 1 = \"1\"", "false"},
        ReplyCase{"return 3 > 2", "true"},
        ReplyCase{"return \"b\" > \"a\"", "true"},
        ReplyCase{"return 1 is not equal to 2", "true"},
        ReplyCase{"return \"10\" > 9", "true"},
        ReplyCase{"return 10 - \"4\"", "6"},
        ReplyCase{"return {a:1} & {b:2, a:3}", "{a:1, b:2}"},
        ReplyCase{"return (1 + 2) * 3", "9"},
        ReplyCase{"set x to 5\nreturn x", "5"},
        ReplyCase{"SET Total TO 3\nRETURN total", "3"},
        ReplyCase{"set x to 5", "5"},
        ReplyCase{"return", ""},
        ReplyCase{"", ""},
        ReplyCase{"-- a note\n\nreturn 1 -- another", "1"},
        ReplyCase{"if 1 > 2 then\nreturn \"a\"\nelse\nreturn \"b\"\nend if", "b"},
        ReplyCase{"if 2 > 1 then\nreturn \"a\"\nend if\nreturn \"b\"", "a"},
        ReplyCase{"set s to 0\nrepeat with i from 1 to 10\nset s to s + i\nend repeat\nreturn s", "55"},
        ReplyCase{"set s to 0\nrepeat with i from 3 to 1\nset s to 1\nend repeat\nreturn s", "0"},
        // `return` ends the script wherever it stands; nothing after it runs.
        ReplyCase{"return 1\nreturn 2", "1"},
        ReplyCase{"repeat with i from 1 to 5\nif i = 3 then\nreturn i\nend if\nend repeat\nreturn 0", "3"},
        ReplyCase{"try\nreturn \"body\"\nset x to 1 / 0\non error\nreturn \"handler\"\nend try", "body"},
        ReplyCase{"try\nset x to 1 / 0\non error\nreturn \"handler\"\nset y to 1 / 0\nend try\nreturn \"after\"",
                  "handler"},
        ReplyCase{"tell current application\nreturn \"inside\"\nend tell\nreturn \"outside\"", "inside"},
        ReplyCase{"set n to 0\nrepeat with i from 1 to 3\nrepeat with j from 1 to 3\nset n to n + 1\n"
                  "if n = 5 then\nreturn {i, j}\nend if\nend repeat\nend repeat",
                  "{2, 2}"},
        ReplyCase{"try\nreturn y\non error a number b\nreturn b\nend try", "-2753"},
        ReplyCase{"try\nreturn y\non error a number b from c partial result d to e\nreturn a\nend try",
                  "The variable y is not defined."},
        ReplyCase{"try\nset x to 1 / 0\nend try\nreturn \"on\"", "on"},
        ReplyCase{"return \"say \\\"hi\\\"\"", "say hi"},
        ReplyCase{"return \"a\\\\b\"", "a\\b"},
        ReplyCase{"return \"a\\tb\"", "a\tb"},
        ReplyCase{"return \"a\" & return", "a\r"},
        ReplyCase{"return \"一\\r二\\n三\"", "一\r二\n三"},
        ReplyCase{"return count {1, 2, 3}", "3"},
        ReplyCase{"return true", "true"},
        ReplyCase{"try\ntell current application\nactivate\nend tell\nreturn \"true\"\non error\n"
                  "return \"false\"\nend try",
                  "true"}));

// Scripts that address the application wrongly: the error numbers of
// AppleScript and of the page-layout application.
class ApplicationErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each case runs inside a tell block that first makes a document, so it has an active document to
// address; only the prefix is compared because the detail text varies.
TEST_P(ApplicationErrors, ReplyWithTheirNumbers) {
  QString source = QStringLiteral("tell application \"Plakato Layout Stand-in\"\nmake document\n") +
                   QString::fromUtf8(GetParam().source) + QStringLiteral("\nend tell");
  source.replace(u'\n', u'\r');
  const QString reply = run(source);
  EXPECT_TRUE(reply.startsWith(QString::fromUtf8(GetParam().reply))) << GetParam().source << "\n"
                                                                     << reply.toStdString();
}

// Commands outside the supported set reply -1708, objects that do not exist -1728, refused
// property values -10006, refused actions such as closing with saving or deleting the last page
// -10000, a relative path -43 and a wrong type -1700; "get active document" under current
// application does not even compile, while "set x to active document" compiles and fails when run.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ApplicationErrors,
    ::testing::Values(
        ErrorCase{"do script \"app.quit();\" language javascript", "Execute error: -1708\nDetails: "},
        ErrorCase{"tell active document\nclose saving yes\nend tell", "Execute error: -10000\nDetails: "},
        ErrorCase{"tell active document\nmake page\nend tell", "Execute error: -1708\nDetails: "},
        ErrorCase{"tell spread 1 of active document\ndelete\nend tell", "Execute error: -1708\nDetails: "},
        ErrorCase{"tell spread 2 of active document\nend tell", "Execute error: -1728\nDetails: Can’t get spread 2"},
        ErrorCase{"count every menu element of menu \"Main\"", "Execute error: -1728\nDetails: "},
        ErrorCase{"set page width of document preferences of active document to \"wide\"",
                  "Execute error: -10006\nDetails: Can’t set page width"},
        ErrorCase{"set name of active document to \"x\"", "Execute error: -10006\nDetails: "},
        ErrorCase{"tell document preferences of active document\nset pages per document to 0\nend tell",
                  "Execute error: -10006\nDetails: "},
        ErrorCase{"tell page 1 of active document\ndelete\nend tell",
                  "Execute error: -10000\nDetails: A document must keep at least one page."},
        ErrorCase{"open \"relative.indd\"", "Execute error: -43\nDetails: "},
        ErrorCase{"tell active document\nexport format PDF type to \"/tmp/a.pdf\" using 3\nend tell",
                  "Execute error: -1700\nDetails: "},
        ErrorCase{"tell current application\nget active document\nend tell", "Compile error: -2741"},
        ErrorCase{"tell current application\nset x to active document\nend tell",
                  "Execute error: -1728\nDetails: Can’t get active document of current application."}));

// The name in the tell is matched without letter case; count documents replies 1 after the one
// make document.
TEST(Language, TheApplicationNameIgnoresLetterCase) {
  EXPECT_EQ(run(QStringLiteral("tell application \"plakato layout STAND-IN\"\rmake document\rcount documents\rend tell")),
            QStringLiteral("1"));
}

// The same script is run with CR, LF and CR LF line ends, and each must give the same reply.
TEST(Language, LineEndsMayBeCrLfOrCrLf) {
  EXPECT_EQ(run(QStringLiteral("set x to 2\rreturn x")), QStringLiteral("2"));
  EXPECT_EQ(run(QStringLiteral("set x to 2\nreturn x")), QStringLiteral("2"));
  EXPECT_EQ(run(QStringLiteral("set x to 2\r\nreturn x")), QStringLiteral("2"));
}

class ExecutionErrors : public ::testing::TestWithParam<ErrorCase> {};

// The whole reply is compared, so both the number and the detail text must match; the reply
// separates them with a newline even though the script used CR.
TEST_P(ExecutionErrors, ReplyInTheExecuteErrorForm) {
  QString source = QString::fromUtf8(GetParam().source);
  source.replace(u'\n', u'\r');
  EXPECT_EQ(run(source), QString::fromUtf8(GetParam().reply)) << GetParam().source;
}

// In the loop case 10.5 is multiplied by 10 up to 400 times and passes the largest double after
// about 308 steps, which gives -2702; a tell to an application that is not running gives -600.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ExecutionErrors,
    ::testing::Values(
        ErrorCase{"return y", "Execute error: -2753\nDetails: The variable y is not defined."},
        ErrorCase{"return 1 / 0", "Execute error: -2701\nDetails: Can’t divide 1 by zero."},
        ErrorCase{"return \"abc\" + 1", "Execute error: -1700\nDetails: Can’t make \"abc\" into type number."},
        ErrorCase{"return 2 > {1}", "Execute error: -1700\nDetails: Can’t make {1} into type number."},
        ErrorCase{"set x to 10.5\nrepeat with i from 1 to 400\nset x to x * 10\nend repeat",
                  "Execute error: -2702\nDetails: The result of a numeric operation was too large."},
        ErrorCase{"return \"abc\" as integer",
                  "Execute error: -1700\nDetails: Can’t make \"abc\" into type integer."},
        ErrorCase{"if 1 then\nend if", "Execute error: -1700\nDetails: Can’t make 1 into type boolean."},
        ErrorCase{"set f to POSIX file \"/nonexistent/plakato/a.pdf\"\nreturn f as alias",
                  "Execute error: -43\nDetails: File /nonexistent/plakato/a.pdf wasn’t found."},
        ErrorCase{"tell application \"Adobe InDesign 2024\"\nactivate\nend tell",
                  "Execute error: -600\nDetails: Application isn’t running."}));

class CompileErrors : public ::testing::TestWithParam<const char*> {};

// Only the -2741 prefix is checked, since the detail text names whatever the parser stopped at.
TEST_P(CompileErrors, SyntaxOutsideTheLanguageDoesNotCompile) {
  QString source = QString::fromUtf8(GetParam());
  source.replace(u'\n', u'\r');
  const QString reply = run(source);
  EXPECT_TRUE(reply.startsWith(QStringLiteral("Compile error: -2741\nDetails: "))) << GetParam() << "\n"
                                                                                  << reply.toStdString();
}

// Among the cases are shell commands, which do not compile and so never run; a number with a unit
// written bare; unbalanced or stray block words; one-line if and tell forms; repeat without a
// counter; application terms outside a tell application block; the # and ≠ signs; a raw class
// literal; a record mixing labels and items; "set the"; an application named by a variable; and a
// literal past the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Syntax, CompileErrors,
    ::testing::Values("set x to", "set x 3", "return (1", "return {1, 2", "return \"abc",
                      "return \"bad \\q escape\"", "set x to 3mm", "return 1 +", "x =",
                      "do shell script \"rm -rf ~\"",
                      "set x to \"a\" & do shell script \"touch /tmp/plakato-never\"",
                      "tell application \"Plakato Layout Stand-in\"\ndo shell script \"ls\"\nend tell",
                      "tell application \"Plakato Layout Stand-in\"\nactivate",
                      "end tell", "else", "on error", "if true then return 1",
                      "repeat 3 times\nend repeat", "tell application \"X\" to activate",
                      "make document", "set active document to 1", "return 1 # 2", "return 1 ≠ 2",
                      "return {a:1, 2}", "return «class docu»", "set the x to 1",
                      "tell application someName\nend tell", "return 1e999"));

// Each input nests or chains 5000 deep: parentheses, a chain of additions and unclosed tells; the
// reader must refuse all three as a compile error rather than run out of stack.
TEST(Language, DeepNestingIsACompileErrorNotACrash) {
  const QString parens = QString(5000, u'(') + QStringLiteral("1") + QString(5000, u')');
  EXPECT_TRUE(run(QStringLiteral("return ") + parens).startsWith(QStringLiteral("Compile error: -2741")));
  QString chain = QStringLiteral("return 1");
  for (int i = 0; i < 5000; ++i) chain += QStringLiteral(" + 1");
  EXPECT_TRUE(run(chain).startsWith(QStringLiteral("Compile error: -2741")));
  QString tells;
  for (int i = 0; i < 5000; ++i) tells += QStringLiteral("tell current application\r");
  EXPECT_TRUE(run(tells).startsWith(QStringLiteral("Compile error: -2741")));
}

// The budget is set to 10,000 steps while the loop asks for 9e18 rounds; the limit error, -1712,
// is not caught by the surrounding try, so the reply is that error and not "caught".
TEST(Language, ALoopPastTheBudgetEndsEvenInsideTry) {
  script::ScriptLimits limits;
  limits.workBudget = 10'000;
  const QString endless = QStringLiteral(
      "try\rrepeat with i from 1 to 9000000000000000000\rset x to i\rend repeat\ron error\r"
      "return \"caught\"\rend try");
  EXPECT_EQ(run(endless, limits),
            QStringLiteral("Execute error: -1712\nDetails: The script ran past its limit of 10000 steps and was stopped."));
}

// Doubling a string 100 times would need 2^100 characters and doubling a list the same, both
// refused as -108; wrapping a list in another 1000 deep is refused as -2706.
TEST(Language, GrowingValuesStopAtTheirLimits) {
  EXPECT_EQ(run(QStringLiteral("set s to \"x\"\rrepeat with i from 1 to 100\rset s to s & s\rend repeat")),
            QStringLiteral("Execute error: -108\nDetails: Out of memory."));
  EXPECT_EQ(run(QStringLiteral("set x to {}\rrepeat with i from 1 to 1000\rset x to {x}\rend repeat")),
            QStringLiteral("Execute error: -2706\nDetails: Stack overflow."));
  EXPECT_EQ(run(QStringLiteral("set x to {1}\rrepeat with i from 1 to 100\rset x to x & x\rend repeat")),
            QStringLiteral("Execute error: -108\nDetails: Out of memory."));
}

// Outside tell application, a single application word such as top is read as a variable, so it is
// undefined, while the two-word term active document cannot be parsed at all.
TEST(Language, ApplicationTermsAreKnownOnlyInsideTellApplication) {
  // Outside the block the words are plain variables, so this is undefined.
  EXPECT_EQ(run(QStringLiteral("return top")),
            QStringLiteral("Execute error: -2753\nDetails: The variable top is not defined."));
  EXPECT_TRUE(run(QStringLiteral("return active document")).startsWith(QStringLiteral("Compile error: -2741")));
}

// The words a runner keeps from one script to the next: each word once, with
// its lower case and what the dictionary says of it, and never more than the
// table's bounds however many words the scripts bring.
TEST(WordTable, KeepsEachWordOnceWithinItsBounds) {
  // Interning hands back a pointer to the stored entry, so equal pointers show a word was kept
  // once.
  script::WordTable words;
  const script::WordTable::Entry* tell = words.intern(u"Tell");
  ASSERT_NE(tell, nullptr);
  EXPECT_EQ(tell->text, "Tell");
  EXPECT_EQ(tell->lower, "tell");
  EXPECT_TRUE(tell->reserved);
  // Interning the same spelling again gives back the same entry rather than a new one.
  EXPECT_EQ(words.intern(u"Tell"), tell);
  EXPECT_NE(words.intern(u"tell"), tell);  // as written: the reply names words as they were written
  const script::WordTable::Entry* page = words.intern(u"page");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->reserved);
  // A word the dictionary knows carries the terms it can begin; a word it does not know has no
  // terms.
  ASSERT_NE(page->terms, nullptr);  // "page", "page number", "page width", ...
  const script::WordTable::Entry* mine = words.intern(u"myRectangle");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->lower, "myrectangle");
  EXPECT_EQ(mine->terms, nullptr);
  // A word one character over kMaxWordLength is refused with a null pointer rather than stored.
  EXPECT_EQ(words.intern(QString(script::WordTable::kMaxWordLength + 1, u'w')), nullptr);
  // The loop stops on size() and not on i, because the four words interned above already count
  // toward kMaxWords.
  for (size_t i = 0; words.size() < script::WordTable::kMaxWords; ++i) {
    ASSERT_NE(words.intern(QStringLiteral("word%1").arg(i)), nullptr);
  }
  // Once full, a new word gets null, yet a word already held is still returned.
  EXPECT_EQ(words.intern(u"oneMore"), nullptr);
  EXPECT_EQ(words.size(), script::WordTable::kMaxWords);
  EXPECT_EQ(words.intern(u"Tell"), tell);  // what it holds it still gives
}

// A runner's scripts see the same language whether their words are kept or
// not: past the table's bounds, new words still mean what they say.
TEST(WordTable, ARunnerPastItsBoundsStillReadsEveryWord) {
  // One runner, so its word table fills across the scripts below.
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  QString many = QStringLiteral("set total to 0");
  // Each round sets v<i> and reads it back as V<i>, so variable names must match without letter
  // case even for words past the table's bounds.
  for (size_t i = 0; i <= script::WordTable::kMaxWords; ++i) {
    many += QStringLiteral("\rset v%1 to %1\rset total to total + V%1").arg(i);
  }
  many += QStringLiteral("\rreturn total");
  // The sum of 0 through kMaxWords, that is n(n - 1) / 2 with n = kMaxWords + 1; for n = 4 that
  // would be 0 + 1 + 2 + 3 = 6.
  const size_t n = script::WordTable::kMaxWords + 1;
  EXPECT_EQ(runner.run(many), QString::number(n * (n - 1) / 2));
  // Late, LATE and late are one variable: 2 × 3 = 6.
  EXPECT_EQ(runner.run(QStringLiteral("set Late to 2\rset LATE to late * 3\rreturn late")), "6");
  // Application terms written in capitals still work after the table is full, and a new document
  // has one page.
  EXPECT_EQ(runner.run(QStringLiteral("tell application \"Plakato Layout Stand-in\"\rset d to Make Document\r"
                                      "return Count Pages of d\rend tell")),
            "1");
}

// Lengths are numbers in millimetres or texts with a unit in any letter
// case; anything else is refused.
TEST(Language, MeasurementsTakeTheirUnitInAnyLetterCase) {
  // Each value is set as the page width of a new document and read back; a width of 0 marks a
  // value that must be refused.
  const struct {
    const char* value;   // as written in the script
    double widthMm;      // 0: refused
  } cases[] = {
      {"100", 100},          {"\"100\"", 100},        {"\"100mm\"", 100},     {"\"100MM\"", 100},
      {"\" 100 Mm \"", 100}, {"\"1e2mM\"", 100},      {"\"72pt\"", 25.4},     {"\"72PT\"", 25.4},
      {"\"72 pT\"", 25.4},   {"\"100 cm\"", 0},       {"\"mm\"", 0},          {"\"100m m\"", 0},
      {"\"100ｍｍ\"", 0},     {"\"100mmm\"", 0},       {"\"pt\"", 0},
  };
  // Accepted forms include a bare number, a number in quotes, spaces around the number and unit,
  // an exponent, and pt, where 72 pt is one inch, 25.4 mm; cm, a unit alone, a split or tripled
  // unit and full-width letters are refused.
  for (const auto& c : cases) {
    const QString source = QStringLiteral("tell application \"Plakato Layout Stand-in\"\r"
                                          "set d to make document\r"
                                          "set page width of document preferences of d to %1\r"
                                          "return page width of document preferences of d\r"
                                          "end tell")
                               .arg(QString::fromUtf8(c.value));
    const QString reply = run(source);
    // A refused value must give the -10006 set error.
    if (c.widthMm == 0) {
      EXPECT_TRUE(reply.startsWith(QStringLiteral("Execute error: -10006"))) << c.value << ": " << reply.toStdString();
    } else {
      // The reply must parse as a number and match within 1e-9, which leaves room for the
      // point-to-millimetre conversion.
      bool ok = false;
      EXPECT_NEAR(reply.toDouble(&ok), c.widthMm, 1e-9) << c.value << ": " << reply.toStdString();
      EXPECT_TRUE(ok) << c.value;
    }
  }
}

// A runner parses a script of a shape it met before (the same words and
// punctuation, other numbers and strings) from the tree it keeps; every
// script still answers exactly as when it runs alone.
TEST(ScriptReader, ScriptsOfOneShapeEachAnswerWithTheirOwnLiterals) {
  // Scripts that share a shape sit next to ones that differ in a single word, a value type or a
  // condition's outcome, so a kept tree must never carry one script's literals or variables into
  // another.
  const struct {
    const char* source;  // lines joined by "\n" in the literal; run with CR
  } scripts[] = {
      {"set a to 1\nset b to \"x\"\nreturn b & (a + 2)"},
      {"set a to 40\nset b to \"why\"\nreturn b & (a + 2)"},
      {"set a to 2.5\nset b to \"\"\nreturn b & (a + 2)"},          // a real: another shape
      {"set a to 9223372036854775807\nset b to \"z\"\nreturn b & (a + 2)"},
      {"set a to 1e3\nset b to \"line\\rend\"\nreturn b & (a + 2)"},
      {"set a to 7\nset b to \"q\\\"uote\"\nreturn b & (a + 2)"},
      {"tell application \"Plakato Layout Stand-in\"\nreturn name\nend tell"},
      {"tell application \"Another Application\"\nreturn name\nend tell"},
      {"tell application \"plakato layout stand-in\"\nreturn name\nend tell"},
      {"if 1 > 2 then\nset x to 1\nend if\nreturn x"},
      {"if 3 > 2 then\nset x to 1\nend if\nreturn x"},
      {"if 1 > 2 then\nset x to 1\nend if\nreturn x"},
      {"set a to 1\nset b to \"x\"\nreturn b & (a + )"},              // no tree: a compile error
      {"set a to 5\nset b to \"x\"\nreturn b & (a + 2)"},
      {"try\nreturn 1 / 0\non error m number n\nreturn n\nend try"},
      {"try\nreturn 1 / 2\non error m number n\nreturn n\nend try"},
  };
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  // This runner keeps its trees across the loop, while each run() call starts cold, so equal
  // replies show that reusing a tree changes nothing.
  StandInRunner warm(app, exporter);
  for (const auto& c : scripts) {
    QString source = QString::fromUtf8(c.source);
    source.replace(u'\n', u'\r');
    EXPECT_EQ(warm.run(source), run(source)) << c.source;
  }
  // The shape of the first script with new literals: "y" & (3 + 2) gives "y5".
  EXPECT_EQ(warm.run(QStringLiteral("set a to 3\rset b to \"y\"\rreturn b & (a + 2)")), "y5");
  // A real literal makes another shape, and 2.25 + 2 gives 4.25.
  EXPECT_EQ(warm.run(QStringLiteral("set a to 2.25\rset b to \"w\"\rreturn b & (a + 2)")), "w4.25");
  // The if shape is reused both ways: when its condition holds x is set, and when it fails x stays
  // undefined, so nothing set by an earlier run leaks in.
  EXPECT_EQ(warm.run(QStringLiteral("if 3 > 2 then\rset x to \"set\"\rend if\rreturn x")), "set");
  EXPECT_EQ(warm.run(QStringLiteral("if 2 > 3 then\rset x to \"set\"\rend if\rreturn x")),
            QStringLiteral("Execute error: -2753\nDetails: The variable x is not defined."));
}

TEST(ScriptReader, KeepsOneTreePerShapeWithinItsBounds) {
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  // A hundred scripts differing only in the number v is set to, each answering with its own number
  // doubled, for example 7 gives "n14".
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(runner.run(QStringLiteral("set v to %1\rreturn \"n\" & (v * 2)").arg(i)),
              QStringLiteral("n%1").arg(i * 2));
  }
  // All hundred are one shape, so only one tree is kept.
  EXPECT_EQ(runner.reader().treesKept(), 1u);
  // A string spanning lines moves the lines after it: another shape.
  EXPECT_EQ(runner.run(QStringLiteral("set v to 1\rreturn \"n\r\" & (v * 2)")), "n\r2");
  EXPECT_EQ(runner.reader().treesKept(), 2u);
  // Each of these scripts names a new variable and so is a new shape; over three times kMaxTrees
  // of them the count kept never exceeds kMaxTrees.
  for (size_t i = 0; i < 3 * script::ScriptReader::kMaxTrees; ++i) {
    // Each a shape of its own: another variable.
    EXPECT_EQ(runner.run(QStringLiteral("set shape%1 to %1\rreturn shape%1").arg(i)), QString::number(i));
    EXPECT_LE(runner.reader().treesKept(), script::ScriptReader::kMaxTrees);
  }
  // A long script is parsed but not kept.
  const QString longScript = QStringLiteral("set total to 0") +
                             QStringLiteral("\rset total to total + 1").repeated(5000) +
                             QStringLiteral("\rreturn total");
  // A script of 5002 lines still runs and gives 5000, but the kept count must not grow from it.
  const size_t before = runner.reader().treesKept();
  EXPECT_EQ(runner.run(longScript), "5000");
  EXPECT_LE(runner.reader().treesKept(), before);
}

}  // namespace
}  // namespace plakato::standin
