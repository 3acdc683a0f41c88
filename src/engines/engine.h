#pragma once
// What an imposition engine works with. An engine is a planner over the job
// snapshot: it reads the settings and the file list, builds the document
// through the layout scripts, reports progress and asks its questions through
// plakato::dialogs(). It never touches a widget.

#include <functional>
#include <map>

#include "common/jobsettings.h"
#include "engines/enginekind.h"
#include "engines/progress.h"
#include "indesign/layoutscripts.h"

namespace plakato {

struct EngineContext {
  // The snapshot of the run. Engines that pad the file list with blank rows
  // append them here; the main window copies the rows back after the run.
  Job& job;
  LayoutScripts& layout;
  Progress& progress;
};

// True when the document was built; false when a script failed, a setting
// was refused or the operator declined the engine's question.
using EngineFunction = std::function<bool(EngineContext&)>;

using EngineTable = std::map<EngineKind, EngineFunction>;

}  // namespace plakato
