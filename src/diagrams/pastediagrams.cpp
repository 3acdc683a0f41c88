#include "diagrams/pastediagrams.h"

#include <algorithm>

#include "diagrams/diagramnumbers.h"

namespace plakato::diagrams {

namespace {

constexpr double kNumberSize = 48;

// The most cells that fit into `usableMm` at `pitchMm` each, never below 0.
std::int64_t mostThatFit(double usableMm, double pitchMm) {
  return std::max<std::int64_t>(0, floorToWhole(usableMm / pitchMm));
}

// A count as the contact sheet takes it: lowered to `most` (the field's new
// text noted) when it is larger, else as the run reads it.
double fittedCount(double count, std::int64_t most, SettingField field, std::vector<Correction>& corrections) {
  if (count > double(most)) {
    corrections.push_back(Correction::write(field, QString::number(most)));
    return double(most);
  }
  return count;
}

}  // namespace

Diagram singlePageDiagram(const OneRowPerTargetPlan& plan) {
  if (!plan.refusal.isEmpty()) return {};
  Diagram d;
  d.base = QStringLiteral("tanpageZu");
  d.items = {DiagramItem::textAt(QStringLiteral("1"), {135, 70}, kNumberSize),
             DiagramItem::textAt(QStringLiteral("2"), {135, 160}, kNumberSize)};
  return d;
}

Diagram spreadDiagram(const OneRowPerTargetPlan& plan) {
  if (!plan.refusal.isEmpty()) return {};
  const bool leftBinding = plan.binding == BindingSide::Left;
  const char* const labels[4] = {leftBinding ? "1" : "2", leftBinding ? "2" : "1", leftBinding ? "3" : "4",
                                 leftBinding ? "4" : "3"};
  const QPointF places[4] = {{102, 73}, {170, 73}, {102, 163}, {170, 163}};
  Diagram d;
  d.base = QStringLiteral("mihirakiZu");
  for (int i = 0; i < 4; ++i) d.items.push_back(DiagramItem::textAt(QString::fromLatin1(labels[i]), places[i], kNumberSize));
  return d;
}

ContactSheetDiagram contactSheetDiagram(const ContactSheetSettings& settings, std::int64_t listRows) {
  ContactSheetDiagram result;
  result.diagram.size = kLargePicture;
  const double width = settings.page.width;
  const double height = settings.page.height;
  if (!isDrawableLength(width) || !isDrawableLength(height) || !(settings.columns >= 1) || !(settings.rows >= 1)) {
    return result;
  }

  // Every column needs 23 mm of the width less the margins, every row 23 mm
  // of the height (28 mm with captions, whose band takes 5 mm of the cell).
  const bool captions = settings.caption != CaptionPosition::None;
  ContactSheetSettings job = settings;
  job.columns = fittedCount(settings.columns, mostThatFit(width - 17, 23), SettingField::ContactColumns,
                            result.corrections);
  job.rows = fittedCount(settings.rows, mostThatFit(height - 17, captions ? 28 : 23), SettingField::ContactRows,
                         result.corrections);
  // The grid the run lays out with the counts as they now stand, or none
  // where it refuses them.
  const ContactSheetPlan plan = planContactSheet(job, listRows);
  if (!plan.refusal.isEmpty() || !usableNumbers(job.page, job.options)) return result;
  const ContactSheetGrid& grid = plan.grid;
  result.columns = std::int64_t(grid.columns);
  result.rows = std::int64_t(grid.rows);
  result.sheets = grid.pages;

  // One mm of the page is 4k pixels: the page fits 1160 × 760, centred.
  const double k = std::min(290 / width, 190 / height);
  const double x0 = (kLargePicture.width() - 4 * k * width) / 2;
  const double y0 = (kLargePicture.height() - 4 * k * height) / 2;
  const auto x = [&](double mm) { return x0 + 4 * k * mm; };
  const auto y = [&](double mm) { return y0 + 4 * k * mm; };
  std::vector<DiagramItem>& items = result.diagram.items;
  const QRectF page(x0, y0, 4 * k * width, 4 * k * height);
  items.push_back(DiagramItem::fill(page, kSheet));
  items.push_back(DiagramItem::outline(page, 8));
  // A grid of more cells than the picture has pixels shows nothing a person
  // could tell apart; it is not drawn cell by cell.
  if (result.columns > kLargePicture.width() || result.rows > kLargePicture.height()) return result;

  // The cells of a full page, where the run places its images and captions.
  ContactSheetGrid onePage = grid;
  onePage.pages = 1;
  for (const ContactSheetCell& cell : contactSheetCells(onePage, qsizetype(result.columns * result.rows))) {
    const FrameEdges& image = cell.image;
    const QRectF box(QPointF(x(image.left), y(image.top)), QPointF(x(image.right), y(image.bottom)));
    items.push_back(settings.options.stroke ? DiagramItem::outline(box, 4) : DiagramItem::fill(box, kGround));
    if (cell.caption) {
      // The caption's line, 3 mm shorter than the image: 2 mm under the
      // image, or along the top of a caption band above it.
      const double line = grid.caption == CaptionPosition::Above ? cell.caption->top : cell.caption->top + 2;
      items.push_back(DiagramItem::stroke({x(image.left), y(line), x(image.right - 3), y(line)}, 8, kGround));
    }
  }
  return result;
}

}  // namespace plakato::diagrams
