/*
 * Builds the script runner that a ScriptRunnerKind names and installs it in a layout session.
 * None, and any value the switch does not name, fall through to a NoLayoutRunner.
 */
#include "standin/runnerchoice.h"

#include "indesign/nolayoutrunner.h"
#include "indesign/osascriptrunner.h"
#include "standin/script/standinrunner.h"

namespace plakato {

std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind, OpenedSources& sources) {
  switch (kind) {
    case ScriptRunnerKind::StandIn:
      return standin::makeStandInRunner(sources);
    case ScriptRunnerKind::Osascript:
      return std::make_unique<OsascriptRunner>();
    case ScriptRunnerKind::None:
      break;
  }
  return std::make_unique<NoLayoutRunner>();
}

void installChosenScriptRunner(LayoutSession& session, OpenedSources& sources) {
  session.setRunner(makeScriptRunner(scriptRunnerKind(), sources));
}

}  // namespace plakato
