#pragma once
// The pages a run left out: a page of a source that could not be placed (a
// file changed or damaged since it was added, a page past what a file may
// cost, a picture that does not decode) leaves its frame empty, and the run
// goes on with every other page. The layout application notes each one with
// its reason, and the run's one message names them after its outcome.

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

namespace plakato {

struct LeftOutPage {
  QString file;    // the source's path
  int page = 1;    // its page, 1-based (1 for a picture or an EPS)
  QString reason;  // why, in Japanese, without the file's name
  friend bool operator==(const LeftOutPage&, const LeftOutPage&) = default;
};

// The pages left out so far, in the order they were noted, each page of a
// file once (its first reason stands): a page placed in several frames, or
// left out when it was placed and again when it was exported, is named once.
class LeftOutPages {
 public:
  void note(const LeftOutPage& page);
  void note(const QList<LeftOutPage>& pages);
  const QList<LeftOutPage>& pages() const { return pages_; }
  bool isEmpty() const { return pages_.isEmpty(); }
  // The pages noted, leaving none.
  QList<LeftOutPage> take();

 private:
  QList<LeftOutPage> pages_;
  QSet<std::pair<QString, int>> noted_;
};

// The pages as the run's message names them, after its outcome: a heading
// line, then one line a file and reason, "<name> の 3 ページ目：<reason>",
// consecutive pages of one file left out for one reason together
// ("<name> の 1〜40 ページ目：…"), at most kMostLeftOutLines lines and then
// how many pages more. Empty for no pages.
QString leftOutPagesText(const QList<LeftOutPage>& pages);
inline constexpr int kMostLeftOutLines = 20;

// The heading line of that text.
inline const QString kLeftOutHeading = QStringLiteral("次のページは配置できなかったため、枠を空けてあります：");

// message, then the pages' text on the lines after it; message alone when
// no page was left out.
QString withLeftOutPages(const QString& message, const QList<LeftOutPage>& pages);

}  // namespace plakato
