#pragma once
// The seam through which every generated AppleScript is run, and through which
// the running page-layout application is found.

#include <QList>
#include <QString>

#include "common/leftoutpages.h"

namespace plakato {

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;

  // Compiles and runs one script. The reply is the result text with every
  // double quote removed, or "Compile error: N" / "Execute error: N", a line
  // end, "Details: " and the error's message.
  virtual QString run(const QString& source) = 0;

  // Why the last script run failed inside the application, as far as the
  // runner knows it (a page limit, a picture that cannot be decoded, a name
  // too long for the file system): a script whose error trap answers "false"
  // says no more than that. Empty when the last run did not fail, or when the
  // runner cannot tell; each run clears it first.
  virtual QString lastFailureReason() const { return {}; }

  // The pages of sources the application left out of what the scripts
  // placed and exported since this was last asked (a frame left empty,
  // each page once, with its reason in Japanese), leaving none. The real
  // application's scripts fail instead: its runner has nothing to say.
  virtual QList<LeftOutPage> takeLeftOutPages() { return {}; }

  // Whether a placing script fails as a whole when its source is gone or
  // cannot be read, as the real application's does (the alias of a missing
  // file cannot be made, and the script's error trap answers false). Then
  // the layout application looks at each source just before its placing
  // script is made, and leaves out one that cannot be read: no script is
  // sent for it, and the page is named with its reason after the run's
  // outcome. False: the application leaves such a page out itself (the
  // stand-in: its frame made and empty, the page noted with its reason).
  virtual bool failsPlacingOfUnreadableSources() const { return false; }

  // The start-up probe: does a page-layout application answer at all?
  virtual bool probeApplication() = 0;

  // The process name of the running page-layout application, for use in
  // `tell application "…"`, or empty when none runs.
  virtual QString runningApplicationName() = 0;
};

}  // namespace plakato
