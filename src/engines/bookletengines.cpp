#include "engines/bookletengines.h"

#include "common/dialogs.h"

namespace plakato {

BookletSettings readBookletSettings(const JobSettings& settings) {
  BookletSettings s;
  s.page = readPageGeometry(settings);
  s.options = readPlacementOptions(settings, /*framed=*/false);
  s.gutter = readFieldNumber(settings.gutterMm);
  return s;
}

bool usableNumbers(const BookletSettings& settings) {
  return usableNumbers(settings.page, settings.options) && usableNumbers({settings.gutter});
}

FrameEdges bookletFrame(const PageGeometry& page, PagePosition position) {
  const double W = page.width;
  const double b = page.bleed;
  // 0 − b rather than −b, so that no bleed gives a top edge of 0, never −0.
  const double top = 0 - b;
  const double bottom = page.height + b;
  switch (position) {
    case PagePosition::LeftHalf: return {0 - b, top, W, bottom};
    case PagePosition::RightHalf: return {W, top, 2 * W + b, bottom};
    case PagePosition::RightPageAlone: return {0, top, W + b, bottom};
  }
  return {};
}

double bookletShift(const BookletSettings& settings, PagePosition position) {
  const double halfBleed = settings.page.bleed / 2;
  const double o = settings.options.offsetX;
  const double g = settings.gutter;
  if (position == PagePosition::LeftHalf) return (halfBleed + o) - g;
  return (o - halfBleed) + g;
}

BookletVariant bookletVariant(EngineKind kind) {
  using K = EngineKind;
  using O = BookletOrder;
  switch (kind) {
    case K::SaddleStitchLeft: return {O::SaddleStitch, BindingSide::Left};
    case K::SaddleStitchRight: return {O::SaddleStitch, BindingSide::Right};
    case K::PerfectBindingLeft: return {O::PerfectBinding, BindingSide::Left};
    case K::PerfectBindingRight: return {O::PerfectBinding, BindingSide::Right};
    case K::FoldBindingLeft: return {O::FoldBinding, BindingSide::Left};
    case K::FoldBindingRight: return {O::FoldBinding, BindingSide::Right};
    case K::PageOrderRight: return {std::nullopt, BindingSide::Right};
    default: return {std::nullopt, BindingSide::Left};
  }
}

namespace {

// The multiple a booklet's page count must be.
qsizetype pageMultiple(BookletOrder order) { return order == BookletOrder::FoldBinding ? 2 : 4; }

}  // namespace

std::int64_t bookletPages(BookletOrder order, std::int64_t rows) {
  const std::int64_t multiple = pageMultiple(order);
  return rows + (multiple - rows % multiple) % multiple;
}

std::int64_t bookletDocumentLength(const BookletVariant& variant, std::int64_t rows) {
  return variant.order ? bookletPages(*variant.order, rows) / 2 : rows;
}

SpreadRows bookletSpreadRows(BookletOrder order, BindingSide binding, std::int64_t pages,
                             std::int64_t spread) {
  const std::int64_t s = spread;
  const bool outer = s % 2 != 0;  // a sheet's outer side, or its first spread
  SpreadRows left;  // as bound on the left
  switch (order) {
    case BookletOrder::SaddleStitch:
      left = outer ? SpreadRows{pages + 1 - s, s} : SpreadRows{s, pages + 1 - s};
      break;
    case BookletOrder::PerfectBinding: {
      const std::int64_t k = (s - 1) / 2;  // the four-page signature
      left = outer ? SpreadRows{4 * k + 4, 4 * k + 1} : SpreadRows{4 * k + 2, 4 * k + 3};
      break;
    }
    case BookletOrder::FoldBinding:
      left = {2 * s - 1, 2 * s};
      break;
  }
  // Right binding exchanges the halves of each spread.
  return binding == BindingSide::Left ? left : SpreadRows{left.right, left.left};
}

QList<FileListRow> blankPadding(BookletOrder order, qsizetype rows) {
  const QList<FileListRow> blank{FileListRow{QString(), kBlankPageName, QString(), QString()}};
  QList<FileListRow> blanks;
  for (std::int64_t k = rows; k < bookletPages(order, rows); ++k) blanks += blank;
  return blanks;
}

namespace {

// One frame of a plan: the row placed into the frame of its position, or
// nothing for a blank row.
PlannedFrame plannedFrame(const BookletSettings& settings, std::int64_t target, PlaceOn placeOn,
                          const FileListRow& row, PagePosition position, std::int64_t count) {
  PlannedFrame frame;
  frame.count = count;
  if (row.isBlank()) return frame;
  PlacementRequest placement = makePlacement(settings.options, target, row,
                                             bookletFrame(settings.page, position), placeOn);
  placement.offsetX = bookletShift(settings, position);
  frame.placement = placement;
  return frame;
}

}  // namespace

EnginePlan planBooklet(BookletOrder order, BindingSide binding, const BookletSettings& settings,
                       const QList<FileListRow>& rows) {
  const std::int64_t n = rows.size();
  const std::int64_t spreads = bookletDocumentLength({order, binding}, n);
  EnginePlan plan;
  plan.document = spreadDocument(spreads, binding, settings.page);
  plan.progressTotal = n;
  plan.frames.reserve(std::size_t(n));
  for (std::int64_t spread = 1; spread <= spreads; ++spread) {
    const SpreadRows pair = bookletSpreadRows(order, binding, n, spread);
    plan.frames.push_back(plannedFrame(settings, spread, PlaceOn::Spread, rows[pair.left - 1],
                                       PagePosition::LeftHalf, 2 * spread - 1));
    plan.frames.push_back(plannedFrame(settings, spread, PlaceOn::Spread, rows[pair.right - 1],
                                       PagePosition::RightHalf, 2 * spread));
  }
  return plan;
}

PagePosition pageOrderPosition(BindingSide binding, std::int64_t index, std::int64_t pages) {
  const std::int64_t i = index;
  if (binding == BindingSide::Left) {
    if (i == 0) return PagePosition::RightPageAlone;
    return i % 2 == 1 ? PagePosition::LeftHalf : PagePosition::RightHalf;
  }
  if (i == pages - 1) return pages % 2 == 0 ? PagePosition::RightPageAlone : PagePosition::LeftHalf;
  return i % 2 == 1 ? PagePosition::RightHalf : PagePosition::LeftHalf;
}

EnginePlan planPageOrder(BindingSide binding, const BookletSettings& settings,
                         const QList<FileListRow>& rows) {
  const std::int64_t n = rows.size();
  SinglePageDocumentRequest document =
      singlePageDocument(n, settings.page);  // one page a row
  document.facingPages = true;
  document.binding = binding;
  EnginePlan plan;
  plan.document = document;
  plan.progressTotal = n;
  plan.frames.reserve(std::size_t(n));
  for (std::int64_t i = 0; i < n; ++i) {
    plan.frames.push_back(plannedFrame(settings, i + 1, PlaceOn::Page, rows[i],
                                       pageOrderPosition(binding, i, n), i + 1));
  }
  return plan;
}

QString bookletPaddingQuestion() {
  return QStringLiteral("ブックレットは4の倍数のページが必要です。\n白ページを追加しますか？");
}

QString foldBindingPaddingQuestion() {
  return QStringLiteral("折製本は2の倍数のページが必要です。\n白ページを追加しますか？");
}

QString bookletUnusableNumberMessage() {
  return QStringLiteral(
      "貼り込みに使えない数値があります。\n"
      "用紙サイズ、塗足し、拡大率、位置、ノドあきの値を見直してください。");
}

namespace {

// The run every booklet engine shares: read and check the settings, fill the
// list up to the booklet's page count with blank rows (after asking), then
// run the plan. The blank rows belong to the list whatever follows; declining
// them leaves the list and the layout application untouched. Page order
// takes any number of rows: it is never padded and never asks.
EngineResult imposeBooklet(EngineContext& context, EngineKind kind) {
  const BookletVariant variant = bookletVariant(kind);
  const BookletSettings settings = readBookletSettings(context.job.settings);
  const QList<FileListRow>& rows = context.job.rows;
  const QList<FileListRow> padding = variant.order ? blankPadding(*variant.order, rows.size()) : QList<FileListRow>();
  // A number no script may receive stops the run before the question, so
  // that the operator mends the field without the list having changed.
  if (!usableNumbers(settings)) return EngineResult::refused(bookletUnusableNumberMessage());
  const EnginePlan plan = variant.order ? planBooklet(*variant.order, variant.binding, settings, rows + padding)
                                        : planPageOrder(variant.binding, settings, rows);
  if (!usableNumbers(plan)) return EngineResult::refused(bookletUnusableNumberMessage());
  if (!padding.isEmpty()) {
    YesNoQuestion ask;
    ask.text = variant.order == BookletOrder::FoldBinding ? foldBindingPaddingQuestion() : bookletPaddingQuestion();
    ask.icon = DialogIcon::Question;
    ask.yesIsDefault = true;
    if (!dialogs().askYesNo(ask)) return {};
    // Agreed: the rows are the list's from now on, whatever the run does.
    context.addedRows += padding;
  }
  return EngineResult::ran(runPlan(plan, context.layout, context.progress));
}

}  // namespace

EngineResult imposeSaddleStitchLeft(EngineContext& context) {
  return imposeBooklet(context, EngineKind::SaddleStitchLeft);
}

EngineResult imposeSaddleStitchRight(EngineContext& context) {
  return imposeBooklet(context, EngineKind::SaddleStitchRight);
}

EngineResult imposePerfectBindingLeft(EngineContext& context) {
  return imposeBooklet(context, EngineKind::PerfectBindingLeft);
}

EngineResult imposePerfectBindingRight(EngineContext& context) {
  return imposeBooklet(context, EngineKind::PerfectBindingRight);
}

EngineResult imposeFoldBindingLeft(EngineContext& context) {
  return imposeBooklet(context, EngineKind::FoldBindingLeft);
}

EngineResult imposeFoldBindingRight(EngineContext& context) {
  return imposeBooklet(context, EngineKind::FoldBindingRight);
}

EngineResult imposePageOrderLeft(EngineContext& context) {
  return imposeBooklet(context, EngineKind::PageOrderLeft);
}

EngineResult imposePageOrderRight(EngineContext& context) {
  return imposeBooklet(context, EngineKind::PageOrderRight);
}

}  // namespace plakato
