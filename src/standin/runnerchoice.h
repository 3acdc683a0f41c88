#pragma once
// The runner the program drives the page-layout application through, as
// PLAKATO_SCRIPT_RUNNER chooses it. Knows all three runners, so the script
// driver (src/indesign) needs to know none but its own: start-up installs the
// chosen one in the layout session.

#include <memory>

#include "common/environment.h"
#include "indesign/layoutsession.h"
#include "indesign/scriptrunner.h"

namespace plakato {

// StandIn: the stand-in application shared by the whole program, with its
// PDF export; Osascript: the osascript program; None: no application runs.
std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind);

// Installs the runner of scriptRunnerKind() in session.
void installChosenScriptRunner(LayoutSession& session);

}  // namespace plakato
