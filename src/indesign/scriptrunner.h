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

  // The start-up probe: does a page-layout application answer at all?
  virtual bool probeApplication() = 0;

  // The process name of the running page-layout application, for use in
  // `tell application "…"`, or empty when none runs.
  virtual QString runningApplicationName() = 0;
};

}  // namespace plakato
