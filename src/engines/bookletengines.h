#pragma once
// The engines of the "ブックレット機能" tab and the plans they follow:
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

// Saddle stitch: nested sheets, sheet 1 outermost. Perfect binding:
// consecutive four-page signatures.
enum class BookletOrder { SaddleStitch, PerfectBinding };

// The 1-based list row placed in slot `slot` (1 … 4) of sheet `sheet`
// (1 … N/4) of an N-row booklet, N a multiple of 4. Slots 1 and 2 are the
// left and right halves of printer spread 2·sheet − 1 (the sheet's outer
// side), slots 3 and 4 those of spread 2·sheet (its inner side). Right
// binding puts the same two rows on every spread, halves exchanged.
std::int64_t bookletSlotRow(BookletOrder order, BindingSide binding, std::int64_t rows,
                            std::int64_t sheet, int slot);

// The blank rows that fill a list of `rows` rows up to a multiple of
// `multiple`: none when it is one already.
QList<FileListRow> blankPadding(qsizetype rows, qsizetype multiple);

// The plans. `rows` is the file list as the run uses it, already padded:
// a multiple of 4 for the booklets, an even count for fold binding. A row
// without a path (a blank page) makes no placement; it is still counted.
EnginePlan planBooklet(BookletOrder order, BindingSide binding, const BookletSettings& settings,
                       const QList<FileListRow>& rows);
EnginePlan planFoldBinding(BindingSide binding, const BookletSettings& settings,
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
