#include "engines/twoupengines.h"

#include <cmath>

namespace plakato {

TwoUpSheet twoUpSheet(const PageGeometry& page, bool centreCut, double gap, double offsetX) {
  const double W = page.width;
  const double H = page.height;
  const double b = page.bleed;
  TwoUpSheet sheet;
  sheet.documentWidth = W * 2 + (centreCut ? 0.0 : gap + b * 2);
  sheet.left.top = sheet.right.top = 0 - b;
  sheet.left.bottom = sheet.right.bottom = H + b;
  sheet.left.left = 0 - b;
  if (centreCut) {
    sheet.left.right = W;
    sheet.right.left = W;
    sheet.right.right = W + sheet.right.left + b;
    sheet.leftShift = offsetX + b / 2;
    sheet.rightShift = offsetX - b / 2;
  } else {
    sheet.left.right = W + b;
    sheet.right.left = gap + W + b;
    sheet.right.right = W + sheet.right.left + b * 2;
    sheet.leftShift = offsetX;
    sheet.rightShift = offsetX;
  }
  return sheet;
}

HeadRotations headRotations(std::optional<HeadDirection> headDirection, bool twoSided, std::int64_t sheet) {
  // The front's pair for each row; the back's follows from it.
  static constexpr HeadRotations kFront[6] = {
      {0, 180}, {180, 0}, {90, 270}, {270, 90}, {270, 270}, {90, 90}};
  if (!headDirection) return {};
  const HeadRotations front = kFront[int(*headDirection)];
  if (!twoSided || sheet % 2 == 1) return front;
  auto turnedOver = [](double angle) { return std::fmod(360 - angle, 360.0); };
  return {turnedOver(front.right), turnedOver(front.left)};
}

TwoUpPair twoUpPairRows(std::int64_t index, std::int64_t sheetCount, bool twoSided) {
  const TwoUpPair firstLeft{index, sheetCount + index};
  if (twoSided && index % 2 == 0) return {firstLeft.right, firstLeft.left};
  return firstLeft;
}

TwoUpPair twoUpSheetRows(TwoUpKind kind, std::int64_t index, std::int64_t sheetCount, bool twoSided) {
  if (kind == TwoUpKind::SamePage) return {index, index};
  return twoUpPairRows(index, sheetCount, twoSided);
}

TwoUpKind twoUpKind(EngineKind kind) {
  return kind == EngineKind::TwoUpSamePage ? TwoUpKind::SamePage : TwoUpKind::DifferentPages;
}

bool usableNumbers(const TwoUpSettings& s) {
  const TwoUpSheet sheet = twoUpSheet(s.page, s.centreCut, s.gap, s.options.offsetX);
  return usableNumbers(s.page, s.options) &&
         usableNumbers({s.gap, sheet.documentWidth, sheet.leftShift, sheet.rightShift}) &&
         usableNumbers(sheet.left) && usableNumbers(sheet.right);
}

TwoUpSettings readTwoUpSettings(const JobSettings& settings) {
  TwoUpSettings s;
  s.page = readPageGeometry(settings);
  s.options = readPlacementOptions(settings, /*framed=*/false);
  s.centreCut = settings.centreCut;
  // The gap field is read only while the halves are not cut at the centre.
  s.gap = settings.centreCut ? 0.0 : readFieldNumber(settings.twoUpGapMm);
  s.headDirection = settings.headDirection;
  s.twoSided = settings.twoUpSides == Sides::TwoSided;
  return s;
}

namespace {

// The placement of row into one half of sheet `sheet`; each sheet is a
// spread of its own.
PlacementRequest halfPlacement(const TwoUpSettings& s, const TwoUpSheet& halves, std::int64_t sheet,
                               const FileListRow& row, bool leftHalf, const HeadRotations& rotations) {
  PlacementRequest placement =
      makePlacement(s.options, sheet, row, leftHalf ? halves.left : halves.right, PlaceOn::Spread);
  placement.offsetX = leftHalf ? halves.leftShift : halves.rightShift;
  placement.rotation = leftHalf ? rotations.left : rotations.right;
  return placement;
}

}  // namespace

TwoUpPlan planTwoUp(TwoUpKind kind, const TwoUpSettings& s, const QList<FileListRow>& rows) {
  TwoUpPlan plan;
  if (!usableNumbers(s)) {
    plan.refusal = unusableNumberMessage();
    return plan;
  }
  const TwoUpSheet halves = twoUpSheet(s.page, s.centreCut, s.gap, s.options.offsetX);
  const std::int64_t count = rows.size();
  // 2面付 pairs rows i and P + i of the list as the run finds it, never of a
  // count a diagram drew earlier.
  const std::int64_t sheets = twoUpSheetCount(count, kind, s.twoSided);
  SinglePageDocumentRequest document = singlePageDocument(sheets, s.page);
  document.widthMm = halves.documentWidth;
  plan.run.document = document;
  plan.run.progressTotal = 2 * sheets;
  plan.run.frames.reserve(std::size_t(2 * sheets));
  auto half = [&](std::int64_t sheet, std::int64_t rowIndex, bool leftHalf,
                  const HeadRotations& rotations) -> std::optional<PlacementRequest> {
    if (rowIndex >= count || rows[rowIndex].isBlank()) return std::nullopt;
    return halfPlacement(s, halves, sheet, rows[rowIndex], leftHalf, rotations);
  };
  for (std::int64_t i = 0; i < sheets; ++i) {
    const std::int64_t sheet = i + 1;
    const TwoUpPair pair = twoUpSheetRows(kind, i, sheets, s.twoSided);
    // 2丁付: a blank row keeps its sheet empty, counted once, and still
    // counts for the parity of the sheets after it.
    if (kind == TwoUpKind::SamePage && rows[i].isBlank()) {
      plan.run.frames.push_back({std::nullopt, 2 * i + 2});
      continue;
    }
    const HeadRotations rotations = headRotations(s.headDirection, s.twoSided, sheet);
    plan.run.frames.push_back({half(sheet, pair.left, true, rotations), 2 * i + 1});
    plan.run.frames.push_back({half(sheet, pair.right, false, rotations), 2 * i + 2});
  }
  return plan;
}

namespace {

// Runs the plan of one kind in the engine frame, or returns its refusal.
EngineResult imposeTwoUp(EngineContext& context, TwoUpKind kind) {
  const TwoUpPlan plan = planTwoUp(kind, readTwoUpSettings(context.job.settings), context.job.rows);
  if (!plan.refusal.isEmpty()) return EngineResult::refused(plan.refusal);
  return EngineResult::ran(runPlan(plan.run, context.layout, context.progress));
}

}  // namespace

EngineResult imposeTwoUpSamePage(EngineContext& context) { return imposeTwoUp(context, TwoUpKind::SamePage); }

EngineResult imposeTwoUpDifferentPages(EngineContext& context) {
  return imposeTwoUp(context, TwoUpKind::DifferentPages);
}

}  // namespace plakato
