#include "standin/export/exportpages.h"

#include "standin/document/model.h"

namespace plakato::standin {

std::optional<ExportLayout> exportLayoutForPreset(const QString& presetName) {
  if (presetName == kPresetHighQuality) return ExportLayout::PagesAtTrim;
  if (presetName == kPresetPress) return ExportLayout::PagesWithBleed;
  if (presetName == kPresetSpreads) return ExportLayout::SpreadsWithBleed;
  return std::nullopt;
}

SideBleeds pageBleeds(const Document& document, int spreadIndex, int indexInSpread) {
  const DocumentPreferences& p = document.preferences();
  SideBleeds bleeds{p.bleedInside, p.bleedTop, p.bleedOutside, p.bleedBottom};
  if (!p.facingPages) return bleeds;
  const Spread& spread = document.spreads().at(spreadIndex);
  bool spineOnLeft;
  if (spread.pages.size() >= 2) {
    // The spine runs between the pages: the leftmost page has it on its
    // right, every other page on its left.
    const QRectF page = document.pageRectInSpread(spreadIndex, indexInSpread);
    const QRectF whole = document.spreadRect(spreadIndex);
    spineOnLeft = page.left() > whole.left();
  } else {
    // A page alone: counted through the document, odd pages are right-hand
    // pages when binding left to right and left-hand pages otherwise.
    const int number = document.firstPageNumberOf(spreadIndex) + indexInSpread;
    const bool rightHand = (number % 2 == 1) == (p.binding == PageBinding::LeftToRight);
    spineOnLeft = rightHand;
  }
  if (spineOnLeft) {
    bleeds.left = p.bleedInside;
    bleeds.right = p.bleedOutside;
  } else {
    bleeds.left = p.bleedOutside;
    bleeds.right = p.bleedInside;
  }
  return bleeds;
}

namespace {

QRectF grown(const QRectF& rect, const SideBleeds& b) {
  return rect.adjusted(-b.left, -b.top, b.right, b.bottom);
}

}  // namespace

std::vector<ExportPage> exportPages(const Document& document, ExportLayout layout) {
  std::vector<ExportPage> pages;
  for (int s = 0; s < int(document.spreads().size()); ++s) {
    const Spread& spread = document.spreads().at(s);
    if (spread.pages.isEmpty()) continue;
    if (layout == ExportLayout::SpreadsWithBleed) {
      // The spread's outer edges take the bleeds of its leftmost and rightmost pages.
      int leftmost = 0, rightmost = 0;
      for (int i = 0; i < int(spread.pages.size()); ++i) {
        if (document.pageRectInSpread(s, i).left() < document.pageRectInSpread(s, leftmost).left()) leftmost = i;
        if (document.pageRectInSpread(s, i).right() > document.pageRectInSpread(s, rightmost).right()) rightmost = i;
      }
      SideBleeds b = pageBleeds(document, s, leftmost);
      b.right = pageBleeds(document, s, rightmost).right;
      const QRectF trim = document.spreadRect(s);
      pages.push_back({s, trim, grown(trim, b)});
      continue;
    }
    for (int i = 0; i < int(spread.pages.size()); ++i) {
      const QRectF trim = document.pageRectInSpread(s, i);
      const QRectF media = layout == ExportLayout::PagesWithBleed ? grown(trim, pageBleeds(document, s, i)) : trim;
      pages.push_back({s, trim, media});
    }
  }
  return pages;
}

}  // namespace plakato::standin
