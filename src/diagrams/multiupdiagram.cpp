#include "diagrams/multiupdiagram.h"

#include <algorithm>

#include "common/numbers.h"
#include "diagrams/diagramnumbers.h"
#include "engines/multiupsheets.h"

namespace plakato::diagrams {

namespace {

const QString kTooLarge = QStringLiteral("最大ドキュメントサイズを超えています。");

// The most pages of pitch mm (a page and the bleed between two) that make a
// document within the limit: n × pitch − between ≤ 5486.4.
std::int64_t mostWithinLimit(double pitch, double between) {
  std::int64_t n = std::max<std::int64_t>(0, floorToWhole(kLargestDocumentMm / pitch));
  while (n > 0 && double(n) * pitch - between > kLargestDocumentMm) --n;
  return n;
}

}  // namespace

MultiUpLayout multiUpLayoutOf(const JobSettings& settings, std::int64_t columns, std::int64_t rows) {
  MultiUpLayout layout;
  layout.rows = rows;
  layout.columns = columns;
  layout.order = settings.multiUpOrder;
  layout.twoSided = settings.multiUpSides != Sides::OneSided;
  layout.cutAndStack = settings.cutAndStack;
  return layout;
}

std::int64_t multiUpSideCount(const JobSettings& settings, std::int64_t columns, std::int64_t rows,
                              std::int64_t listRows) {
  if (settings.multiUpOrder == MultiUpOrder::Repeat) return std::max<std::int64_t>(1, listRows);
  const bool oneSided = settings.multiUpSides == Sides::OneSided;
  if (columns < 1 || rows < 1) return oneSided ? 1 : 2;
  // The engines' count for at least a side's worth of rows (two-sided, a
  // sheet's); without a flow pressed the cells count as a flow fills them.
  MultiUpLayout layout = multiUpLayoutOf(settings, columns, rows);
  layout.order = MultiUpOrder::Vertical;
  const std::int64_t sheetCells = saturatingProduct(saturatingProduct(columns, rows), oneSided ? 1 : 2);
  return multiUpSheetCount(layout, std::max(listRows, sheetCells));
}

MultiUpDiagram multiUpDiagram(const JobSettings& settings, std::int64_t listRows, SheetState& sheet) {
  MultiUpDiagram result;
  result.diagram.size = kLargePicture;
  const double width = readNumber(settings.pageWidthMm);
  const double height = readNumber(settings.pageHeightMm);
  // Each page keeps its own bleed on every side: twice the bleed between two.
  const double between = settings.bleedOn() ? 2 * readNumber(settings.bleedMm) : 0;
  std::int64_t columns = readInteger(settings.multiUpColumns);
  std::int64_t rows = readInteger(settings.multiUpRows);
  const bool drawable = isDrawableLength(width) && isDrawableLength(height) && std::isfinite(between) &&
                        columns >= 1 && rows >= 1;

  if (drawable) {
    const auto lower = [&](std::int64_t& count, double page, SettingField field, const QString& which) {
      const double pitch = page + between;
      if (!(pitch > 0) || double(count) * pitch - between <= kLargestDocumentMm) return;
      count = mostWithinLimit(pitch, between);
      result.corrections.push_back(Correction::write(field, QString::number(count)));
      result.corrections.push_back(Correction::message(kTooLarge + QLatin1Char('\n') + which));
    };
    lower(columns, width, SettingField::MultiUpColumns, QStringLiteral("横個数を変更します。"));
    lower(rows, height, SettingField::MultiUpRows, QStringLiteral("縦個数を変更します。"));
  }
  result.columns = std::max<std::int64_t>(0, columns);
  result.rows = std::max<std::int64_t>(0, rows);

  sheet.recount(multiUpSideCount(settings, result.columns, result.rows, listRows));
  sheet.pageNumberLabels.clear();

  const double docWidth = double(columns) * (width + between) - between;
  const double docHeight = double(rows) * (height + between) - between;
  if (!drawable || columns < 1 || rows < 1 || !(docWidth > 0) || !(docHeight > 0)) return result;
  result.sizeLabel = documentSizeLabel(docHeight, docWidth);

  const double s = std::min(290 / docWidth, 190 / docHeight);
  const double sheetWidth = docWidth * 4 * s;
  const double sheetHeight = docHeight * 4 * s;
  const double x0 = (kLargePicture.width() - sheetWidth) / 2;
  const double y0 = (kLargePicture.height() - sheetHeight) / 2;
  std::vector<DiagramItem>& items = result.diagram.items;
  items.push_back(DiagramItem::fill({x0, y0, sheetWidth, sheetHeight}, kSheet));
  items.push_back(DiagramItem::outline({x0, y0, sheetWidth, sheetHeight}, 8));
  // A grid of more cells than the picture has pixels is not drawn cell by
  // cell (nobody could tell them apart), nor numbered.
  if (columns > kLargePicture.width() || rows > kLargePicture.height()) return result;

  const std::vector<std::int64_t> slotRows =
      multiUpSlots(multiUpLayoutOf(settings, columns, rows), sheet.spread, sheet.totalSpread);
  QStringList& labels = sheet.pageNumberLabels;
  labels.reserve(qsizetype(slotRows.size()));
  for (const std::int64_t row : slotRows) labels << (row == kEmptySlot ? QString() : QString::number(row));

  const double cellWidth = width * 4 * s;
  const double cellHeight = height * 4 * s;
  const double gap = 4 * between * s;
  // The numbers are half as high as the cell is short, centred a little
  // left of the middle.
  const std::int64_t size = floorToWhole(std::min(cellWidth, cellHeight) / 2);
  qsizetype j = 0;
  for (std::int64_t i = 0; i < rows; ++i) {
    for (std::int64_t k = 0; k < columns; ++k, ++j) {
      const double x = x0 + double(k) * (cellWidth + gap);
      const double y = y0 + double(i) * (cellHeight + gap);
      items.push_back(DiagramItem::outline({x, y, cellWidth, cellHeight}, 4));
      const QString& label = labels[j];
      if (label.isEmpty() || size < 1) continue;
      const double f = double(size);
      const double digitsBeyondFirst = double(size * (label.size() - 1));
      items.push_back(DiagramItem::textAt(label, {x + cellWidth / 2 - f / 3 - digitsBeyondFirst / 3.3, y + cellHeight / 2 + f / 3}, f));
    }
  }
  return result;
}

}  // namespace plakato::diagrams
