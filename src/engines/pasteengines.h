#pragma once
// The engines of the "貼り込み" tab: single pages, two-page spreads and
// contact sheets, and the plans they follow.

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "engines/engine.h"
#include "engines/placementoptions.h"

namespace plakato {

// One document page per list row; each row fills its page and the bleed.
EngineResult imposeSinglePages(EngineContext& context);
// One two-page spread per list row; each row fills both pages and the bleed.
EngineResult imposeSpreads(EngineContext& context);
// Pages of R × C cells, filled with the list rows in order, with captions.
EngineResult imposeContactSheet(EngineContext& context);

// The frame of a single-page row: the page grown by the bleed on every side.
FrameEdges singlePageFrame(const PageGeometry& page);
// The frame of a spread row: both pages grown by the bleed on every side.
FrameEdges spreadFrame(const PageGeometry& page);

// What a single-page or spread run decides before its first script, which
// the diagrams of the two draw from too: the page, the placement options and
// the one frame every row gets, and for spreads the binding (the popup's
// row 0 is 左綴じ; any other row, and none chosen, binds on the right).
// Refused (unusableNumberMessage()) when a page size, bleed, scale or offset
// is not a number a script may receive.
struct OneRowPerTargetPlan {
  QString refusal;  // empty: the plan holds
  PageGeometry page;
  PlacementOptions options;
  FrameEdges frame;
  BindingSide binding = BindingSide::Right;
};
OneRowPerTargetPlan planSinglePages(const JobSettings& settings);
OneRowPerTargetPlan planSpreads(const JobSettings& settings);

// ---------------------------------------------------------------------------
// Contact sheets

// Where the captions go: the caption popup's row; with no row chosen, below.
CaptionPosition captionPlace(std::optional<CaptionPosition> captionPosition);

struct ContactSheetGrid {
  double rows = 0;          // R per page, a whole number >= 1
  double columns = 0;       // C per page, a whole number >= 1
  std::int64_t pages = 0;   // P = ⌈N ÷ (C × R)⌉
  CaptionPosition caption = CaptionPosition::Below;
  double band = 0;          // caption band: 5, or 0 without captions
  double cellWidth = 0;     // w = ⌊(W − 17 − 3C) ÷ C⌋
  double imageHeight = 0;   // h = ⌊(H − 17 − 3R) ÷ R⌋ − band
  double leftMargin = 0;    // L = (W − C(w + 3)) ÷ 2
  double topMargin = 0;     // T = (H − R(h + band + 3)) ÷ 2
};

// One list row's cell.
struct ContactSheetCell {
  std::int64_t page = 0;      // 1-based document page
  qsizetype listIndex = 0;    // 0-based file-list row
  FrameEdges image;
  std::optional<FrameEdges> caption;  // none without captions
  friend bool operator==(const ContactSheetCell&, const ContactSheetCell&) = default;
};

// What the contact sheet reads of the job; readContactSheetSettings() is the
// one reading of its fields.
struct ContactSheetSettings {
  double rows = 0;     // the row count as read (readNumber), checked by the plan
  double columns = 0;  // the column count likewise
  CaptionPosition caption = CaptionPosition::Below;
  PageGeometry page;
  PlacementOptions options;  // with the frame line while 枠つき is checked
};
ContactSheetSettings readContactSheetSettings(const JobSettings& settings);

// The grid of a run, or the message that refuses the settings: the row and
// column counts must be whole numbers of at least 1, the page size must be
// usable numbers (else unusableNumberMessage()), and each cell must keep an
// image at least 1 mm wide and high.
struct ContactSheetPlan {
  ContactSheetGrid grid;
  QString refusal;  // empty: the plan holds
};
ContactSheetPlan planContactSheet(const ContactSheetSettings& settings, qsizetype rowCount);

// Every list row's cell, in list order: page by page, grid rows from the top,
// cells from the left.
QList<ContactSheetCell> contactSheetCells(const ContactSheetGrid& grid, qsizetype rowCount);

// "<name>-<page>"; empty for a blank row.
QString contactSheetCaption(const FileListRow& row);

// The refusal messages.
QString contactSheetCountMessage();
QString contactSheetFitMessage();

}  // namespace plakato
