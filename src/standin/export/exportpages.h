#pragma once
// Which PDF pages an export writes and what each page shows, in the spread's
// millimetres: one per document page or one per spread, cut at the trim or
// extended by the document bleed.

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "standin/document/model.h"

namespace plakato::standin {

enum class ExportLayout {
  PagesAtTrim,     // "[高品質印刷]"
  PagesWithBleed,  // "[プレス品質]"
  SpreadsWithBleed // "[見開き印刷]"
};

// The layout of a preset by its exact name; nothing for an unknown preset.
std::optional<ExportLayout> exportLayoutForPreset(const QString& presetName);

struct ExportPage {
  int spreadIndex = 0;
  QRectF trim;   // the page (or spread) itself, spread mm, y down
  QRectF media;  // what the PDF page shows: the trim, or the trim plus bleed
};

// Bleed of one page side by side. Top and bottom are the document's; for
// facing pages the inside bleed is on the spine side (towards the other page
// of the spread; for a page alone in its spread, the side its binding and
// page number put the spine on) and the outside bleed on the other side; for
// single pages inside is left and outside right.
struct SideBleeds {
  double left = 0, top = 0, right = 0, bottom = 0;
};
SideBleeds pageBleeds(const Document& document, int spreadIndex, int indexInSpread);

// The pages of the export in document order.
std::vector<ExportPage> exportPages(const Document& document, ExportLayout layout);

}  // namespace plakato::standin
