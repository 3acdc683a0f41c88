#include "diagrams/pastediagrams.h"

#include <algorithm>

#include "common/numbers.h"
#include "diagrams/diagramnumbers.h"

namespace plakato::diagrams {

namespace {

constexpr double kNumberSize = 48;

// The most cells that fit into `usableMm` at `pitchMm` each, never below 0.
std::int64_t mostThatFit(double usableMm, double pitchMm) {
  return std::max<std::int64_t>(0, floorToWhole(usableMm / pitchMm));
}

// A count as the contact sheet takes it: lowered to `most` (the field's new
// text noted) when it is larger, else its whole part as typed.
std::int64_t fittedCount(const QString& text, std::int64_t most, SettingField field,
                         std::vector<Correction>& corrections) {
  if (readNumber(text) > double(most)) {
    corrections.push_back(Correction::write(field, QString::number(most)));
    return most;
  }
  return readInteger(text);
}

}  // namespace

Diagram singlePageDiagram() {
  Diagram d;
  d.base = QStringLiteral("tanpageZu");
  d.items = {DiagramItem::textAt(QStringLiteral("1"), {135, 70}, kNumberSize),
             DiagramItem::textAt(QStringLiteral("2"), {135, 160}, kNumberSize)};
  return d;
}

Diagram spreadDiagram(const JobSettings& settings) {
  const bool leftBinding = settings.spreadBinding == BindingSide::Left;
  const char* const labels[4] = {leftBinding ? "1" : "2", leftBinding ? "2" : "1", leftBinding ? "3" : "4",
                                 leftBinding ? "4" : "3"};
  const QPointF places[4] = {{102, 73}, {170, 73}, {102, 163}, {170, 163}};
  Diagram d;
  d.base = QStringLiteral("mihirakiZu");
  for (int i = 0; i < 4; ++i) d.items.push_back(DiagramItem::textAt(QString::fromLatin1(labels[i]), places[i], kNumberSize));
  return d;
}

ContactSheetDiagram contactSheetDiagram(const JobSettings& settings) {
  ContactSheetDiagram result;
  result.diagram.size = kLargePicture;
  const double width = readNumber(settings.pageWidthMm);
  const double height = readNumber(settings.pageHeightMm);
  const std::int64_t typedColumns = readInteger(settings.contactColumns);
  const std::int64_t typedRows = readInteger(settings.contactRows);
  if (!isDrawableLength(width) || !isDrawableLength(height) || typedColumns < 1 || typedRows < 1) {
    result.columns = std::max<std::int64_t>(0, typedColumns);
    result.rows = std::max<std::int64_t>(0, typedRows);
    return result;
  }

  // Captions below or above take a 5 mm band of every cell (with no row
  // chosen, none is drawn).
  const std::optional<CaptionPosition> caption = settings.captionPosition;
  const bool captions = caption == CaptionPosition::Below || caption == CaptionPosition::Above;
  const double captionMm = captions ? 5 : 0;

  const std::int64_t mostColumns = mostThatFit(width - 17, 23);
  const std::int64_t mostRows = mostThatFit(height - 17, 23 + captionMm);
  result.columns = fittedCount(settings.contactColumns, mostColumns, SettingField::ContactColumns, result.corrections);
  result.rows = fittedCount(settings.contactRows, mostRows, SettingField::ContactRows, result.corrections);
  // A grid of more cells than the picture has pixels shows nothing a person
  // could tell apart; it is not drawn cell by cell.
  const bool drawCells = result.columns <= kLargePicture.width() && result.rows <= kLargePicture.height();
  if (result.columns < 1 || result.rows < 1) return result;

  // One mm of the page is 4k pixels: the page fits 1160 × 760, centred.
  const double k = std::min(290 / width, 190 / height);
  const double pageWidth = 4 * k * width;
  const double pageHeight = 4 * k * height;
  const double x0 = (kLargePicture.width() - pageWidth) / 2;
  const double y0 = (kLargePicture.height() - pageHeight) / 2;
  std::vector<DiagramItem>& items = result.diagram.items;
  items.push_back(DiagramItem::fill({x0, y0, pageWidth, pageHeight}, kSheet));
  items.push_back(DiagramItem::outline({x0, y0, pageWidth, pageHeight}, 8));
  if (!drawCells) return result;

  const double captionTop = caption == CaptionPosition::Above ? 20 * k : 0;
  const double captionBand = captions ? 20 * k : 0;
  const double pitchX = (pageWidth - 68 * k) / double(result.columns);
  const double pitchY = (pageHeight - 68 * k) / double(result.rows);
  for (std::int64_t i = 0; i < result.rows; ++i) {
    for (std::int64_t j = 0; j < result.columns; ++j) {
      const QRectF box(x0 + 40 * k + double(j) * pitchX, y0 + 40 * k + captionTop + double(i) * pitchY,
                       pitchX - 12 * k, pitchY - 12 * k - captionBand);
      items.push_back(settings.cellFrame ? DiagramItem::outline(box, 4) : DiagramItem::fill(box, kGround));
      if (captions) {
        const double y = caption == CaptionPosition::Below ? box.top() + pitchY - 24 * k : box.top() - 20 * k;
        items.push_back(DiagramItem::stroke({box.left(), y, box.left() + pitchX - 24 * k, y}, 8, kGround));
      }
    }
  }
  return result;
}

std::int64_t contactSheetCount(std::int64_t listRows, std::int64_t columns, std::int64_t rows) {
  if (listRows < 1 || columns < 1 || rows < 1) return 0;
  return ceilDivide(listRows, saturatingProduct(columns, rows));
}

}  // namespace plakato::diagrams
