#include "engines/bookletengines.h"

#include <functional>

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

std::int64_t bookletSlotRow(BookletOrder order, BindingSide binding, std::int64_t rows,
                            std::int64_t sheet, int slot) {
  // Right binding exchanges the halves of each spread: slots 1 and 2, 3 and 4.
  if (binding == BindingSide::Right) slot = slot % 2 == 1 ? slot + 1 : slot - 1;
  const std::int64_t i = sheet;
  if (order == BookletOrder::SaddleStitch) {
    switch (slot) {
      case 1: return rows - 2 * i + 2;
      case 2: return 2 * i - 1;
      case 3: return 2 * i;
      default: return rows - 2 * i + 1;
    }
  }
  switch (slot) {
    case 1: return 4 * i;
    case 2: return 4 * i - 3;
    case 3: return 4 * i - 2;
    default: return 4 * i - 1;
  }
}

QList<FileListRow> blankPadding(qsizetype rows, qsizetype multiple) {
  QList<FileListRow> blanks;
  const qsizetype rest = rows % multiple;
  if (rest == 0) return blanks;
  for (qsizetype k = rest; k < multiple; ++k) {
    blanks.append(FileListRow{QString(), kBlankPageName, QString(), QString()});
  }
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

// A plan over a spread document of n/2 spreads whose progress counts n
// frames, its frames still to come.
EnginePlan spreadPlan(std::int64_t n, BindingSide binding, const PageGeometry& page) {
  EnginePlan plan;
  plan.document = spreadDocument(n / 2, binding, page);
  plan.progressTotal = n;
  plan.frames.reserve(std::size_t(n));
  return plan;
}

}  // namespace

EnginePlan planBooklet(BookletOrder order, BindingSide binding, const BookletSettings& settings,
                       const QList<FileListRow>& rows) {
  const std::int64_t n = rows.size();
  EnginePlan plan = spreadPlan(n, binding, settings.page);
  for (std::int64_t sheet = 1; sheet <= n / 4; ++sheet) {
    for (int slot = 1; slot <= 4; ++slot) {
      const std::int64_t row = bookletSlotRow(order, binding, n, sheet, slot);
      const std::int64_t spread = 2 * sheet - (slot <= 2 ? 1 : 0);
      const PagePosition half = slot % 2 == 1 ? PagePosition::LeftHalf : PagePosition::RightHalf;
      plan.frames.push_back(plannedFrame(settings, spread, PlaceOn::Spread, rows[row - 1], half,
                                         (sheet - 1) * 4 + slot));
    }
  }
  return plan;
}

EnginePlan planFoldBinding(BindingSide binding, const BookletSettings& settings,
                           const QList<FileListRow>& rows) {
  const std::int64_t n = rows.size();
  EnginePlan plan = spreadPlan(n, binding, settings.page);
  for (std::int64_t i = 0; i < n / 2; ++i) {
    // The earlier row of the pair is the spread's first page: on the left
    // half when the pages run left to right, on the right half otherwise.
    const std::int64_t first = 2 * i;
    const std::int64_t left = binding == BindingSide::Left ? first : first + 1;
    const std::int64_t right = binding == BindingSide::Left ? first + 1 : first;
    plan.frames.push_back(
        plannedFrame(settings, i + 1, PlaceOn::Spread, rows[left], PagePosition::LeftHalf, 2 * i + 1));
    plan.frames.push_back(
        plannedFrame(settings, i + 1, PlaceOn::Spread, rows[right], PagePosition::RightHalf, 2 * i + 2));
  }
  return plan;
}

namespace {

// Where row i (from 0) of n lands in a facing-pages document: page 1 alone
// on the first spread (right of the spine when bound on the left, left of it
// when bound on the right), then pairs, so that with n even the last page
// stands alone.
PagePosition pageOrderPosition(BindingSide binding, std::int64_t i, std::int64_t n) {
  if (binding == BindingSide::Left) {
    if (i == 0) return PagePosition::RightPageAlone;
    return i % 2 == 1 ? PagePosition::LeftHalf : PagePosition::RightHalf;
  }
  if (i == n - 1) return n % 2 == 0 ? PagePosition::RightPageAlone : PagePosition::LeftHalf;
  return i % 2 == 1 ? PagePosition::RightHalf : PagePosition::LeftHalf;
}

}  // namespace

EnginePlan planPageOrder(BindingSide binding, const BookletSettings& settings,
                         const QList<FileListRow>& rows) {
  const std::int64_t n = rows.size();
  SinglePageDocumentRequest document = singlePageDocument(n, settings.page);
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

using Planner = std::function<EnginePlan(const BookletSettings&, const QList<FileListRow>&)>;

// The run every booklet engine shares: read and check the settings, fill the
// list up to a multiple of `multiple` with blank rows (after asking), then
// run the plan. The blank rows belong to the list whatever follows; declining
// them leaves the list and the layout application untouched.
EngineResult imposeBookletRun(EngineContext& context, qsizetype multiple, const QString& question,
                              const Planner& planner) {
  const BookletSettings settings = readBookletSettings(context.job.settings);
  const QList<FileListRow> padding = blankPadding(context.job.rows.size(), multiple);
  // A number no script may receive stops the run before the question, so
  // that the operator mends the field without the list having changed.
  bool usable = usableNumbers(settings);
  EnginePlan plan;
  if (usable) {
    plan = planner(settings, context.job.rows + padding);
    usable = usableNumbers(plan);
  }
  if (!usable) {
    dialogs().message(bookletUnusableNumberMessage(), DialogIcon::Caution);
    return {};
  }
  if (!padding.isEmpty()) {
    YesNoQuestion ask;
    ask.text = question;
    ask.icon = DialogIcon::Question;
    ask.yesIsDefault = true;
    if (!dialogs().askYesNo(ask)) return {};
  }
  return {runPlan(plan, context.layout, context.progress), padding};
}

EngineResult imposeFourPageBooklet(EngineContext& context, BookletOrder order, BindingSide binding) {
  return imposeBookletRun(context, 4, bookletPaddingQuestion(),
                          [order, binding](const BookletSettings& s, const QList<FileListRow>& rows) {
                            return planBooklet(order, binding, s, rows);
                          });
}

EngineResult imposeFoldBinding(EngineContext& context, BindingSide binding) {
  return imposeBookletRun(context, 2, foldBindingPaddingQuestion(),
                          [binding](const BookletSettings& s, const QList<FileListRow>& rows) {
                            return planFoldBinding(binding, s, rows);
                          });
}

EngineResult imposePageOrder(EngineContext& context, BindingSide binding) {
  // Any number of rows: never padded, never asked.
  return imposeBookletRun(context, 1, QString(),
                          [binding](const BookletSettings& s, const QList<FileListRow>& rows) {
                            return planPageOrder(binding, s, rows);
                          });
}

}  // namespace

EngineResult imposeSaddleStitchLeft(EngineContext& context) {
  return imposeFourPageBooklet(context, BookletOrder::SaddleStitch, BindingSide::Left);
}

EngineResult imposeSaddleStitchRight(EngineContext& context) {
  return imposeFourPageBooklet(context, BookletOrder::SaddleStitch, BindingSide::Right);
}

EngineResult imposePerfectBindingLeft(EngineContext& context) {
  return imposeFourPageBooklet(context, BookletOrder::PerfectBinding, BindingSide::Left);
}

EngineResult imposePerfectBindingRight(EngineContext& context) {
  return imposeFourPageBooklet(context, BookletOrder::PerfectBinding, BindingSide::Right);
}

EngineResult imposeFoldBindingLeft(EngineContext& context) {
  return imposeFoldBinding(context, BindingSide::Left);
}

EngineResult imposeFoldBindingRight(EngineContext& context) {
  return imposeFoldBinding(context, BindingSide::Right);
}

EngineResult imposePageOrderLeft(EngineContext& context) {
  return imposePageOrder(context, BindingSide::Left);
}

EngineResult imposePageOrderRight(EngineContext& context) {
  return imposePageOrder(context, BindingSide::Right);
}

}  // namespace plakato
