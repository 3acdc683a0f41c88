/*
 * Tests the functions that build and check the output file name: the offered keyword items,
 * removal of a file's final extension, composition from the name parts, a first file's name and a
 * moment, replacement of characters that would leave the folder, and the usable-name and
 * refused-character checks. Most tests walk a table of cases through one function and compare the
 * result as UTF-8 text.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "run/outputname.h"

using namespace plakato;

namespace {

// 21:42:38 on 3 February 2023, local time.
QDateTime sampleMoment() { return QDateTime(QDate(2023, 2, 3), QTime(21, 42, 38)); }

// Slots are filled from index 0 in the given order, and every slot left over keeps "なし", so an
// empty list yields all "なし"; callers pass at most kNamePartCount texts.
std::array<QString, kNamePartCount> parts(std::initializer_list<const char*> given) {
  std::array<QString, kNamePartCount> result;
  result.fill(QStringLiteral("なし"));
  int i = 0;
  for (const char* p : given) result[size_t(i++)] = QString::fromUtf8(p);
  return result;
}

// Converting to std::string lets EXPECT_EQ compare against the UTF-8 literals and print a readable
// failure.
std::string show(const QString& s) { return s.toStdString(); }

}  // namespace

// The last item, "なし", is the same text that parts uses to fill unused slots.
TEST(NamePartItems, TenItemsInOfferedOrder) {
  const QStringList expected = {"先頭ファイル名", "年月日", "年", "月", "日",
                                "時分秒",         "時",     "分", "秒", "なし"};
  const auto& items = namePartItems();
  ASSERT_EQ(int(items.size()), expected.size());
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(items[size_t(i)], expected[i]) << i;
}

// Only the text from the last dot on is removed: "name." loses just its dot, ".hidden" becomes
// empty, and names without a dot, the empty one included, come back unchanged.
TEST(WithoutExtension, RemovesTheFinalExtensionOnly) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"report.pdf", "report"},
      {"report.final.pdf", "report.final"},
      {"a.b.c", "a.b"},
      {"cover.jpg", "cover"},
      {"photo.jpgs.jpg", "photo.jpgs"},  // not "photos.jpg"
      {"x.pdf.old.pdf", "x.pdf.old"},    // not "x.old.pdf"
      {"a.pdf.b.pdf", "a.pdf.b"},
      {"Photo.PDF.pdf", "Photo.PDF"},
      {"name.", "name"},
      {"a.b.", "a.b"},
      {".hidden", ""},
      {"noext", "noext"},
      {"白ページ", "白ページ"},
      {"表紙.indd", "表紙"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(withoutExtension(QString::fromUtf8(c.name))), c.expected) << c.name;
  }
}

// A part that equals a keyword as a whole gives its value, and any other text is copied as it
// stands. At 2023-02-03 21:42:38, "年月日" gives "20230203" and "時分秒" "214238"; the year is not
// padded, so year 987 gives "987". "先頭ファイル名" gives the first file's name without its extension, or
// the keyword itself when there is no file, and "なし" gives nothing.
TEST(ComposeOutputName, ComposesPartsByTheKeywordTable) {
  struct Case {
    std::array<QString, kNamePartCount> parts;
    std::optional<QString> firstFile;
    QDateTime at;
    const char* expected;
  };
  const QDateTime moment = sampleMoment();
  const QDateTime early(QDate(2024, 3, 5), QTime(9, 7, 3));
  const QDateTime newYear(QDate(2025, 1, 1), QTime(0, 0, 0));
  const Case cases[] = {
      // The initial parts with an empty list: the first part stands for itself.
      {parts({"先頭ファイル名", "年月日", "時分秒"}), std::nullopt, moment,
       "先頭ファイル名20230203214238"},
      {parts({"先頭ファイル名", "年月日", "時分秒"}), QStringLiteral("report.final.pdf"), moment,
       "report.final20230203214238"},
      {parts({"先頭ファイル名", "_", "年月日"}), QStringLiteral("report.pdf"), moment,
       "report_20230203"},
      // Every number but the year is two digits.
      {parts({"月", "日", "時", "分", "秒"}), std::nullopt, early, "0305090703"},
      {parts({"年月日", "-", "時分秒"}), std::nullopt, early, "20240305-090703"},
      {parts({"年", "月"}), std::nullopt, newYear, "202501"},
      {parts({"時分秒"}), std::nullopt, newYear, "000000"},
      {parts({"年"}), std::nullopt, QDateTime(QDate(987, 6, 7), QTime(1, 2, 3)), "987"},
      // Nothing at all.
      {parts({}), QStringLiteral("report.pdf"), moment, ""},
      {parts({"", "", "", "", "", "", "", "", "", ""}), QStringLiteral("report.pdf"), moment, ""},
      // Free text, blanks and repeats.
      {parts({" ", "-A-", "", "　"}), std::nullopt, moment, " -A-　"},
      {parts({"年", "年", "先頭ファイル名", "先頭ファイル名"}), QStringLiteral("a.pdf"), moment,
       "20232023aa"},
      // Only whole texts are keywords.
      {parts({"年月", " 年", "なし "}), std::nullopt, moment, "年月 年なし "},
      {parts({"先頭ファイル名"}), QStringLiteral("白ページ"), moment, "白ページ"},
      {parts({"先頭ファイル名"}), QStringLiteral(".hidden"), moment, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(composeOutputName(c.parts, c.firstFile, c.at)), c.expected)
        << "expected " << c.expected;
  }
}

// Path separators, the refused characters and control characters (tab, newline, CR, DEL) each
// become one "_", in typed parts and in the first file's name alike. For example,
// "../../etc/passwd" gives ".._.._etc_passwd": the dots stay and only the slashes change.
TEST(ComposeOutputName, NeverLeavesItsFolder) {
  struct Case {
    std::array<QString, kNamePartCount> parts;
    std::optional<QString> firstFile;
    const char* expected;
  };
  const Case cases[] = {
      {parts({"../../etc/passwd"}), std::nullopt, ".._.._etc_passwd"},
      {parts({"..\\..\\x"}), std::nullopt, ".._.._x"},
      {parts({"a:b*c?d\"e<f>g|h"}), std::nullopt, "a_b_c_d_e_f_g_h"},
      {parts({"tab\there", "line\nend", "\r", QString(QChar(0x7f)).toUtf8().constData()}),
       std::nullopt, "tab_hereline_end__"},
      // The first file's name comes from the file system and may hold what a
      // typed part may not.
      {parts({"先頭ファイル名"}), QStringLiteral("a:b|c.pdf"), "a_b_c"},
      {parts({"先頭ファイル名", "/"}), QStringLiteral("x.pdf"), "x_"},
      // Characters that are fine in names are kept.
      {parts({"見本 (改).v2", "-", "＃"}), std::nullopt, "見本 (改).v2-＃"},
  };
  for (const Case& c : cases) {
    const QString name = composeOutputName(c.parts, c.firstFile, sampleMoment());
    EXPECT_EQ(show(name), c.expected);
    // Checked apart from the expected text, so a surviving separator fails here in any case.
    EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')));
  }
}

// This overload takes the parts from settings.nameParts and the first file's name from the first
// row, so "first.pdf" gives "first" and 21:42 gives "21". With no rows, the keyword stands for
// itself.
TEST(ComposeOutputName, ReadsTheStoredPartsAndTheFirstRow) {
  OutputSettings settings;
  settings.nameParts = parts({"先頭ファイル名", "_", "時"});
  const QList<FileListRow> rows = {
      {QStringLiteral("1"), QStringLiteral("first.pdf"), QStringLiteral("1"), QStringLiteral("/d/first.pdf")},
      {QStringLiteral("2"), QStringLiteral("second.pdf"), QStringLiteral("1"), QStringLiteral("/d/second.pdf")}};
  EXPECT_EQ(show(composeOutputName(settings, rows, sampleMoment())), "first_21");
  EXPECT_EQ(show(composeOutputName(settings, {}, sampleMoment())), "先頭ファイル名_21");
}

// Each refused character and each code below 0x20 turns into exactly one "_", while dots, hyphens,
// underscores and Japanese text are kept.
TEST(MakeNameSafe, ReplacesEachUnsafeCharacterByAnUnderscore) {
  for (QChar c : kRefusedNameCharacters) {
    EXPECT_EQ(show(makeNameSafe(QStringLiteral("a") + c + QStringLiteral("b"))), "a_b") << int(c.unicode());
  }
  for (char16_t c = 0; c < 0x20; ++c) {
    EXPECT_EQ(makeNameSafe(QString(QChar(c))), QStringLiteral("_")) << int(c);
  }
  EXPECT_EQ(show(makeNameSafe(QStringLiteral("普通の名前-01_ok.x"))), "普通の名前-01_ok.x");
}

// Only "", "." and ".." are refused; "...", a leading dot and a lone blank are usable.
TEST(IsUsableOutputName, RefusesEmptyDotAndDotDot) {
  struct Case {
    const char* name;
    bool usable;
  };
  const Case cases[] = {{"", false},   {".", false},   {"..", false}, {"...", true},
                        {".a", true},  {"a", true},    {" ", true},   {"..a", true},
                        {"先頭", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(isUsableOutputName(QString::fromUtf8(c.name)), c.usable) << '"' << c.name << '"';
  }
  EXPECT_FALSE(unusableOutputNameMessage().isEmpty());
}

TEST(RefusedNameCharacter, MessageAndMembers) {
  EXPECT_EQ(show(refusedNameCharacterMessage(QStringLiteral(":"))), "ファイル名に : は使えません。");
  const QString refused = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : refused) EXPECT_TRUE(isRefusedNameCharacter(c)) << int(c.unicode());
  for (QChar c : QStringLiteral("-._ 　a年：／")) EXPECT_FALSE(isRefusedNameCharacter(c)) << int(c.unicode());
}
