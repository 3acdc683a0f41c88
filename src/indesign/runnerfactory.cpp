/*
 * Maps a ScriptRunnerKind to a new runner; None, and any value the switch does not name, falls
 * through to a NoLayoutRunner.
 */
#include "indesign/nolayoutrunner.h"
#include "indesign/osascriptrunner.h"
#include "indesign/scriptrunner.h"
#include "standin/standinrunner.h"

namespace plakato {

std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind) {
  switch (kind) {
    case ScriptRunnerKind::StandIn:
      return standin::makeStandInRunner();
    case ScriptRunnerKind::Osascript:
      return std::make_unique<OsascriptRunner>();
    case ScriptRunnerKind::None:
      break;
  }
  return std::make_unique<NoLayoutRunner>();
}

}  // namespace plakato
