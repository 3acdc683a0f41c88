// The pages a run left out as its message names them: each page of a file
// once, consecutive pages of one file and reason together, the parts of
// pages left out by file and page, both lists within a number of lines
// between them and then how many more.

#include <gtest/gtest.h>

#include "common/leftoutpages.h"
#include "common/nativepaths.h"
#include "support/qtprinters.h"

namespace plakato {
namespace {

LeftOutPage page(const char* file, int number, const char* reason) {
  return LeftOutPage{QString::fromUtf8(file), number, QString::fromUtf8(reason)};
}

TEST(LeftOutPages, EachPageOfAFileIsNotedOnceWithItsFirstReason) {
  LeftOutPages pages;
  pages.note(page("/a/x.pdf", 2, "最初の理由"));
  pages.note(page("/a/x.pdf", 2, "後の理由"));
  pages.note(page("/b/x.pdf", 2, "別のファイル"));
  pages.note(QList<LeftOutPage>{page("/a/x.pdf", 1, "前のページ"), page("/a/x.pdf", 2, "また")});
  EXPECT_EQ(pages.pages(), QList<LeftOutPage>({page("/a/x.pdf", 2, "最初の理由"), page("/b/x.pdf", 2, "別のファイル"),
                                               page("/a/x.pdf", 1, "前のページ")}));
  EXPECT_EQ(pages.take().size(), 3);
  EXPECT_TRUE(pages.isEmpty());
  // Taken, a page may be noted again.
  pages.note(page("/a/x.pdf", 2, "次の実行"));
  EXPECT_EQ(pages.pages().size(), 1);
}

TEST(LeftOutPages, AReasonNamingItsOwnPageIsKeptWithoutIt) {
  LeftOutPages pages;
  pages.note(page("/a/x.pdf", 1, "1 ページ目：注釈が多すぎます"));
  pages.note(page("/a/x.pdf", 2, "1 ページ目：注釈が多すぎます"));  // another page named: kept
  pages.note(page("/a/x.pdf", 3, "13 ページ目：壊れています"));
  pages.note(page("/a/x.pdf", 12345, "12,345 ページ目：壊れています"));
  EXPECT_EQ(pages.pages(), QList<LeftOutPage>({page("/a/x.pdf", 1, "注釈が多すぎます"),
                                               page("/a/x.pdf", 2, "1 ページ目：注釈が多すぎます"),
                                               page("/a/x.pdf", 3, "13 ページ目：壊れています"),
                                               page("/a/x.pdf", 12345, "壊れています")}));
}

TEST(LeftOutPages, TheTextNamesTheFileThePageAndTheReason) {
  const struct {
    const char* name;
    QList<LeftOutPage> pages;
    QStringList lines;  // after the heading
  } cases[] = {
      {"one page", {page("/jobs/bomb.pdf", 1, "ページの内容が大きすぎます")}, {"bomb.pdf の 1 ページ目：ページの内容が大きすぎます"}},
      {"consecutive pages of one reason together",
       {page("/jobs/a.pdf", 3, "理由"), page("/jobs/a.pdf", 4, "理由"), page("/jobs/a.pdf", 5, "理由"),
        page("/jobs/a.pdf", 7, "理由"), page("/jobs/a.pdf", 8, "別の理由"), page("/jobs/b.pdf", 9, "別の理由")},
       {"a.pdf の 3〜5 ページ目：理由", "a.pdf の 7 ページ目：理由", "a.pdf の 8 ページ目：別の理由",
        "b.pdf の 9 ページ目：別の理由"}},
      // A file named in Shift_JIS bytes: named as a person reads it.
      {"a name that is not UTF-8",
       {LeftOutPage{decodeNativePath("/jobs/\x83\x65\x83\x58\x83\x67.pdf"), 2, QStringLiteral("理由")}},
       {"テスト.pdf の 2 ページ目：理由"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leftOutPagesText(c.pages), (QStringList{kLeftOutHeading} + c.lines).join(u'\n'));
  }
  EXPECT_EQ(leftOutPagesText({}), QString());
}

TEST(LeftOutPages, ManyAreCutShortWithHowManyMore) {
  QList<LeftOutPage> pages;
  // Every other page: no two together.
  for (int i = 1; i <= 60; ++i) pages << page("/jobs/a.pdf", 2 * i, "理由");
  const QStringList lines = leftOutPagesText(pages).split(u'\n');
  ASSERT_EQ(lines.size(), 1 + kMostLeftOutLines + 1);
  EXPECT_EQ(lines[kMostLeftOutLines], QStringLiteral("a.pdf の %1 ページ目：理由").arg(2 * kMostLeftOutLines));
  EXPECT_EQ(lines.last(), QStringLiteral("ほか %1 ページ").arg(60 - kMostLeftOutLines));
}

LeftOutPage part(const char* file, int number, const char* what, const char* reason) {
  LeftOutPage left = page(file, number, reason);
  left.part = QString::fromUtf8(what);
  return left;
}

// A part of a placed page left out (text of a field or a note) is named
// under a heading of its own, after the pages left out, by file and page:
// the page once, its parts under it in the order they were noted; each
// part of a page once.
TEST(LeftOutPages, PartsOfPagesAreNamedByPageAfterThePagesEachOnce) {
  LeftOutPages noted;
  noted.note(part("/jobs/form.pdf", 2, "フィールド「備考」", "U+10FFFD（どのフォントにもありません）"));
  noted.note(page("/jobs/form.pdf", 2, "そのページがありません"));
  noted.note(part("/jobs/other.pdf", 1, "フィールド「a」", "理由"));
  noted.note(part("/jobs/form.pdf", 2, "フィールド「備考」", "後の理由"));
  noted.note(part("/jobs/form.pdf", 2, "テキストボックス注釈「שלום」", "「שלום」（フォント DejaVuSans を埋め込めません）"));
  noted.note(part("/jobs/form.pdf", 3, "フィールド「備考」", "理由"));
  ASSERT_EQ(noted.pages().size(), 5);
  EXPECT_EQ(leftOutPagesText(noted.pages()),
            (QStringList{kLeftOutHeading, QStringLiteral("form.pdf の 2 ページ目：そのページがありません"),
                         kLeftOutPartsHeading, QStringLiteral("form.pdf の 2 ページ目："),
                         QStringLiteral("　フィールド「備考」：U+10FFFD（どのフォントにもありません）"),
                         QStringLiteral("　テキストボックス注釈「שלום」：「שלום」（フォント DejaVuSans を埋め込めません）"),
                         QStringLiteral("other.pdf の 1 ページ目："), QStringLiteral("　フィールド「a」：理由"),
                         QStringLiteral("form.pdf の 3 ページ目："), QStringLiteral("　フィールド「備考」：理由")})
                .join(u'\n'));
}

// The pages and the parts left out share kMostLeftOutLines lines, so that
// the message stays on a small screen whatever a run left out: the pages
// take what the parts leave, half at least; a page's parts are named under
// it, never the page alone at the end; what is beyond is counted.
TEST(LeftOutPages, BothListsShareTheLines) {
  // Pages no two of which run together, and parts of one page or a page
  // each.
  const auto pages = [](int count) {
    QList<LeftOutPage> left;
    for (int i = 1; i <= count; ++i) left << page("/jobs/a.pdf", 2 * i, "理由");
    return left;
  };
  const auto fields = [](int count, bool pageEach) {
    QList<LeftOutPage> left;
    for (int i = 1; i <= count; ++i) left << part("/jobs/form24.pdf", pageEach ? i : 1, "フィールド「f」", "理由");
    return left;
  };
  const int half = kMostLeftOutLines / 2;
  const struct {
    const char* name;
    QList<LeftOutPage> left;
    int pageLines;   // page lines named
    int partLines;   // lines of the parts' pages and parts named
    QString pagesMore, partsMore;  // the counts beyond; empty: none
    bool pageEach = false;         // the parts on a page each
  } cases[] = {
      {"a form of 24 fields", fields(24, false), 0, kMostLeftOutLines, {},
       QStringLiteral("ほか %1 件").arg(24 - (kMostLeftOutLines - 1))},
      {"fields of a page each", fields(24, true), 0, 2 * (kMostLeftOutLines / 2), {},
       QStringLiteral("ほか %1 件").arg(24 - kMostLeftOutLines / 2), true},
      {"fields that fit", fields(3, false), 0, 4, {}, {}},
      {"many pages and many fields", pages(30) + fields(24, false), half, kMostLeftOutLines - half,
       QStringLiteral("ほか %1 ページ").arg(30 - half), QStringLiteral("ほか %1 件").arg(24 - (kMostLeftOutLines - half - 1))},
      {"few pages, many fields", pages(2) + fields(24, false), 2, kMostLeftOutLines - 2, {},
       QStringLiteral("ほか %1 件").arg(24 - (kMostLeftOutLines - 3))},
      {"many pages, few fields", pages(30) + fields(2, false), kMostLeftOutLines - 3, 3,
       QStringLiteral("ほか %1 ページ").arg(30 - (kMostLeftOutLines - 3)), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList expected;
    if (c.pageLines > 0) {
      expected << kLeftOutHeading;
      for (int i = 1; i <= c.pageLines; ++i) expected << QStringLiteral("a.pdf の %1 ページ目：理由").arg(2 * i);
      if (!c.pagesMore.isEmpty()) expected << c.pagesMore;
    }
    expected << kLeftOutPartsHeading;
    for (int line = 0, number = 0; line < c.partLines; ++line) {
      if (line == 0 || (c.pageEach && line % 2 == 0)) {
        expected << QStringLiteral("form24.pdf の %1 ページ目：").arg(c.pageEach ? ++number : 1);
      } else {
        expected << QStringLiteral("　フィールド「f」：理由");
      }
    }
    if (!c.partsMore.isEmpty()) expected << c.partsMore;
    EXPECT_EQ(leftOutPagesText(c.left), expected.join(u'\n'));
  }
}

TEST(LeftOutPages, AMessageWithoutPagesLeftOutStaysAsItIs) {
  EXPECT_EQ(withLeftOutPages(QStringLiteral("PDFの書出しを完了しました。"), {}), QStringLiteral("PDFの書出しを完了しました。"));
  EXPECT_EQ(withLeftOutPages(QStringLiteral("PDFの書出しを完了しました。"), {page("/a.pdf", 1, "理由")}),
            QStringLiteral("PDFの書出しを完了しました。\n") + kLeftOutHeading + QStringLiteral("\na.pdf の 1 ページ目：理由"));
}

}  // namespace
}  // namespace plakato
