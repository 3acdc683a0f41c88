// The pages a run left out as its message names them: each page of a file
// once, consecutive pages of one file and reason together, at most twenty
// lines and then how many pages more.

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
  EXPECT_EQ(lines[kMostLeftOutLines], QStringLiteral("a.pdf の 40 ページ目：理由"));
  EXPECT_EQ(lines.last(), QStringLiteral("ほか 40 ページ"));
}

// A part of a placed page left out (text of a field or a note) is named
// under a heading of its own, after the pages left out, one line each: the
// file, the page, the part and the reason; each part of a page once.
TEST(LeftOutPages, PartsOfPagesAreNamedAfterThePagesEachOnce) {
  const auto part = [](const char* file, int number, const char* what, const char* reason) {
    LeftOutPage left = page(file, number, reason);
    left.part = QString::fromUtf8(what);
    return left;
  };
  LeftOutPages noted;
  noted.note(part("/jobs/form.pdf", 2, "フィールド「備考」", "「校正」（どのフォントにもありません：U+6821、U+6B63）"));
  noted.note(page("/jobs/form.pdf", 2, "そのページがありません"));
  noted.note(part("/jobs/form.pdf", 2, "フィールド「備考」", "後の理由"));
  noted.note(part("/jobs/form.pdf", 2, "テキストボックス注釈「שלום」", "「שלום」（フォント DejaVuSans を埋め込めません）"));
  ASSERT_EQ(noted.pages().size(), 3);
  EXPECT_EQ(leftOutPagesText(noted.pages()),
            (QStringList{kLeftOutHeading, QStringLiteral("form.pdf の 2 ページ目：そのページがありません"),
                         kLeftOutPartsHeading,
                         QStringLiteral("form.pdf の 2 ページ目、フィールド「備考」：「校正」（どのフォントにもありません：U+6821、U+6B63）"),
                         QStringLiteral("form.pdf の 2 ページ目、テキストボックス注釈「שלום」：「שלום」（フォント DejaVuSans を埋め込めません）")})
                .join(u'\n'));
  // Many: cut short with how many more.
  QList<LeftOutPage> parts;
  for (int i = 1; i <= 30; ++i) parts << part("/jobs/form.pdf", i, "フィールド「a」", "理由");
  const QStringList lines = leftOutPagesText(parts).split(u'\n');
  ASSERT_EQ(lines.size(), 1 + kMostLeftOutLines + 1);
  EXPECT_EQ(lines.first(), kLeftOutPartsHeading);
  EXPECT_EQ(lines.last(), QStringLiteral("ほか 10 件"));
}

TEST(LeftOutPages, AMessageWithoutPagesLeftOutStaysAsItIs) {
  EXPECT_EQ(withLeftOutPages(QStringLiteral("PDFの書出しを完了しました。"), {}), QStringLiteral("PDFの書出しを完了しました。"));
  EXPECT_EQ(withLeftOutPages(QStringLiteral("PDFの書出しを完了しました。"), {page("/a.pdf", 1, "理由")}),
            QStringLiteral("PDFの書出しを完了しました。\n") + kLeftOutHeading + QStringLiteral("\na.pdf の 1 ページ目：理由"));
}

}  // namespace
}  // namespace plakato
