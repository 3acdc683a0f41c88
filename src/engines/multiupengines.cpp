/*
 * Runs the 多丁付 engines and plans their sheets. readMultiUpSettings reads the job's settings once.
 * planMultiUp checks them against the kind's variant and derives the sheet count, progress total
 * and document. multiUpSheetSlots then gives each sheet's filled slots with their frame edges.
 * imposeMultiUpRows drives these in that order, making the document before placing any slot.
 */
#include "engines/multiupengines.h"

#include "common/numbers.h"
#include "engines/multiupsheets.h"

namespace plakato {

namespace {

EngineResult imposeMultiUpRows(EngineContext& context, const MultiUpLayout& variant) {
  const QList<FileListRow>& rows = context.job.rows;
  // The whole plan is worked out before any script runs, so a refusal leaves the layout untouched.
  const MultiUpPlan plan = planMultiUp(readMultiUpSettings(context.job.settings), variant, rows.size());
  if (!plan.refusal.isEmpty()) return EngineResult::refused(plan.refusal);
  // A failed document script gives a default result: not imposed, no rows added, no refusal.
  if (!context.layout.makeSinglePageDocument(plan.document)) return {};

  context.progress.begin(plan.progressTotal);
  std::int64_t done = 0;
  for (std::int64_t sheet = 1; sheet <= plan.sheetCount; ++sheet) {
    for (const MultiUpSlot& slot : multiUpSheetSlots(plan, sheet)) {
      const FileListRow& row = rows[slot.listIndex];
      // A blank row leaves its slot empty but counts like any other.
      if (!row.isBlank() &&
          !context.layout.placePage(makePlacement(plan.options, sheet, row, slot.frame, PlaceOn::Page))) {
        return {};
      }
      // The count shown is the running number of slots walked so far, blank or not.
      context.progress.step(++done);
    }
  }
  return EngineResult::ran(true);
}

}  // namespace

MultiUpLayout multiUpVariant(EngineKind kind) {
  using K = EngineKind;
  using O = MultiUpOrder;
  auto variant = [](O order, bool twoSided, bool cutAndStack) {
    // The grid counts stay 0 here; planMultiUp replaces them with the job's counts.
    return MultiUpLayout{0, 0, order, twoSided, cutAndStack};
  };
  switch (kind) {
    case K::MultiUpVerticalOneSided: return variant(O::Vertical, false, false);
    case K::MultiUpVerticalTwoSided: return variant(O::Vertical, true, false);
    case K::MultiUpVerticalCutStackOneSided: return variant(O::Vertical, false, true);
    case K::MultiUpVerticalCutStackTwoSided: return variant(O::Vertical, true, true);
    case K::MultiUpHorizontalOneSided: return variant(O::Horizontal, false, false);
    case K::MultiUpHorizontalTwoSided: return variant(O::Horizontal, true, false);
    case K::MultiUpHorizontalCutStackOneSided: return variant(O::Horizontal, false, true);
    case K::MultiUpHorizontalCutStackTwoSided: return variant(O::Horizontal, true, true);
    case K::MultiUpRepeat: return variant(O::Repeat, false, false);
    default: return variant(O::None, false, false);
  }
}

EngineFunction multiUpEngine(EngineKind kind) {
  // The variant is worked out once, when the function is made, and captured by value.
  return [variant = multiUpVariant(kind)](EngineContext& context) { return imposeMultiUpRows(context, variant); };
}

QString multiUpCountMessage() {
  return QStringLiteral("多丁付の縦と横の個数は、1以上の整数で指定してください。");
}

QString multiUpSidesMessage() { return QStringLiteral("多丁付の片面か両面を選択してください。"); }

MultiUpSettings readMultiUpSettings(const JobSettings& settings) {
  MultiUpSettings s;
  // The counts are read twice: as numbers, so planMultiUp can refuse fractions or values below 1,
  // and as integers for the grid itself.
  s.rows = readNumber(settings.multiUpRows);
  s.columns = readNumber(settings.multiUpColumns);
  s.layout.rows = readInteger(settings.multiUpRows);
  s.layout.columns = readInteger(settings.multiUpColumns);
  s.sides = settings.multiUpSides;
  s.layout.order = settings.multiUpOrder;
  // With no side on this reads as two-sided. Such a job is refused unless its order is repeat,
  // whose sheet count ignores the side.
  s.layout.twoSided = settings.multiUpSides != Sides::OneSided;
  s.layout.cutAndStack = settings.cutAndStack;
  s.page = readPageGeometry(settings);
  s.options = readPlacementOptions(settings, /*framed=*/false);
  return s;
}

SheetSize multiUpSheetSize(const PageGeometry& page, double rows, double columns) {
  const double b = page.bleed;
  // Example: W 210, H 297, b 3 on a 2 × 3 grid gives width 3 × 216 − 6 = 642 and height 2 × 303 −
  // 6 = 600 mm.
  return {columns * (page.width + 2 * b) - 2 * b, rows * (page.height + 2 * b) - 2 * b};
}

MultiUpPlan planMultiUp(const MultiUpSettings& settings, const MultiUpLayout& variant,
                        std::int64_t listCount) {
  MultiUpPlan plan;
  // The side check comes first, so a flow job with no side gets the sides message even when its
  // counts are also bad.
  if (!settings.sides && variant.order != MultiUpOrder::Repeat) {
    plan.refusal = multiUpSidesMessage();
    return plan;
  }
  const double R = settings.rows;
  const double C = settings.columns;
  if (!isWholeAtLeastOne(R) || !isWholeAtLeastOne(C)) {
    plan.refusal = multiUpCountMessage();
    return plan;
  }
  plan.layout = variant;
  plan.layout.rows = settings.layout.rows;
  plan.layout.columns = settings.layout.columns;
  plan.listCount = listCount;
  plan.sheetCount = multiUpSheetCount(plan.layout, listCount);
  // Held at the largest count when N × R × C does not fit: no document holds
  // such a job, and its sheet is refused before any slot is walked.
  plan.progressTotal = variant.order == MultiUpOrder::Repeat
                           ? saturatingProduct(saturatingProduct(listCount, plan.layout.rows),
                                               plan.layout.columns)
                           : listCount;

  plan.page = settings.page;
  plan.options = settings.options;
  const double b = plan.page.bleed;
  const SheetSize sheet = multiUpSheetSize(plan.page, R, C);
  SinglePageDocumentRequest& document = plan.document;
  document.pages = plan.sheetCount;
  document.heightMm = sheet.height;
  document.widthMm = sheet.width;
  document.bleedMm = b;
  // The outermost frame edges lie b beyond the sheet.
  if (!usableNumbers(plan.page, plan.options) ||
      !usableNumbers({document.widthMm, document.heightMm, document.widthMm + b,
                      document.heightMm + b})) {
    // The plan is otherwise filled; callers test refusal before using any of it.
    plan.refusal = unusableNumberMessage();
  }
  return plan;
}

QList<MultiUpSlot> multiUpSheetSlots(const MultiUpPlan& plan, std::int64_t sheet) {
  const std::vector<std::int64_t> numbers = multiUpSlots(plan.layout, sheet, plan.sheetCount);
  const double W = plan.page.width;
  const double H = plan.page.height;
  const double b = plan.page.bleed;
  const std::int64_t columns = plan.layout.columns;
  QList<MultiUpSlot> taken;
  double top = 0 - b;
  double bottom = b + H;
  for (std::int64_t r = 1; r <= plan.layout.rows; ++r) {
    double left = 0 - b;
    double right = b + W;
    for (std::int64_t c = 1; c <= columns; ++c) {
      // Slot (r, c) is entry (r − 1) × columns + (c − 1); in a 2 × 3 grid, slot (2, 1) is entry 3.
      const std::int64_t number = numbers[std::size_t((r - 1) * columns + (c - 1))];
      // Numbers outside 1..N mark slots that stay empty and are left out.
      if (number >= 1 && number <= plan.listCount) {
        taken.append(MultiUpSlot{r, c, qsizetype(number - 1), FrameEdges{left, top, right, bottom}});
      }
      // Each left edge is the previous right edge. With W 210 and b 3, the left edges run −3, 213,
      // 429.
      left = right;
      right = right + W + 2 * b;
    }
    top = bottom;
    bottom = bottom + H + 2 * b;
  }
  return taken;
}

}  // namespace plakato
