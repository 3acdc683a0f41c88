#pragma once
// The engines of the "多丁付" tab: a grid of rows × columns slots on every
// sheet, each slot one page of the page size with its own bleed, filled with
// the rows of the file list in the order of the chosen variant. All nine
// variants run one planner; what sets them apart is data: the order, the
// side and cut-and-stack (MultiUpLayout), which give the sheet count
// (multiupsheets.h) and the row of every slot (multiupslots.h).

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "engines/engine.h"
#include "engines/multiupslots.h"
#include "engines/placementoptions.h"

namespace plakato {

// The variant a multi-up engine kind imposes: its order, side and
// cut-and-stack, with grid counts of 0 (the planner reads them from the job).
// The order None for a kind of another tab.
MultiUpLayout multiUpVariant(EngineKind kind);

// The engine of one multi-up kind: planMultiUp over the job with the kind's
// variant, then the document and every slot's placement.
EngineFunction multiUpEngine(EngineKind kind);

// What the multi-up tab sets, read from the job by readMultiUpSettings(), the
// one reading of its fields for the engines and the diagram alike.
struct MultiUpSettings {
  // The grid counts as read (readNumber): a run takes only whole numbers of
  // at least 1.
  double rows = 0;
  double columns = 0;
  // The side chosen, 片面 or 両面; none when neither is on (a template can
  // leave both off).
  std::optional<Sides> sides;
  // The layout the tab's toggles set, with the counts' whole parts
  // (readInteger): the job's order, two-sided unless 片面 is on, 串刺し as
  // pressed. For every job that chooses a multi-up engine it is that
  // engine's variant.
  MultiUpLayout layout;
  PageGeometry page;           // the page of every slot, and the bleed
  PlacementOptions options;    // the same for every placement, no frame line
};
MultiUpSettings readMultiUpSettings(const JobSettings& settings);

// The sheet of rows × columns slots, each a page W × H with its bleed b on
// every side: R × (H + 2b) − 2b high and C × (W + 2b) − 2b wide. The slots
// touch, so neighbouring pages lie 2b apart and the outer slots' bleed is
// the document's bleed.
struct SheetSize {
  double width = 0;
  double height = 0;
};
SheetSize multiUpSheetSize(const PageGeometry& page, double rows, double columns);

// Everything a multi-up run decides before its first script.
struct MultiUpPlan {
  QString refusal;  // empty: the plan holds; else the message that refuses the run
  MultiUpLayout layout;        // the variant with the grid counts of the job
  PageGeometry page;           // the page of every slot, and the bleed
  PlacementOptions options;    // the same for every placement, no frame line
  std::int64_t listCount = 0;  // N, rows of the file list
  std::int64_t sheetCount = 0; // S, pages of the document
  // T, the slots that take a list row: N in every order but リピート, where
  // each sheet repeats its row in all R × C slots (N × R × C).
  std::int64_t progressTotal = 0;
  // S single pages of the sheet size (multiUpSheetSize()), the bleed b on
  // every side.
  SinglePageDocumentRequest document;
};

// The plan of a run over listCount rows. Refused, before any script:
//  - a job in any order but リピート with neither 片面 nor 両面 on
//    (multiUpSidesMessage()): no engine imposes it, and its sheet count
//    depends on the side;
//  - grid counts that are not whole numbers of at least 1
//    (multiUpCountMessage()): a count of 0 has no sheet count at all, and a
//    fractional one would drop rows while the run reports success;
//  - a page size, bleed, scale or offset the run reads that is not a usable
//    number, or a sheet whose size overflows (unusableNumberMessage()).
// A sheet larger than the page-layout application allows (5486.4 mm) is
// refused by the document script, and the run fails there.
MultiUpPlan planMultiUp(const MultiUpSettings& settings, const MultiUpLayout& variant,
                        std::int64_t listCount);

// One slot of a sheet that takes a row of the file list.
struct MultiUpSlot {
  std::int64_t row = 0;  // the slot's grid row, 1 = top
  std::int64_t column = 0;  // its grid column, 1 = left
  qsizetype listIndex = 0;  // 0-based row of the file list
  // The page and its bleed, in mm from the top-left corner of the sheet's
  // trim: x from −b + (c − 1)(W + 2b) to W + b + (c − 1)(W + 2b), and y
  // likewise. Each edge is the one before it plus W + 2b (H + 2b), added in
  // that order, so the edges are the sums a person adds up along the sheet.
  FrameEdges frame;
  friend bool operator==(const MultiUpSlot&, const MultiUpSlot&) = default;
};

// The slots of sheet (1-based) that take a list row, in slot order: grid
// rows from the top, slots from the left. A slot whose row number lies beyond
// the list stays empty and is left out; a blank row's slot is in the list
// (it counts in the progress, and nothing is placed there).
QList<MultiUpSlot> multiUpSheetSlots(const MultiUpPlan& plan, std::int64_t sheet);

// "多丁付の縦と横の個数は、1以上の整数で指定してください。"
QString multiUpCountMessage();
// "多丁付の片面か両面を選択してください。"
QString multiUpSidesMessage();

}  // namespace plakato
