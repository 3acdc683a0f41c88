/*
 * Implements the three 貼り込み engines: one row per single page, one row per two-page spread, and
 * contact sheets of R × C captioned cells. Each engine first builds a plan that reads every
 * setting and checks every number, and returns the plan's refusal if there is one. Only then does
 * it ask the layout for the document, place the rows one at a time and step progress after each.
 * For contact sheets, planContactSheet sizes the grid and contactSheetCells walks pages, grid rows
 * and columns to give each list row its image and caption frames.
 */
#include "engines/pasteengines.h"

#include <cmath>

#include "common/numbers.h"

namespace plakato {

namespace {

// Everything is read up front so that a number no script may receive stops
// the run before the document is made.
OneRowPerTargetPlan planOneRowPerTarget(const JobSettings& settings, bool spreads) {
  OneRowPerTargetPlan plan;
  plan.page = readPageGeometry(settings);
  plan.options = readPlacementOptions(settings, /*framed=*/false);
  plan.frame = spreads ? spreadFrame(plan.page) : singlePageFrame(plan.page);
  plan.binding = settings.spreadBinding.value_or(BindingSide::Right);
  // A single refusal covers the page, the options and the frame derived from them; a refused plan
  // still holds the values it read.
  if (!usableNumbers(plan.page, plan.options) || !usableNumbers(plan.frame)) plan.refusal = unusableNumberMessage();
  return plan;
}

// Single pages and spreads differ in the document call, the frame and whether
// the target is a page or a spread.
EngineResult imposeOneRowPerTarget(EngineContext& context, bool spreads) {
  const QList<FileListRow>& rows = context.job.rows;
  const qsizetype count = rows.size();
  const OneRowPerTargetPlan plan = planOneRowPerTarget(context.job.settings, spreads);
  if (!plan.refusal.isEmpty()) return EngineResult::refused(plan.refusal);

  // The document gets one page or spread per list row, blank rows included, so row i is placed on
  // target i + 1.
  const bool documentMade = spreads
                                ? context.layout.makeSpreadDocument(spreadDocument(count, plan.binding, plan.page))
                                : context.layout.makeSinglePageDocument(singlePageDocument(count, plan.page));
  // A failed document call ends the run with a default result rather than a refusal.
  if (!documentMade) return {};

  const PlaceOn placeOn = spreads ? PlaceOn::Spread : PlaceOn::Page;
  context.progress.begin(count);
  for (qsizetype i = 0; i < count; ++i) {
    const FileListRow& row = rows[i];
    // A blank row keeps its page or spread empty but counts like any other.
    if (!row.isBlank()) {
      // A failed placement stops the loop, leaving later rows unplaced and progress where it
      // stood.
      if (!context.layout.placePage(makePlacement(plan.options, i + 1, row, plan.frame, placeOn))) return {};
    }
    context.progress.step(i + 1);
  }
  return EngineResult::ran(true);
}

}  // namespace

FrameEdges singlePageFrame(const PageGeometry& page) {
  // Example: a 210 × 297 page with 3 mm bleed gives left −3, top −3, right 213, bottom 300.
  return {0 - page.bleed, 0 - page.bleed, page.width + page.bleed, page.height + page.bleed};
}

FrameEdges spreadFrame(const PageGeometry& page) {
  // Only the right edge differs from a single page: it spans two widths, so 210 wide with 3 mm
  // bleed gives 423.
  return {0 - page.bleed, 0 - page.bleed, 2 * page.width + page.bleed, page.height + page.bleed};
}

OneRowPerTargetPlan planSinglePages(const JobSettings& settings) { return planOneRowPerTarget(settings, false); }

OneRowPerTargetPlan planSpreads(const JobSettings& settings) { return planOneRowPerTarget(settings, true); }

EngineResult imposeSinglePages(EngineContext& context) { return imposeOneRowPerTarget(context, false); }

EngineResult imposeSpreads(EngineContext& context) { return imposeOneRowPerTarget(context, true); }

// ---------------------------------------------------------------------------
// Contact sheets

CaptionPosition captionPlace(std::optional<CaptionPosition> captionPosition) {
  return captionPosition.value_or(CaptionPosition::Below);
}

QString contactSheetCountMessage() {
  return QStringLiteral("コンタクトシートの縦と横の個数は、1以上の整数で指定してください。");
}

QString contactSheetFitMessage() {
  return QStringLiteral(
      "コンタクトシートのコマがページに収まりません。\n"
      "縦と横の個数、またはページサイズを見直してください。");
}

ContactSheetSettings readContactSheetSettings(const JobSettings& settings) {
  ContactSheetSettings s;
  s.rows = readNumber(settings.contactRows);
  s.columns = readNumber(settings.contactColumns);
  s.caption = captionPlace(settings.captionPosition);
  s.page = readPageGeometry(settings);
  s.options = readPlacementOptions(settings, settings.cellFrame);
  return s;
}

ContactSheetPlan planContactSheet(const ContactSheetSettings& settings, qsizetype rowCount) {
  ContactSheetPlan plan;
  ContactSheetGrid& g = plan.grid;
  g.rows = settings.rows;
  g.columns = settings.columns;
  if (!isWholeAtLeastOne(g.rows) || !isWholeAtLeastOne(g.columns)) {
    plan.refusal = contactSheetCountMessage();
    return plan;
  }
  // Both counts are checked as whole numbers of at least 1 before this division; an empty list
  // gives 0 pages, and 10 rows on a 3 × 4 grid give ⌈10 ÷ 12⌉ = 1.
  g.pages = std::int64_t(std::ceil(double(rowCount) / (g.columns * g.rows)));

  // A page size that no script may receive is not a page the cells can fit.
  const PageGeometry& page = settings.page;
  if (!usableNumbers({page.width, page.height})) {
    plan.refusal = unusableNumberMessage();
    return plan;
  }
  const double W = page.width;
  const double H = page.height;
  const double C = g.columns;
  const double R = g.rows;
  g.caption = settings.caption;
  g.band = g.caption == CaptionPosition::None ? 0 : 5;
  // Worked for a 210 × 297 page, C = 3, R = 4, with captions: w = ⌊(210 − 17 − 9) ÷ 3⌋ = 61 and h
  // = ⌊(297 − 17 − 12) ÷ 4⌋ − 5 = 62, so the caption band comes out of each image's height.
  g.cellWidth = std::floor((W - 17 - 3 * C) / C);
  g.imageHeight = std::floor((H - 17 - 3 * R) / R) - g.band;
  // The margins centre the grid on the page: with the numbers above, T = (297 − 4 × 70) ÷ 2 = 8.5
  // and L = (210 − 3 × 64) ÷ 2 = 9.
  g.topMargin = (H - R * (g.imageHeight + g.band + 3)) / 2;
  g.leftMargin = (W - C * (g.cellWidth + 3)) / 2;
  // Written as !(x >= 1) so that a NaN fails the test just as a value below 1 mm does.
  if (!(g.cellWidth >= 1) || !(g.imageHeight >= 1) || !std::isfinite(g.topMargin) ||
      !std::isfinite(g.leftMargin)) {
    plan.refusal = contactSheetFitMessage();
  }
  return plan;
}

namespace {

// The vertical edges of one grid row.
struct RowEdges {
  double imageTop = 0;
  double imageBottom = 0;
  double captionTop = 0;
  double captionBottom = 0;
};

RowEdges firstRow(const ContactSheetGrid& g) {
  const double T = g.topMargin;
  const double h = g.imageHeight;
  RowEdges e;
  switch (g.caption) {
    case CaptionPosition::Below:
      // Each cell sits 1.5 mm, half the 3 mm gutter, inside its slot; with T = 8.5 and h = 62 the
      // first image runs from 10 to 72 and its caption from 72 to 77.
      e.imageTop = T + 1.5;
      e.imageBottom = T + 1.5 + h;
      e.captionTop = e.imageBottom;
      e.captionBottom = T + 1.5 + h + 5;
      break;
    case CaptionPosition::Above:
      e.captionTop = T + 1.5;
      e.captionBottom = T + 6.5;
      e.imageTop = e.captionBottom;
      e.imageBottom = T + 6.5 + h;
      break;
    case CaptionPosition::None:
      e.imageTop = T + 1.5;
      e.imageBottom = T + 1.5 + h;
      break;
  }
  return e;
}

// Each row follows from the one above it by adding in this order, so that
// the edges come out as the sums a person checks by hand.
RowEdges nextRow(const ContactSheetGrid& g, const RowEdges& above) {
  const double h = g.imageHeight;
  const double b = g.band;
  RowEdges e;
  switch (g.caption) {
    case CaptionPosition::Below:
      // From the example's first row, the next image top is 10 + 5 + 3 + 62 = 80: the image and
      // band of the row above plus the 3 mm gutter.
      e.imageTop = above.imageTop + b + 3 + h;
      e.imageBottom = e.imageTop + h;
      e.captionTop = e.imageBottom;
      e.captionBottom = e.captionTop + b;
      break;
    case CaptionPosition::Above:
      // Above and None step from the previous image bottom and Below from the previous image top;
      // all three give the same pitch of h + band + 3.
      e.captionTop = above.imageBottom + 3;
      e.captionBottom = e.captionTop + b;
      e.imageTop = e.captionBottom;
      e.imageBottom = e.imageTop + h;
      break;
    case CaptionPosition::None:
      e.imageTop = above.imageBottom + 3;
      e.imageBottom = e.imageTop + h;
      break;
  }
  return e;
}

}  // namespace

QList<ContactSheetCell> contactSheetCells(const ContactSheetGrid& g, qsizetype rowCount) {
  QList<ContactSheetCell> cells;
  cells.reserve(rowCount);
  const double w = g.cellWidth;
  qsizetype next = 0;
  // The walk ends with the list: the cells after it stay empty.
  for (std::int64_t page = 1; page <= g.pages && next < rowCount; ++page) {
    RowEdges row = firstRow(g);
    for (double r = 1; r <= g.rows && next < rowCount; ++r) {
      double left = g.leftMargin + 1.5;
      double right = g.leftMargin + 1.5 + w;
      for (double c = 1; c <= g.columns && next < rowCount; ++c) {
        ContactSheetCell cell;
        cell.page = page;
        cell.listIndex = next;
        cell.image = {left, row.imageTop, right, row.imageBottom};
        if (g.caption != CaptionPosition::None) {
          cell.caption = FrameEdges{left, row.captionTop, right, row.captionBottom};
        }
        cells.append(cell);
        // Columns step by the cell width plus the 3 mm gutter, e.g. 10.5–71.5 and then 74.5–135.5
        // with L = 9 and w = 61.
        left = left + w + 3;
        right = right + w + 3;
        ++next;
      }
      row = nextRow(g, row);
    }
  }
  return cells;
}

QString contactSheetCaption(const FileListRow& row) {
  // This empty result is what skips the caption of a blank row in imposeContactSheet.
  if (row.isBlank()) return QString();
  return row.name + QLatin1Char('-') + row.page;
}

EngineResult imposeContactSheet(EngineContext& context) {
  const ContactSheetSettings settings = readContactSheetSettings(context.job.settings);
  const QList<FileListRow>& rows = context.job.rows;
  const qsizetype count = rows.size();

  // The counts and the cell size are checked before any script runs.
  const ContactSheetPlan plan = planContactSheet(settings, count);
  if (!plan.refusal.isEmpty()) return EngineResult::refused(plan.refusal);
  const ContactSheetGrid& grid = plan.grid;
  const QList<ContactSheetCell> cells = contactSheetCells(grid, count);
  // Every row needs its cell before the run may succeed.
  if (cells.size() != count) return EngineResult::refused(contactSheetFitMessage());

  const PageGeometry& page = settings.page;
  const PlacementOptions& options = settings.options;
  bool usable = usableNumbers(page, options);
  for (const ContactSheetCell& cell : cells) {
    // Every image frame, and any caption frame, must be finite too, since a script receives them.
    usable = usable && usableNumbers(cell.image) && (!cell.caption || usableNumbers(*cell.caption));
  }
  if (!usable) return EngineResult::refused(unusableNumberMessage());

  // The document has the plan's page count, so an empty list asks for 0 pages and places nothing.
  if (!context.layout.makeSinglePageDocument(singlePageDocument(grid.pages, page))) return {};

  context.progress.begin(count);
  for (const ContactSheetCell& cell : cells) {
    const FileListRow& row = rows[cell.listIndex];
    const QString caption = contactSheetCaption(row);
    // A blank row gets neither an image nor a caption, but it still counts one progress step.
    if (!row.isBlank()) {
      if (!context.layout.placePage(makePlacement(options, cell.page, row, cell.image, PlaceOn::Page))) return {};
    }
    if (cell.caption && !caption.isEmpty()) {
      CaptionRequest request;
      request.page = cell.page;
      request.frame = *cell.caption;
      request.text = caption;
      request.colour = QStringLiteral("Black");
      request.pointSize = 10;
      if (!context.layout.addCaption(request)) return {};
    }
    context.progress.step(cell.listIndex + 1);
  }
  return EngineResult::ran(true);
}

}  // namespace plakato
