#pragma once
// The engines of the "ブックレット機能" tab and the plans they follow, which
// the booklet diagram draws from too (src/diagrams/bookletdiagram.h):
//  - saddle stitch (中綴じ) and perfect binding (無線綴じ): four pages a sheet,
//    two on each side, each side one printer spread of a facing-pages
//    document of N/2 spreads;
//  - fold binding (袋綴じ): two consecutive pages on each spread;
//  - page order (ページ順): one page of a facing-pages document per row.
// Each comes bound on the left (pages run left to right) and on the right.
// Every frame stops at the fold and reaches into the bleed on its other three
// sides; the page is moved inside it away from the fold by the gutter
// allowance (ノドあき).

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "engines/engine.h"
#include "engines/engineframe.h"
#include "engines/placementoptions.h"

namespace plakato {

EngineResult imposeSaddleStitchLeft(EngineContext& context);
EngineResult imposeSaddleStitchRight(EngineContext& context);
EngineResult imposePerfectBindingLeft(EngineContext& context);
EngineResult imposePerfectBindingRight(EngineContext& context);
EngineResult imposeFoldBindingLeft(EngineContext& context);
EngineResult imposeFoldBindingRight(EngineContext& context);
EngineResult imposePageOrderLeft(EngineContext& context);
EngineResult imposePageOrderRight(EngineContext& context);

// What every booklet engine reads of the job: the page size and bleed, the
// placement options, and the gutter allowance (read whatever the fit).
// readBookletSettings() is the one reading of the job's fields into them.
struct BookletSettings {
  PageGeometry page;
  PlacementOptions options;
  double gutter = 0;  // ノドあき, mm
};
BookletSettings readBookletSettings(const JobSettings& settings);
bool usableNumbers(const BookletSettings& settings);

// The two halves of a printer spread, and the page positions of a
// facing-pages document.
enum class PagePosition {
  LeftHalf,        // a left-hand page: x from −b to W, bleed on the left
  RightHalf,       // a right-hand page beside a left-hand one: W to 2W + b
  RightPageAlone,  // a right-hand page alone on its spread: 0 to W + b
};
// The frame of a page position: the page grown by the bleed on every side
// but the fold's.
FrameEdges bookletFrame(const PageGeometry& page, PagePosition position);
// How far the page is moved inside that frame: by half the bleed towards the
// fold (the frame has bleed on its outer side only), by the gutter away from
// it, and by the operator's horizontal offset.
double bookletShift(const BookletSettings& settings, PagePosition position);

// The order in which a booklet's pages lie on its spreads.
enum class BookletOrder {
  SaddleStitch,    // 中綴じ: nested four-page sheets, sheet 1 outermost
  PerfectBinding,  // 無線綴じ: consecutive four-page signatures
  FoldBinding,     // 袋綴じ: two consecutive pages on each spread
};

// What a booklet engine kind imposes: its spread order (none for ページ順,
// which places its rows on the pages of a facing-pages document in list
// order) and its binding. A kind of another tab gives no order, left.
struct BookletVariant {
  std::optional<BookletOrder> order;
  BindingSide binding = BindingSide::Left;
};
BookletVariant bookletVariant(EngineKind kind);

// The pages of the booklet a list of `rows` rows makes: the rows raised to a
// multiple of 4 (fold binding: of 2) with the blank pages the run adds.
std::int64_t bookletPages(BookletOrder order, std::int64_t rows);

// The length of the document a booklet run makes of `rows` list rows, the
// count its diagram shows: the spreads of a saddle-stitch, perfect-binding
// or fold-binding booklet (bookletPages() ÷ 2), the pages of a page-order
// document (one a row).
std::int64_t bookletDocumentLength(const BookletVariant& variant, std::int64_t rows);

// The 1-based list rows on the left and the right half of spread `spread`
// (from 1) of a booklet of `pages` pages (bookletPages()). Saddle stitch
// bound on the left: odd spreads (a sheet's outer side) P + 1 − s | s, even
// spreads s | P + 1 − s; perfect binding, with k = ⌊(s − 1) ÷ 2⌋ the
// signature: 4k + 4 | 4k + 1 and 4k + 2 | 4k + 3; fold binding 2s − 1 | 2s.
// Right binding puts the same two rows on every spread, halves exchanged.
// The formulas hold for any spread, also beyond the booklet.
struct SpreadRows {
  std::int64_t left = 0;
  std::int64_t right = 0;
  friend bool operator==(const SpreadRows&, const SpreadRows&) = default;
};
SpreadRows bookletSpreadRows(BookletOrder order, BindingSide binding, std::int64_t pages,
                             std::int64_t spread);

// Where row `index` (from 0) of a page-order document of `pages` pages lands:
// page 1 alone on the first spread (right of the spine when bound on the
// left, left of it when bound on the right), then pairs, so that with an
// even count bound on the right the last page stands alone.
PagePosition pageOrderPosition(BindingSide binding, std::int64_t index, std::int64_t pages);

// The blank rows that fill a list of `rows` rows up to bookletPages(): none
// when it holds the booklet's pages already.
QList<FileListRow> blankPadding(BookletOrder order, qsizetype rows);

// The plans. `rows` is the file list as the run uses it, already padded to
// bookletPages(). A row without a path (a blank page) makes no placement; it
// is still counted. Spread by spread, left half first, each half counting
// one progress step.
EnginePlan planBooklet(BookletOrder order, BindingSide binding, const BookletSettings& settings,
                       const QList<FileListRow>& rows);
EnginePlan planPageOrder(BindingSide binding, const BookletSettings& settings,
                         const QList<FileListRow>& rows);

// The blank-page questions, two lines each.
QString bookletPaddingQuestion();      // "ブックレットは4の倍数のページが必要です。" …
QString foldBindingPaddingQuestion();  // "折製本は2の倍数のページが必要です。" …
// The refusal of a setting that is not a plain number; it names the gutter
// allowance beside the fields of unusableNumberMessage().
QString bookletUnusableNumberMessage();

}  // namespace plakato
