#include "diagrams/bookletdiagram.h"

#include "common/numbers.h"

namespace plakato::diagrams {

namespace {

QColor halfInk() {
  QColor colour = kInk;
  colour.setAlphaF(0.5);
  return colour;
}

std::int64_t bookletPages(std::int64_t listRows) {
  if (listRows < 4) return 4;
  return listRows + (4 - listRows % 4) % 4;
}

}  // namespace

std::int64_t bookletSpreadCount(std::int64_t listRows) { return bookletPages(listRows) / 2; }

SpreadNumbers bookletSpreadNumbers(std::optional<BookletKind> kind, std::optional<BindingSide> binding,
                                   std::int64_t pages, std::int64_t spread) {
  const std::int64_t s = spread;
  const bool odd = s % 2 != 0;
  const bool left = binding == BindingSide::Left;
  const std::int64_t k = (s - 1) / 2;  // the four-page signature holding the spread, from 0
  std::int64_t l = 0, r = 0;
  switch (kind.value_or(BookletKind::PageOrder)) {
    case BookletKind::SaddleStitch:
      // Odd spreads carry the outer pages, even ones the inner.
      l = (odd == left) ? pages + 1 - s : s;
      r = (odd == left) ? s : pages + 1 - s;
      break;
    case BookletKind::PerfectBinding:
      if (left) {
        l = odd ? 4 * k + 4 : 4 * k + 2;
        r = odd ? 4 * k + 1 : 4 * k + 3;
      } else {
        l = odd ? 4 * k + 1 : 4 * k + 3;
        r = odd ? 4 * k + 4 : 4 * k + 2;
      }
      break;
    case BookletKind::FoldBinding:
      l = left ? 2 * s - 1 : 2 * s;
      r = left ? 2 * s : 2 * s - 1;
      break;
    case BookletKind::PageOrder:
      return {};
  }
  return {QString::number(l), QString::number(r)};
}

Diagram bookletDiagram(const JobSettings& settings, std::int64_t listRows, std::int64_t spread) {
  // The gutter in whole mm, each mm one pixel away from the spine.
  const double g = double(readInteger(settings.gutterMm));
  const std::optional<BindingSide> binding = settings.bookletBinding;
  Diagram d;
  if (settings.bookletKind == BookletKind::PageOrder) {
    if (!binding) return d;
    const bool left = binding == BindingSide::Left;
    d.base = left ? QStringLiteral("pagejunLZu") : QStringLiteral("pagejunRZu");
    const double near = 105 - g, far = 170 + g;
    d.items = {DiagramItem::textAt(QStringLiteral("1"), {left ? far : near, 72}, 42),
               DiagramItem::textAt(QStringLiteral("2"), {left ? near : far, 165}, 42),
               DiagramItem::textAt(QStringLiteral("3"), {left ? far : near, 165}, 42)};
    if (g > 0) {
      // Beside the lone first page a half band, under it the full band of
      // the spread.
      const double band = g + 4;
      d.items.push_back(DiagramItem::fill({left ? 150 : 150 - band / 2, 15, band / 2, 80}, halfInk()));
      d.items.push_back(DiagramItem::fill({150 - band / 2, 105, band, 80}, halfInk()));
    }
    return d;
  }

  d.base = QStringLiteral("bookletZu");
  const SpreadNumbers numbers =
      bookletSpreadNumbers(settings.bookletKind, binding, 2 * bookletSpreadCount(listRows), spread);
  // Every digit beyond the first moves a number 12 pixels to the left.
  const auto shift = [](const QString& text) { return 12.0 * double(std::max<qsizetype>(0, text.size() - 1)); };
  d.items = {DiagramItem::textAt(numbers.left, {70 - g - shift(numbers.left), 120}, 48),
             DiagramItem::textAt(numbers.right, {200 + g - shift(numbers.right), 120}, 48)};
  if (g > 0) d.items.push_back(DiagramItem::fill({150 - (g + 4) / 2, 25, g + 4, 150}, halfInk()));
  return d;
}

}  // namespace plakato::diagrams
