#pragma once
// What an imposition engine works with. An engine is a planner over the job
// snapshot: it reads the settings and the file list, builds the document
// through the layout scripts, reports progress and asks its questions through
// plakato::dialogs(). It never touches a widget and never changes the job.

#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "common/jobsettings.h"
#include "engines/enginekind.h"
#include "engines/progress.h"
#include "indesign/layoutscripts.h"

namespace plakato {

struct EngineContext {
  // The snapshot taken when the run started.
  const Job& job;
  LayoutScripts& layout;
  Progress& progress;
};

struct EngineResult {
  // True when the document was built; false when a script failed, a setting
  // was refused or the operator declined the engine's question.
  bool imposed = false;
  // Rows the engine added to the end of the file list (blank pages that pad
  // it), in order. They belong to the list whatever the outcome; the caller
  // appends them.
  QList<FileListRow> addedRows;
};

using EngineFunction = std::function<EngineResult(EngineContext&)>;

// One engine kind: how logs and tests name it, how the operator knows it,
// and what runs it. A kind the mode controls name but this build does not
// carry yet has an empty function.
struct EngineRecord {
  EngineKind kind = EngineKind::None;
  QString identifier;  // "SinglePages", …
  QString caption;     // "単ページ", "中綴じ・左綴じ", …
  EngineFunction function;
};

using EngineTable = std::vector<EngineRecord>;

}  // namespace plakato
