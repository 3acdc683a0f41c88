/*
 * Checks and runs an EnginePlan. The file-local overloads let std::visit pick the document kind
 * the plan's variant holds, so usableNumbers and runPlan need no branch of their own for each
 * document kind.
 */
#include "engines/engineframe.h"

#include "engines/placementoptions.h"

namespace plakato {

namespace {

bool usableDocument(const SinglePageDocumentRequest& d) {
  return usableNumbers({d.widthMm, d.heightMm, d.bleedMm});
}

bool usableDocument(const SpreadDocumentRequest& d) {
  return usableNumbers({d.widthMm, d.heightMm, d.bleedMm});
}

bool makeDocument(LayoutScripts& layout, const SinglePageDocumentRequest& d) {
  return layout.makeSinglePageDocument(d);
}

bool makeDocument(LayoutScripts& layout, const SpreadDocumentRequest& d) {
  return layout.makeSpreadDocument(d);
}

}  // namespace

bool usableNumbers(const EnginePlan& plan) {
  if (!std::visit([](const auto& d) { return usableDocument(d); }, plan.document)) return false;
  for (const PlannedFrame& frame : plan.frames) {
    // Frames without a placement are blank rows and hand no numbers to a script, so there is
    // nothing to check.
    if (!frame.placement) continue;
    const PlacementRequest& p = *frame.placement;
    if (!usableNumbers(p.frame) ||
        !usableNumbers({p.scaleX, p.scaleY, p.offsetX, p.offsetY, p.rotation})) {
      return false;
    }
  }
  return true;
}

bool runPlan(const EnginePlan& plan, LayoutScripts& layout, Progress& progress) {
  if (!std::visit([&layout](const auto& d) { return makeDocument(layout, d); }, plan.document)) {
    return false;
  }
  progress.begin(plan.progressTotal);
  for (const PlannedFrame& frame : plan.frames) {
    // A blank frame skips the script call but still reaches the progress step below, so blanks
    // count like placed pages.
    if (frame.placement && !layout.placePage(*frame.placement)) return false;
    if (frame.count > 0) progress.step(frame.count);
  }
  return true;
}

}  // namespace plakato
