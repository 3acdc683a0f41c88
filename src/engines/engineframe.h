#pragma once
// The frame a planned engine runs in. The engine first works out its whole
// run from the job snapshot, without a side effect: the document to make, the
// total its progress counts to, and every frame in the order it is made, each
// with the progress count shown after it. The plan's numbers are checked
// before any script; one runner then makes the document, begins the progress
// and works through the frames, stopping at the first failure.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engines/progress.h"
#include "indesign/layoutscripts.h"

namespace plakato {

// The one document a run makes.
using DocumentRequest = std::variant<SinglePageDocumentRequest, SpreadDocumentRequest>;

// One frame of a run, in the order the run makes it.
struct PlannedFrame {
  // The page placed into the frame; none when the frame's row is a blank
  // page: the frame makes no script call and its half or page stays empty.
  std::optional<PlacementRequest> placement;
  // The progress count shown after the frame, blank or not ("k / T");
  // 0 when the frame has no progress step of its own.
  std::int64_t count = 0;
  friend bool operator==(const PlannedFrame&, const PlannedFrame&) = default;
};

struct EnginePlan {
  DocumentRequest document;
  std::int64_t progressTotal = 0;  // T of the label "k / T"
  std::vector<PlannedFrame> frames;
};

// True when every number that the plan hands to a script is finite: the
// document's page size and bleed, and every placement's frame edges, scales,
// offsets and rotation.
bool usableNumbers(const EnginePlan& plan);

// Runs a plan:
//  1. makes the document; when that fails, returns false at once with the
//     progress untouched (the script's reply has been shown);
//  2. begins the progress with the plan's total;
//  3. for each frame in order: places its page unless it has none, and
//     returns false at once when the placement fails (that frame is not
//     counted, the frames placed before stay); then shows the frame's
//     progress count when it has one.
// True when every frame has been worked through.
bool runPlan(const EnginePlan& plan, LayoutScripts& layout, Progress& progress);

}  // namespace plakato
