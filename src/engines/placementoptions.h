#pragma once
// The values every paste engine derives from the job's placement controls,
// and the placement request built from them. Every number is the program's
// own reading of its field (readFieldNumber); the composers write it into
// the script. No field text is passed on as typed.

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "common/jobsettings.h"
#include "indesign/layoutscripts.h"

namespace plakato {

// A length, scale or offset field as a run hands it to a script: its plain
// number (readPlainNumber). A text that is not one ("abc", "INF" after a
// division by zero, an unconfirmed "100+200", an empty field) reads as NaN,
// so that usableNumbers() refuses the run before any script instead of the
// run going on with 0 or the text's leading number. Only fields a run reads
// are read: a disabled field, or the bleed while "要" is off, never is.
double readFieldNumber(const QString& fieldText);

// Page size and bleed of a run, in mm. Read before the document call.
struct PageGeometry {
  double width = 0;   // 横 (pageWidthMm)
  double height = 0;  // 縦 (pageHeightMm)
  double bleed = 0;   // bleedMm while "要" is on, else 0
  friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};
PageGeometry readPageGeometry(const JobSettings& settings);

// A document of `pages` single pages of the page's size and bleed, without
// facing pages.
SinglePageDocumentRequest singlePageDocument(std::int64_t pages, const PageGeometry& page);
// A document of `spreads` spreads of two pages of the page's size and bleed.
SpreadDocumentRequest spreadDocument(std::int64_t spreads, BindingSide binding,
                                     const PageGeometry& page);

// The options passed unchanged to every placement of a run. Read after the
// document call has succeeded.
struct PlacementOptions {
  bool transparent = false;  // 透明 checked
  int crop = 3;              // the crop popup's row (−1: no row)
  FitMode fit = FitMode::Scale;  // センター, else フィット, else Pフィット, else scaled only
  double scaleX = 100;       // W field while the scale fields are enabled, else 100
  double scaleY = 100;       // H field while the scale fields are enabled, else 100
  double offsetX = 0;        // 横 offset field while the offset fields are enabled, else 0
  double offsetY = 0;        // 縦 offset field while the offset fields are enabled, else 0
  double rotation = 0;       // 0 in the paste engines
  bool stroke = false;       // a 0.3 pt black frame line
  friend bool operator==(const PlacementOptions&, const PlacementOptions&) = default;
};

// framed: the frame flag of the engine (only contact sheets with 枠つき
// checked). A disabled field is never read, whatever it holds.
PlacementOptions readPlacementOptions(const JobSettings& settings, bool framed);

// The placement of one list row into frame on the 1-based page or spread
// target; the row's page is read as a whole number.
PlacementRequest makePlacement(const PlacementOptions& options, std::int64_t target,
                               const FileListRow& row, const FrameEdges& frame, PlaceOn placeOn);

// True when every number is finite. A field that is not a plain number
// reads as NaN, one too large for a double as infinity, and a frame edge
// computed from them may overflow: no script may receive any of these, so
// the engines check all their numbers with this before the document is made
// and refuse the run with unusableNumberMessage().
bool usableNumbers(std::initializer_list<double> values);
bool usableNumbers(const PageGeometry& page, const PlacementOptions& options);
bool usableNumbers(const FrameEdges& frame);
// True for a grid count a run can lay out: a finite whole number of at
// least 1 (a contact sheet's or a multi-up sheet's rows and columns).
bool isWholeAtLeastOne(double value);

// "貼り込みに使えない数値があります。" and what to look at, on two lines.
QString unusableNumberMessage();

}  // namespace plakato
