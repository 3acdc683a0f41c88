#include "common/leftoutpages.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <utility>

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

// A file's page or pages as a line names them: "form.pdf の 3 ページ目".
QString namedPages(const QString& file, const QString& pages) {
  return QStringLiteral("%1 の %2 ページ目").arg(readableFileName(file), pages);
}

// Consecutive whole pages of one file left out for one reason.
struct Run {
  QString file;
  int first = 0, last = 0;
  QString reason;
};

// The whole pages left out as runs, in the order they were noted.
QList<Run> runsOf(const QList<LeftOutPage>& pages) {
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
  return runs;
}

// The heading, a line each run, at most `most` of them, then how many pages
// more.
QStringList wholePagesLines(const QList<Run>& runs, qsizetype pages, qsizetype most) {
  QStringList lines{kLeftOutHeading};
  qsizetype named = 0;
  for (const Run& run : runs) {
    if (lines.size() > most) break;
    const QString pageText = run.first == run.last
                                 ? groupedNumber(run.first)
                                 : QStringLiteral("%1〜%2").arg(groupedNumber(run.first), groupedNumber(run.last));
    lines << namedPages(run.file, pageText) + QStringLiteral("：") + run.reason;
    named += run.last - run.first + 1;
  }
  if (named < pages) lines << QStringLiteral("ほか %1 ページ").arg(groupedNumber(pages - named));
  return lines;
}

// The parts left out of one page.
struct PageParts {
  QString file;
  int page = 0;
  QList<const LeftOutPage*> parts;
};

// The parts left out by file and page, each page in the order it was first
// named, its parts in the order they were noted.
QList<PageParts> groupedParts(const QList<LeftOutPage>& parts) {
  QList<PageParts> pages;
  QHash<std::pair<QString, int>, qsizetype> at;
  for (const LeftOutPage& part : parts) {
    const auto key = std::make_pair(part.file, part.page);
    auto found = at.constFind(key);
    if (found == at.constEnd()) {
      found = at.insert(key, pages.size());
      pages.append(PageParts{part.file, part.page, {}});
    }
    pages[*found].parts.append(&part);
  }
  return pages;
}

// The lines the grouped parts take: one for each page and each part.
qsizetype linesOf(const QList<PageParts>& pages) {
  qsizetype lines = 0;
  for (const PageParts& page : pages) lines += 1 + page.parts.size();
  return lines;
}

// The heading, then each page, "<name> の 3 ページ目：", with a line for each
// of its parts under it, "　<part>：<reason>", at most `most` lines (a page
// named only with a part under it), then how many parts more.
QStringList partsLines(const QList<PageParts>& pages, qsizetype parts, qsizetype most) {
  QStringList lines{kLeftOutPartsHeading};
  qsizetype named = 0;
  for (const PageParts& page : pages) {
    if (lines.size() + 1 > most) break;
    lines << namedPages(page.file, groupedNumber(page.page)) + QStringLiteral("：");
    for (const LeftOutPage* part : page.parts) {
      if (lines.size() > most) break;
      lines << QStringLiteral("　%1：%2").arg(part->part, part->reason);
      ++named;
    }
  }
  if (named < parts) lines << QStringLiteral("ほか %1 件").arg(groupedNumber(parts - named));
  return lines;
}

}  // namespace

QString leftOutPagesText(const QList<LeftOutPage>& pages) {
  QList<LeftOutPage> whole, parts;
  for (const LeftOutPage& page : pages) (page.part.isEmpty() ? whole : parts).append(page);
  const QList<Run> runs = runsOf(whole);
  const QList<PageParts> grouped = groupedParts(parts);
  // The two lists share the lines: the pages take what the parts leave, and
  // half at least when both are long.
  const qsizetype pageLines =
      std::min(runs.size(), std::max<qsizetype>(kMostLeftOutLines / 2, kMostLeftOutLines - linesOf(grouped)));
  QStringList lines;
  if (!whole.isEmpty()) lines << wholePagesLines(runs, whole.size(), pageLines);
  if (!parts.isEmpty()) lines << partsLines(grouped, parts.size(), kMostLeftOutLines - pageLines);
  return lines.join(u'\n');
}

QString withLeftOutPages(const QString& message, const QList<LeftOutPage>& pages) {
  if (pages.isEmpty()) return message;
  return message + u'\n' + leftOutPagesText(pages);
}

}  // namespace plakato
