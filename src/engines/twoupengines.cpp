#include "engines/twoupengines.h"

#include <cmath>

#include "common/dialogs.h"
#include "engines/twoupsheets.h"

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

namespace {

// The settings the two engines share, read and checked before any script.
struct TwoUpSettings {
  PageGeometry page;
  PlacementOptions options;
  TwoUpSheet sheet;
  std::optional<HeadDirection> headDirection;
  bool twoSided = false;
};

// False when a number the run reads may not reach a script.
bool readTwoUpSettings(const JobSettings& settings, TwoUpSettings* out) {
  out->page = readPageGeometry(settings);
  out->options = readPlacementOptions(settings, /*framed=*/false);
  // The gap field is read only while the halves are not cut at the centre.
  const double gap = settings.centreCut ? 0.0 : readFieldNumber(settings.twoUpGapMm);
  out->sheet = twoUpSheet(out->page, settings.centreCut, gap, out->options.offsetX);
  out->headDirection = settings.headDirection;
  out->twoSided = settings.twoUpSides == Sides::TwoSided;
  const TwoUpSheet& s = out->sheet;
  return usableNumbers(out->page, out->options) &&
         usableNumbers({gap, s.documentWidth, s.leftShift, s.rightShift}) && usableNumbers(s.left) &&
         usableNumbers(s.right);
}

SinglePageDocumentRequest twoUpDocument(std::int64_t sheets, const TwoUpSettings& s) {
  SinglePageDocumentRequest document = singlePageDocument(sheets, s.page);
  document.widthMm = s.sheet.documentWidth;
  return document;
}

// The placement of row into one half of sheet `sheet`; each sheet is a
// spread of its own.
PlacementRequest halfPlacement(const TwoUpSettings& s, std::int64_t sheet, const FileListRow& row,
                               bool leftHalf, const HeadRotations& rotations) {
  PlacementRequest placement = makePlacement(s.options, sheet, row, leftHalf ? s.sheet.left : s.sheet.right,
                                             PlaceOn::Spread);
  placement.offsetX = leftHalf ? s.sheet.leftShift : s.sheet.rightShift;
  placement.rotation = leftHalf ? rotations.left : rotations.right;
  return placement;
}

// Starts a plan: the settings read and checked, or the refusal.
bool startPlan(const JobSettings& settings, TwoUpPlan* plan, TwoUpSettings* s) {
  if (readTwoUpSettings(settings, s)) return true;
  plan->refusal = unusableNumberMessage();
  return false;
}

// Shows the refusal, or runs the plan in the engine frame.
bool runTwoUpPlan(EngineContext& context, const TwoUpPlan& plan) {
  if (!plan.refusal.isEmpty()) {
    dialogs().message(plan.refusal, DialogIcon::Caution);
    return false;
  }
  return runPlan(plan.run, context.layout, context.progress);
}

}  // namespace

TwoUpPlan planTwoUpSamePage(const Job& job) {
  TwoUpPlan plan;
  TwoUpSettings s;
  if (!startPlan(job.settings, &plan, &s)) return plan;
  const qsizetype count = job.rows.size();
  plan.run.document = twoUpDocument(count, s);
  plan.run.progressTotal = 2 * std::int64_t(count);
  plan.run.frames.reserve(std::size_t(2 * count));
  for (qsizetype i = 0; i < count; ++i) {
    const std::int64_t sheet = i + 1;
    const FileListRow& row = job.rows[i];
    // A blank row keeps its sheet empty, and still counts for the parity of
    // the sheets after it.
    if (row.isBlank()) {
      plan.run.frames.push_back({std::nullopt, 2 * std::int64_t(i) + 2});
      continue;
    }
    const HeadRotations rotations = headRotations(s.headDirection, s.twoSided, sheet);
    plan.run.frames.push_back({halfPlacement(s, sheet, row, true, rotations), 2 * std::int64_t(i) + 1});
    plan.run.frames.push_back({halfPlacement(s, sheet, row, false, rotations), 2 * std::int64_t(i) + 2});
  }
  return plan;
}

TwoUpPlan planTwoUpDifferentPages(const Job& job) {
  TwoUpPlan plan;
  TwoUpSettings s;
  if (!startPlan(job.settings, &plan, &s)) return plan;
  const std::int64_t count = job.rows.size();
  // The sheet count of the list as the run finds it, never a count a
  // diagram drew earlier: rows i and P + i must pair up for this list.
  const std::int64_t sheets = twoUpSheetCount(count, TwoUpKind::DifferentPages, s.twoSided);
  plan.run.document = twoUpDocument(sheets, s);
  plan.run.progressTotal = 2 * sheets;
  plan.run.frames.reserve(std::size_t(2 * sheets));
  auto half = [&](std::int64_t sheet, std::int64_t rowIndex, bool leftHalf,
                  const HeadRotations& rotations) -> std::optional<PlacementRequest> {
    if (rowIndex >= count || job.rows[rowIndex].isBlank()) return std::nullopt;
    return halfPlacement(s, sheet, job.rows[rowIndex], leftHalf, rotations);
  };
  for (std::int64_t i = 0; i < sheets; ++i) {
    const std::int64_t sheet = i + 1;
    const TwoUpPair rows = twoUpPairRows(i, sheets, s.twoSided);
    const HeadRotations rotations = headRotations(s.headDirection, s.twoSided, sheet);
    plan.run.frames.push_back({half(sheet, rows.left, true, rotations), 2 * i + 1});
    plan.run.frames.push_back({half(sheet, rows.right, false, rotations), 2 * i + 2});
  }
  return plan;
}

EngineResult imposeTwoUpSamePage(EngineContext& context) {
  return {runTwoUpPlan(context, planTwoUpSamePage(context.job)), {}};
}

EngineResult imposeTwoUpDifferentPages(EngineContext& context) {
  return {runTwoUpPlan(context, planTwoUpDifferentPages(context.job)), {}};
}

}  // namespace plakato
