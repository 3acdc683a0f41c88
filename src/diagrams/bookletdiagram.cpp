#include "diagrams/bookletdiagram.h"

namespace plakato::diagrams {

namespace {

QColor halfInk() {
  QColor colour = kInk;
  colour.setAlphaF(0.5);
  return colour;
}

}  // namespace

std::int64_t bookletSheetCount(const BookletVariant& variant, std::int64_t listRows) {
  if (variant.order && listRows < 1) return bookletDocumentLength(variant, 1);
  return bookletDocumentLength(variant, listRows);
}

Diagram bookletDiagram(BookletOrder order, BindingSide binding, const BookletSettings& settings,
                       std::int64_t listRows, std::int64_t spread) {
  if (!usableNumbers(settings)) return {};
  const double g = settings.gutter;
  const SpreadRows rows = bookletSpreadRows(order, binding, 2 * bookletSheetCount({order, binding}, listRows), spread);
  const QString left = QString::number(rows.left);
  const QString right = QString::number(rows.right);
  // Every digit beyond the first moves a number 12 pixels to the left.
  const auto shift = [](const QString& text) { return 12.0 * double(text.size() - 1); };
  Diagram d;
  d.base = QStringLiteral("bookletZu");
  d.items = {DiagramItem::textAt(left, {70 - g - shift(left), 120}, 48),
             DiagramItem::textAt(right, {200 + g - shift(right), 120}, 48)};
  if (g > 0) d.items.push_back(DiagramItem::fill({150 - (g + 4) / 2, 25, g + 4, 150}, halfInk()));
  return d;
}

Diagram pageOrderDiagram(BindingSide binding, const BookletSettings& settings) {
  Diagram d;
  if (!usableNumbers(settings)) return d;
  d.base = binding == BindingSide::Left ? QStringLiteral("pagejunLZu") : QStringLiteral("pagejunRZu");
  const double g = settings.gutter;
  // Where the plan puts a page of a document longer than the sketch: the
  // left half of its spread, or right of the spine.
  const auto onTheLeft = [binding](std::int64_t index) {
    return pageOrderPosition(binding, index, 4) == PagePosition::LeftHalf;
  };
  const double near = 105 - g, far = 170 + g;
  const double baselines[3] = {72, 165, 165};  // page 1 alone above, 2 and 3 below
  for (std::int64_t i = 0; i < 3; ++i) {
    d.items.push_back(DiagramItem::textAt(QString::number(i + 1), {onTheLeft(i) ? near : far, baselines[i]}, 42));
  }
  if (g > 0) {
    // Beside the lone first page a half band, under it the full band of the
    // spread.
    const double band = g + 4;
    d.items.push_back(DiagramItem::fill({onTheLeft(0) ? 150 - band / 2 : 150, 15, band / 2, 80}, halfInk()));
    d.items.push_back(DiagramItem::fill({150 - band / 2, 105, band, 80}, halfInk()));
  }
  return d;
}

}  // namespace plakato::diagrams
