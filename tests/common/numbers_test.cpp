/*
 * Tests the number helpers: writing doubles and floats as short plain decimals, reading numbers
 * leniently from a leading prefix or strictly from the whole text, checking the plain forms, and
 * putting digits in groups of three. Each test loops over a table of cases and streams the input
 * on failure, so the failing case is named.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "common/numbers.h"

using namespace plakato;

// A double is written as the shortest decimal that reads back to it, never with an exponent: 1e21
// is written out in full, 1e-7 becomes 0.0000001, and -0.0 becomes "0". 0.1 + 0.2 needs 17 digits
// because it is not the double nearest 0.3.
TEST(FormatNumber, WritesTheShortestPlainDecimal) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},         {-0.0, "0"},        {210, "210"},          {-3, "-3"},
      {0.1, "0.1"},     {0.1 + 0.2, "0.30000000000000004"},        {297.5, "297.5"},
      {1e21, "1000000000000000000000"},     {1e-7, "0.0000001"},   {-2.25, "-2.25"},
      {5486.4, "5486.4"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

// Whatever text formatNumber gives for infinities and NaN, isPlainDecimal must refuse it, so such
// text never passes as a number.
TEST(FormatNumber, NonFiniteValuesAreNotPlainDecimals) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::nan("")}) {
    EXPECT_FALSE(isPlainDecimal(formatNumber(v))) << formatNumber(v).toStdString();
  }
}

// The float sum 0.1f + 0.2f rounds to the float nearest 0.3, so its shortest single-precision form
// is "0.3", unlike the double case above.
TEST(FormatSingle, UsesSinglePrecisionShortestForm) {
  EXPECT_EQ(formatSingle(0.1f + 0.2f), QStringLiteral("0.3"));
  EXPECT_EQ(formatSingle(-0.0f), QStringLiteral("0"));
  EXPECT_EQ(formatSingle(105.0f), QStringLiteral("105"));
}

// Leading spaces are skipped and the longest decimal prefix is read, with 0 when there is none.
// "1e" reads as 1 because an exponent without digits is dropped, and "3,5" stops at the comma.
TEST(ReadNumber, ReadsTheLeadingDecimalOrZero) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12},   {"12mm", 12},  {" 3.5", 3.5}, {".5", 0.5},   {"-7", -7},  {"+2", 2},
      {"abc", 0},   {"", 0},       {"1e3", 1000}, {"1e", 1},     {"5.", 5},   {"-", 0},
      {"3,5", 3},   {"1.2.3", 1.2},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(readNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Only whitespace may surround the number. Exponents, hex, unit suffixes, sums and two numbers all
// give nullopt.
TEST(ReadPlainNumber, ReadsADecimalNumberAndNothingElse) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"3", 3},          {"210", 210},     {"2.5", 2.5},      {"-1.5", -1.5},  {"+2", 2},
      {".5", 0.5},       {"5.", 5},        {" 3 ", 3},        {"\t297\n", 297}, {"007", 7},
      {"", std::nullopt},        {"   ", std::nullopt},      {"abc", std::nullopt},
      {"INF", std::nullopt},     {"-INF", std::nullopt},     {"NAN", std::nullopt},
      {"100+200", std::nullopt}, {"297*2", std::nullopt},    {"12mm", std::nullopt},
      {"1e3", std::nullopt},     {"3,5", std::nullopt},      {"1.2.3", std::nullopt},
      {"-", std::nullopt},       {".", std::nullopt},        {"3 4", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readPlainNumber(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  // A full-width digit is refused, while 400 nines overflow to infinity rather than failing.
  EXPECT_EQ(readPlainNumber(QStringLiteral("３")), std::nullopt);  // full-width digit
  EXPECT_EQ(readPlainNumber(QString(400, u'9')), std::numeric_limits<double>::infinity());
}

// Text that does not begin with a number, such as an error message, gives 0.
TEST(ReadInteger, TruncatesTowardZero) {
  EXPECT_EQ(readInteger(QStringLiteral("16")), 16);
  EXPECT_EQ(readInteger(QStringLiteral("2.9")), 2);
  EXPECT_EQ(readInteger(QStringLiteral("-2.9")), -2);
  EXPECT_EQ(readInteger(QStringLiteral("Execute error: -1728")), 0);
  EXPECT_EQ(readInteger(QStringLiteral("24 pages")), 24);
}

// Stricter than readPlainNumber: a point needs digits on both sides, so ".5" and "5." fail here. A
// plus sign or surrounding space also fails, and isPlainInteger refuses any point, even "1.0".
TEST(PlainNumbers, AcceptOnlyTheScriptForms) {
  for (const char* ok : {"0", "210", "-3", "0.5", "297.25", "-0.125"})
    EXPECT_TRUE(isPlainDecimal(QString::fromLatin1(ok))) << ok;
  for (const char* bad : {"", "-", ".5", "5.", "1e3", "+1", " 1", "1 ", "1,5", "INF", "1\"", "0x10"})
    EXPECT_FALSE(isPlainDecimal(QString::fromLatin1(bad))) << bad;
  EXPECT_TRUE(isPlainInteger(QStringLiteral("-12")));
  EXPECT_FALSE(isPlainInteger(QStringLiteral("1.0")));
  EXPECT_FALSE(isPlainInteger(QStringLiteral("")));
}

// Four digits stay whole (2048, 9999). From five digits on, commas go every three digits counted
// from the right.
TEST(GroupedDigits, PutsTheDigitsInThreesFromFiveDigitsOn) {
  const struct {
    const char* digits;
    const char* grouped;
  } cases[] = {{"", ""},
               {"7", "7"},
               {"999", "999"},
               {"1000", "1000"},
               {"2048", "2048"},
               {"9999", "9999"},
               {"10000", "10,000"},
               {"60000", "60,000"},
               {"131072", "131,072"},
               {"1048576", "1,048,576"},
               {"12345678901234567890123", "12,345,678,901,234,567,890,123"}};
  for (const auto& c : cases) {
    EXPECT_EQ(groupedDigits(QString::fromLatin1(c.digits)), QString::fromLatin1(c.grouped)) << c.digits;
  }
}

// The sign stays outside the groups. The qint64 minimum, whose magnitude no positive qint64 holds,
// is still written in full.
TEST(GroupedDigits, WholeNumbersWithTheirSign) {
  const struct {
    qint64 value;
    const char* grouped;
  } cases[] = {{0, "0"},
               {3, "3"},
               {-2048, "-2048"},
               {23000, "23,000"},
               {-60000, "-60,000"},
               {std::numeric_limits<qint64>::max(), "9,223,372,036,854,775,807"},
               {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(groupedNumber(c.value), QString::fromLatin1(c.grouped)) << c.value;
}

// Only the whole part is grouped, by the same five-digit rule, and the fraction is untouched.
// "12345abc", with five digits, comes back unchanged.
TEST(GroupedDigits, TheWholePartOfADecimal) {
  const struct {
    const char* number;
    const char* grouped;
  } cases[] = {{"600000.5", "600,000.5"}, {"-12345.125", "-12,345.125"}, {"1234.56789", "1234.56789"},
               {"500000", "500,000"},     {"1.6", "1.6"},                {"3.4e+38", "3.4e+38"},
               {"12345abc", "12345abc"},  {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(groupedDecimal(QString::fromLatin1(c.number)), QString::fromLatin1(c.grouped)) << c.number;
  }
}
