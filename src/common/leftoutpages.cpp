#include "common/leftoutpages.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/nativepaths.h"
#include "common/numbers.h"

namespace plakato {

void LeftOutPages::note(LeftOutPage page) {
  // A reading refused for one of its pages names that page ("3 ページ目：…"),
  // which the page's line names already.
  static const QRegularExpression kPageNamed(QStringLiteral("^([\\d,]+) ページ目：(.+)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch named = kPageNamed.match(page.reason);
  if (named.hasMatch() && named.captured(1).remove(u',') == QString::number(page.page)) {
    page.reason = named.captured(2);
  }
  const auto key = std::make_pair(std::make_pair(page.file, page.page), page.part);
  if (noted_.contains(key)) return;
  noted_.insert(key);
  pages_.append(page);
}

void LeftOutPages::note(const QList<LeftOutPage>& pages) {
  for (const LeftOutPage& page : pages) note(page);
}

QList<LeftOutPage> LeftOutPages::take() {
  noted_.clear();
  return std::exchange(pages_, {});
}

namespace {

// The whole pages left out: runs of consecutive pages of one file with one
// reason, in the order they were noted.
QStringList wholePagesLines(const QList<LeftOutPage>& pages) {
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
    lines << QStringLiteral("%1 の %2 ページ目：%3").arg(readableFileName(run.file), pageText, run.reason);
    named += run.last - run.first + 1;
  }
  if (named < pages.size()) lines << QStringLiteral("ほか %1 ページ").arg(groupedNumber(pages.size() - named));
  return lines;
}

// The parts of pages left out, one line each.
QStringList partsLines(const QList<LeftOutPage>& parts) {
  QStringList lines{kLeftOutPartsHeading};
  for (const LeftOutPage& part : parts) {
    if (lines.size() > kMostLeftOutLines) break;
    lines << QStringLiteral("%1 の %2 ページ目、%3：%4")
                 .arg(readableFileName(part.file), groupedNumber(part.page), part.part, part.reason);
  }
  if (lines.size() - 1 < parts.size()) lines << QStringLiteral("ほか %1 件").arg(groupedNumber(parts.size() - (lines.size() - 1)));
  return lines;
}

}  // namespace

QString leftOutPagesText(const QList<LeftOutPage>& pages) {
  QList<LeftOutPage> whole, parts;
  for (const LeftOutPage& page : pages) (page.part.isEmpty() ? whole : parts).append(page);
  QStringList lines;
  if (!whole.isEmpty()) lines << wholePagesLines(whole);
  if (!parts.isEmpty()) lines << partsLines(parts);
  return lines.join(u'\n');
}

QString withLeftOutPages(const QString& message, const QList<LeftOutPage>& pages) {
  if (pages.isEmpty()) return message;
  return message + u'\n' + leftOutPagesText(pages);
}

}  // namespace plakato
