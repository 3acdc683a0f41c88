#pragma once

#include <QStringList>
#include <memory>

namespace plakato {

class Application;
class LayoutSession;
class OpenedSources;

// Starts the application in its fixed order and runs the event loop until it
// quits; returns the exit code. A later launch hands its documents to the
// running instance and ends at once.
int runApplication(int argc, char** argv);

// The start-up sequence inside an existing QApplication, up to (not
// including) the event loop: the declared file types, the watch that keeps
// application-modal windows in front (common/ui/modalwindows.h), the
// application object
// with its version data, menu bar and menu handlers, the main window (made,
// opened and shown), the application's opening (preferences, layout
// application probe, update check), then the documents of the launch, one
// open-document event each, or the plain-launch mark when there are none.
// Everything that talks to the page-layout application does so through
// session (its runner installed; not owned, it outlives the application),
// and the PDFs the program reads are kept in sources (the one the runner
// was made with; not owned, it outlives both).
std::unique_ptr<Application> startApplication(const QStringList& documents, LayoutSession& session,
                                              OpenedSources& sources);

// The application-wide look: the Fusion style and the 12-pixel Japanese font.
void applyApplicationLook();

}  // namespace plakato
