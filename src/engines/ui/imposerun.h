#pragma once
// The main window's way to run an imposition: the dispatcher with the
// program's progress window, and everything a run must do around it.

#include <QWidget>

#include "common/jobsettings.h"
#include "engines/engine.h"
#include "indesign/layoutscripts.h"

namespace plakato {

// Runs one imposition of job: shows the progress window (application-modal,
// so the operator can neither change the job nor start another run while
// it lasts), runs the dispatcher (engines/dispatcher.h), and whatever happens
// inside (a failure, an early return, an exception) hides the progress
// window, brings this application to the front and returns the engine's
// result, not imposed for a failed run. The caller shows the one outcome
// message.
//
// mainWindow: the window the run was started from (may be null); it gets the
// focus back when the run ends.
// job: the snapshot taken when the run starts. The rows an engine adds to the
// list (blank pages that pad it) come back in the result's addedRows; the main
// window appends them to its file list.
//
// A call made while a run lasts (a timer, a nested event) is refused: it
// returns a result that is not imposed at once and touches nothing. See
// isImpositionRunning().
EngineResult runImposition(QWidget* mainWindow, const Job& job, LayoutScripts& layout);
EngineResult runImposition(QWidget* mainWindow, const Job& job, LayoutScripts& layout,
                           const EngineTable& engines);

// True while a run lasts.
bool isImpositionRunning();

}  // namespace plakato
