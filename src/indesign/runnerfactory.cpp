#include "indesign/nolayoutrunner.h"
#include "indesign/osascriptrunner.h"
#include "indesign/scriptrunner.h"

namespace plakato {

std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind) {
  switch (kind) {
    case ScriptRunnerKind::Osascript:
      return std::make_unique<OsascriptRunner>();
    case ScriptRunnerKind::StandIn:
    case ScriptRunnerKind::None:
      break;
  }
  // The stand-in runner is wired in here as it lands.
  return std::make_unique<NoLayoutRunner>();
}

}  // namespace plakato
