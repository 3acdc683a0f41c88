/*
 * Keeps the session's runner and the application name; runner() installs a NoLayoutRunner whenever
 * none is set, and findApplication stores whatever name that runner reports.
 */
#include "indesign/layoutsession.h"

#include "indesign/nolayoutrunner.h"

namespace plakato {

ScriptRunner& LayoutSession::runner() {
  if (!runner_) runner_ = std::make_unique<NoLayoutRunner>();
  return *runner_;
}

void LayoutSession::setRunner(std::unique_ptr<ScriptRunner> runner) { runner_ = std::move(runner); }

bool LayoutSession::findApplication() {
  applicationName_ = runner().runningApplicationName();
  return !applicationName_.isEmpty();
}

}  // namespace plakato
