#include "indesign/nolayoutrunner.h"
#include "indesign/scriptrunner.h"

namespace plakato {

std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind) {
  switch (kind) {
    case ScriptRunnerKind::StandIn:
    case ScriptRunnerKind::Osascript:
    case ScriptRunnerKind::None:
      break;
  }
  // The stand-in and osascript runners are wired in here as they land.
  return std::make_unique<NoLayoutRunner>();
}

}  // namespace plakato
