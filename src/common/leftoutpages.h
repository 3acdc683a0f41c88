#pragma once
// The pages a run left out: a page of a source that could not be placed (a
// file changed or damaged since it was added, a page past what a file may
// cost, a picture that does not decode) leaves its frame empty, and the run
// goes on with every other page. The layout application notes each one with
// its reason, and the run's one message names them after its outcome. So
// too a part of a placed page that was left out: text of a form field or
// a note that the export draws for it, in characters no font has or in a
// font that could not be embedded.

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

namespace plakato {

struct LeftOutPage {
  QString file;    // the source's path
  int page = 1;    // its page, 1-based (1 for a picture or an EPS)
  QString reason;  // why, in Japanese, without the file's name
  // Empty: the whole page is left out, its frame empty. Else what of the
  // placed page is left out, in Japanese ("フィールド「備考」"); the reason
  // then says which characters and why.
  QString part = {};
  friend bool operator==(const LeftOutPage&, const LeftOutPage&) = default;
};

// The pages left out so far, in the order they were noted, each page of a
// file once (its first reason stands): a page placed in several frames, or
// left out when it was placed and again when it was exported, is named once;
// so is each part of a page. A reason that begins by naming its own page
// ("3 ページ目：…", a reading refused for that page) is kept without it.
class LeftOutPages {
 public:
  void note(LeftOutPage page);
  void note(const QList<LeftOutPage>& pages);
  const QList<LeftOutPage>& pages() const { return pages_; }
  bool isEmpty() const { return pages_.isEmpty(); }
  // The pages noted, leaving none.
  QList<LeftOutPage> take();

 private:
  QList<LeftOutPage> pages_;
  QSet<std::pair<std::pair<QString, int>, QString>> noted_;
};

// The pages as the run's message names them, after its outcome: a heading
// line, then one line a file and reason, "<name> の 3 ページ目：<reason>",
// consecutive pages of one file left out for one reason together
// ("<name> の 1〜40 ページ目：…"), then how many pages more. The parts of
// pages left out follow under a heading of their own, by file and page:
// the page named once, "<name> の 3 ページ目：", and a line for each of its
// parts under it, "　<part>：<reason>", then how many parts more. The two
// lists take at most kMostLeftOutLines lines between them (the pages what
// the parts leave, half at least), so that the message box fits a screen
// 768 pixels high. Empty for none.
QString leftOutPagesText(const QList<LeftOutPage>& pages);
inline constexpr int kMostLeftOutLines = 12;

// The heading lines of that text.
inline const QString kLeftOutHeading = QStringLiteral("次のページは配置できなかったため、枠を空けてあります：");
inline const QString kLeftOutPartsHeading = QStringLiteral("次の文字は印字していません：");

// message, then the pages' text on the lines after it; message alone when
// no page was left out.
QString withLeftOutPages(const QString& message, const QList<LeftOutPage>& pages);

}  // namespace plakato
