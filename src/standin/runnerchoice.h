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

class OpenedSources;  // pdfread/openedsources.h

// StandIn: a stand-in application with its PDF export, which reads and keeps
// the PDFs it places in sources; Osascript: the osascript program; None: no
// application runs.
std::unique_ptr<ScriptRunner> makeScriptRunner(ScriptRunnerKind kind, OpenedSources& sources);

// Installs the runner of scriptRunnerKind() in session (sources as above;
// it outlives the session's runner).
void installChosenScriptRunner(LayoutSession& session, OpenedSources& sources);

}  // namespace plakato
