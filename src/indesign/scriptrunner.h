#pragma once
// The seam through which every generated AppleScript is run, and through which
// the running page-layout application is found.

#include <QString>
#include <memory>

#include "common/environment.h"

namespace plakato {

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;

  // Compiles and runs one script. The reply is the result text with every
  // double quote removed, or "Compile error: N" / "Execute error: N", a line
  // end, "Details: " and the error's message.
  virtual QString run(const QString& source) = 0;

  // Why the last run's error trap answered false: the message of the error
  // the trap caught, or empty when the runner cannot tell.
  virtual QString lastFailureReason() const { return {}; }

  // The start-up probe: does a page-layout application answer at all?
  virtual bool probeApplication() = 0;

  // The process name of the running page-layout application, for use in
  // `tell application "…"`, or empty when none runs.
  virtual QString runningApplicationName() = 0;
};

// The runner chosen by PLAKATO_SCRIPT_RUNNER (see common/environment.h).
std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind);

}  // namespace plakato
