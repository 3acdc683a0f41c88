#include "common/leftoutpages.h"

#include <QFileInfo>
#include <QStringList>

#include "common/numbers.h"

namespace plakato {

void LeftOutPages::note(const LeftOutPage& page) {
  if (noted_.contains({page.file, page.page})) return;
  noted_.insert({page.file, page.page});
  pages_.append(page);
}

void LeftOutPages::note(const QList<LeftOutPage>& pages) {
  for (const LeftOutPage& page : pages) note(page);
}

QList<LeftOutPage> LeftOutPages::take() {
  noted_.clear();
  return std::exchange(pages_, {});
}

QString leftOutPagesText(const QList<LeftOutPage>& pages) {
  if (pages.isEmpty()) return QString();
  // Runs of consecutive pages of one file with one reason, in the order
  // they were noted.
  struct Run {
    QString file;
    int first = 0, last = 0;
    QString reason;
  };
  QList<Run> runs;
  for (const LeftOutPage& page : pages) {
    if (!runs.isEmpty()) {
      Run& run = runs.last();
      if (run.file == page.file && run.reason == page.reason && run.last + 1 == page.page) {
        run.last = page.page;
        continue;
      }
    }
    runs.append(Run{page.file, page.page, page.page, page.reason});
  }
  QStringList lines{kLeftOutHeading};
  int named = 0;
  for (const Run& run : runs) {
    if (lines.size() > kMostLeftOutLines) break;
    const QString pageText = run.first == run.last
                                 ? groupedNumber(run.first)
                                 : QStringLiteral("%1〜%2").arg(groupedNumber(run.first), groupedNumber(run.last));
    lines << QStringLiteral("%1 の %2 ページ目：%3").arg(QFileInfo(run.file).fileName(), pageText, run.reason);
    named += run.last - run.first + 1;
  }
  if (named < pages.size()) lines << QStringLiteral("ほか %1 ページ").arg(groupedNumber(pages.size() - named));
  return lines.join(u'\n');
}

QString withLeftOutPages(const QString& message, const QList<LeftOutPage>& pages) {
  if (pages.isEmpty()) return message;
  return message + u'\n' + leftOutPagesText(pages);
}

}  // namespace plakato
