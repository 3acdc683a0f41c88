#pragma once
// The operations on the page-layout application that the engines and the run
// control use. LayoutApplication (layoutapplication.h) composes each as one
// AppleScript and runs it; tests record the calls instead.
//
// The requests carry numbers, flags and choices, never script text: the
// composers (scripttexts.h) alone write them into a script, each number with
// formatNumber, and refuse a number that is not finite.

#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "common/jobsettings.h"
#include "common/leftoutpages.h"

namespace plakato {

// The side a facing-pages document is bound on is the job's BindingSide
// (common/jobsettings.h).

// A new document of single pages, each widthMm × heightMm, with the same
// bleed on all four sides.
struct SinglePageDocumentRequest {
  std::int64_t pages = 0;
  double widthMm = 0;
  double heightMm = 0;
  double bleedMm = 0;
  bool facingPages = false;
  BindingSide binding = BindingSide::Left;  // read only with facing pages
  friend bool operator==(const SinglePageDocumentRequest&, const SinglePageDocumentRequest&) = default;
};

// A new document of `spreads` two-page spreads; widthMm is the width of one
// page, not of the spread.
struct SpreadDocumentRequest {
  std::int64_t spreads = 0;
  double widthMm = 0;
  double heightMm = 0;
  BindingSide binding = BindingSide::Left;
  double bleedMm = 0;
  friend bool operator==(const SpreadDocumentRequest&, const SpreadDocumentRequest&) = default;
};

// A frame in mm from the top-left corner of the spread that holds its page,
// x to the right and y downwards, also when the frame is made on a page.
struct FrameEdges {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  friend bool operator==(const FrameEdges&, const FrameEdges&) = default;
};

// Where a placement's frame is made: on page `target` or on spread `target`.
enum class PlaceOn { Page, Spread };

// How the placed graphic is sized in its frame, in the codes of the fit
// toggles. Any other value leaves it neither scaled nor fitted.
enum class FitMode {
  Scale = 0,           // scaled to scaleX × scaleY %, not centred (no toggle on)
  ScaleAndCentre = 1,  // scaled, then centred (センター)
  FillFrame = 2,       // content fitted to the frame; the scales are not applied (フィット)
  Proportional = 3,    // fitted proportionally, then centred; no scales (Pフィット)
};

// One page of a source file placed into a new frame. The graphic is turned
// to `rotation` first, then scaled or fitted, then moved by the offsets.
struct PlacementRequest {
  std::int64_t target = 1;       // the page or spread that receives the frame, 1-based
  PlaceOn placeOn = PlaceOn::Page;
  QString file;                  // the source file's native path
  std::int64_t sourcePage = 1;   // page of the source file, 1-based
  bool transparent = false;      // transparent background
  // The PDF crop, as the row of the crop popup: 0 content of the visible
  // layers, 1 content of all layers, 2 art, 3 PDF (trimming), 4 trim, 5 bleed,
  // 6 media; any other row (−1: none chosen) keeps the application's crop.
  int crop = 3;
  FitMode fit = FitMode::ScaleAndCentre;
  FrameEdges frame;              // mm
  double scaleX = 100;           // percent
  double scaleY = 100;
  double offsetX = 0;            // mm
  double offsetY = 0;
  double rotation = 0;           // degrees, counter-clockwise positive
  bool stroke = false;           // a 0.3 pt black frame line
  friend bool operator==(const PlacementRequest&, const PlacementRequest&) = default;
};

// A caption text frame on a page, its text centred both ways.
struct CaptionRequest {
  std::int64_t page = 1;  // counted through the whole document, 1-based
  FrameEdges frame;       // mm
  QString text;
  QString colour = QStringLiteral("Black");  // swatch name
  double pointSize = 10;
  friend bool operator==(const CaptionRequest&, const CaptionRequest&) = default;
};

class LayoutScripts {
 public:
  virtual ~LayoutScripts() = default;

  virtual bool makeSinglePageDocument(const SinglePageDocumentRequest& request) = 0;
  virtual bool makeSpreadDocument(const SpreadDocumentRequest& request) = 0;
  virtual bool placePage(const PlacementRequest& request) = 0;
  virtual bool addCaption(const CaptionRequest& request) = 0;
  // Export the active document as PDF / save and close it, into the folder of
  // the output settings or through a save dialog.
  virtual bool exportPdf(const QString& outputName, const OutputSettings& settings) = 0;
  virtual bool saveDocument(const QString& outputName, const OutputSettings& settings) = 0;
  // Why the last exportPdf or saveDocument failed, one Japanese sentence or
  // the application's own error reply; empty after a success or when nothing
  // is known.
  virtual QString lastFailureReason() const { return {}; }
  // The pages of sources the application left out (their frames empty) of
  // what it placed and exported since this was last asked, each once with
  // its reason, leaving none (ScriptRunner::takeLeftOutPages).
  virtual QList<LeftOutPage> takeLeftOutPages() { return {}; }
  // Query replies, returned as they come.
  virtual QString listPdfPresets() = 0;
  virtual QString countDocumentPages(const QString& path) = 0;
  // Brings this application back to the front.
  virtual void activateSelf() = 0;
};

}  // namespace plakato
