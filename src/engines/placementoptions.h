#pragma once
// The values every paste engine derives from the job's placement controls,
// and the placement call built from them. Every number reaches a script as a
// number the program has read from its field and written with formatNumber;
// no field text is passed on as typed.

#include <QString>
#include <cstdint>

#include "common/jobsettings.h"
#include "indesign/layoutscripts.h"

namespace plakato {

// Page size and bleed of a run, in mm. Read before the document call.
struct PageGeometry {
  double width = 0;   // 横 (pageWidthMm)
  double height = 0;  // 縦 (pageHeightMm)
  double bleed = 0;   // bleedMm while "要" is on, else 0

  QString widthText() const;
  QString heightText() const;
  QString bleedText() const;
};
PageGeometry readPageGeometry(const JobSettings& settings);

// The options passed unchanged to every placement of a run. Read after the
// document call has succeeded.
struct PlacementOptions {
  QString transparent;  // "1" checked, else "0"
  QString crop;         // the crop popup's row, "0".."6" ("-1": no row)
  QString fit;          // "1" センター, else "2" フィット, else "3" Pフィット, else "0"
  QString scaleX;       // W field while the scale fields are enabled, else "100"
  QString scaleY;       // H field while the scale fields are enabled, else "100"
  QString offsetX;      // 横 offset field while the offset fields are enabled, else "0"
  QString offsetY;      // 縦 offset field while the offset fields are enabled, else "0"
  QString rotation;     // "0" in the paste engines
  QString stroke;       // "1": 0.3 pt black frame; "0": none
  friend bool operator==(const PlacementOptions&, const PlacementOptions&) = default;
};

// framed: the frame flag of the engine ("1" only for contact sheets with
// 枠つき checked). A disabled field is never read, whatever it holds.
PlacementOptions readPlacementOptions(const JobSettings& settings, bool framed);

// A frame in mm from the top-left corner of the spread that holds the target.
struct FrameEdges {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  friend bool operator==(const FrameEdges&, const FrameEdges&) = default;
};

// The placement of one list row: target is the 1-based page (pageMode 1) or
// spread (pageMode 0); the row's page is read as a whole number.
PlacementRequest makePlacement(const PlacementOptions& options, std::int64_t target,
                               const FileListRow& row, const FrameEdges& frame,
                               std::int64_t pageMode);

// True when every number of the run writes as a plain decimal: a field text
// too large for a double reads as infinity, which no script may receive.
bool usableNumbers(const PageGeometry& page, const PlacementOptions& options);
bool usableNumbers(const FrameEdges& frame);
// "貼り込みに使えない数値があります。" and what to look at, on two lines.
QString unusableNumberMessage();

// A whole number as it enters a script (page counts, page numbers).
QString countText(std::int64_t value);

}  // namespace plakato
