#include "diagrams/multiupdiagram.h"

#include <algorithm>
#include <functional>

#include "diagrams/diagramnumbers.h"
#include "engines/multiupsheets.h"

namespace plakato::diagrams {

namespace {

const QString kTooLarge = QStringLiteral("最大ドキュメントサイズを超えています。");

// A count of pages along one side of the sheet (columns, or rows), lowered
// when the sheet would be longer than the largest document: to the most whose
// sheet is not (sheetLength(n) ≤ 5486.4, n pages of pitch mm), with the
// field's new text and the message noted. A pitch of 0 or less is left as it
// is.
void keepWithinLargestSize(std::int64_t& count, double pitch, const std::function<double(std::int64_t)>& sheetLength,
                           SettingField field, const QString& which, std::vector<Correction>& corrections) {
  if (!(pitch > 0) || sheetLength(count) <= kLargestDocumentMm) return;
  count = std::max<std::int64_t>(0, floorToWhole(kLargestDocumentMm / pitch));
  while (count > 0 && sheetLength(count) > kLargestDocumentMm) --count;
  corrections.push_back(Correction::write(field, QString::number(count)));
  corrections.push_back(Correction::message(kTooLarge + QLatin1Char('\n') + which));
}

}  // namespace

std::int64_t multiUpSideCount(const MultiUpSettings& settings, std::int64_t columns, std::int64_t rows,
                              std::int64_t listRows) {
  if (settings.layout.order == MultiUpOrder::Repeat) return std::max<std::int64_t>(1, listRows);
  if (!settings.sides) return 1;  // refused: the ground alone
  // An empty list, or a grid without cells, keeps a sheet on show.
  if (columns < 1 || rows < 1 || listRows < 1) return settings.layout.twoSided ? 2 : 1;
  // The engines' count; without a flow pressed the cells count as a flow
  // fills them.
  MultiUpLayout layout = settings.layout;
  layout.rows = rows;
  layout.columns = columns;
  layout.order = MultiUpOrder::Vertical;
  return multiUpSheetCount(layout, listRows);
}

QString multiUpSizeLabel(const MultiUpSettings& settings, std::int64_t listRows) {
  const MultiUpPlan plan = planMultiUp(settings, settings.layout, listRows);
  const PageGeometry& page = settings.page;
  if (!plan.refusal.isEmpty() || !isDrawableLength(page.width) || !isDrawableLength(page.height) ||
      !(plan.document.widthMm > 0) || !(plan.document.heightMm > 0)) {
    return QString();
  }
  return documentSizeLabel(plan.document.heightMm, plan.document.widthMm);
}

MultiUpDiagram multiUpDiagram(const MultiUpSettings& settings, std::int64_t listRows, SheetState& sheet) {
  MultiUpDiagram result;
  result.diagram.size = kLargePicture;
  // The run's plan of this job: whether it refuses the job, its grid (no grid
  // when it refuses the counts) and its document.
  MultiUpSettings job = settings;
  MultiUpPlan plan = planMultiUp(job, job.layout, listRows);
  const PageGeometry& page = settings.page;
  const bool drawable = plan.refusal.isEmpty() && isDrawableLength(page.width) && isDrawableLength(page.height);

  if (drawable) {
    std::int64_t columns = plan.layout.columns;
    std::int64_t rows = plan.layout.rows;
    const auto sheetSize = [&page](std::int64_t r, std::int64_t c) {
      return multiUpSheetSize(page, double(r), double(c));
    };
    keepWithinLargestSize(columns, page.width + 2 * page.bleed, [&](std::int64_t n) { return sheetSize(1, n).width; },
                          SettingField::MultiUpColumns, QStringLiteral("横個数を変更します。"), result.corrections);
    keepWithinLargestSize(rows, page.height + 2 * page.bleed, [&](std::int64_t n) { return sheetSize(n, 1).height; },
                          SettingField::MultiUpRows, QStringLiteral("縦個数を変更します。"), result.corrections);
    if (!result.corrections.empty()) {
      // The lowered counts are the job's from now on: the plan of the run
      // that follows.
      job.columns = double(columns);
      job.rows = double(rows);
      job.layout.columns = columns;
      job.layout.rows = rows;
      plan = planMultiUp(job, job.layout, listRows);
    }
  }
  result.columns = plan.layout.columns;
  result.rows = plan.layout.rows;

  sheet.recount(multiUpSideCount(settings, result.columns, result.rows, listRows));
  sheet.pageNumberLabels.clear();

  const SheetSize document{plan.document.widthMm, plan.document.heightMm};
  if (!drawable || !plan.refusal.isEmpty() || !(document.width > 0) || !(document.height > 0)) return result;
  const std::int64_t columns = result.columns;
  const std::int64_t rows = result.rows;
  result.sizeLabel = documentSizeLabel(document.height, document.width);

  const double s = std::min(290 / document.width, 190 / document.height);
  const double sheetWidth = document.width * 4 * s;
  const double sheetHeight = document.height * 4 * s;
  const double x0 = (kLargePicture.width() - sheetWidth) / 2;
  const double y0 = (kLargePicture.height() - sheetHeight) / 2;
  std::vector<DiagramItem>& items = result.diagram.items;
  items.push_back(DiagramItem::fill({x0, y0, sheetWidth, sheetHeight}, kSheet));
  items.push_back(DiagramItem::outline({x0, y0, sheetWidth, sheetHeight}, 8));
  // A grid of more cells than the picture has pixels is not drawn cell by
  // cell (nobody could tell them apart), nor numbered.
  if (columns > kLargePicture.width() || rows > kLargePicture.height()) return result;

  const std::vector<std::int64_t> slotRows = multiUpSlots(plan.layout, sheet.spread, sheet.totalSpread);
  QStringList& labels = sheet.pageNumberLabels;
  labels.reserve(qsizetype(slotRows.size()));
  for (const std::int64_t row : slotRows) labels << (row == kEmptySlot ? QString() : QString::number(row));

  const double cellWidth = page.width * 4 * s;
  const double cellHeight = page.height * 4 * s;
  const double gap = 4 * (2 * page.bleed) * s;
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
