#pragma once

#include <QStringList>
#include <memory>

namespace plakato {

class Application;
class LayoutSession;
class OpenedSources;
class TerminationWatcher;

// Starts the application in its fixed order and runs the event loop until it
// quits; returns the exit code. Before anything else it sets the memory
// reserve aside (common/memoryreserve.h) and reads the memory failure test
// seam (common/memoryfailureseam.h); Qt's application object is a
// GuardedApplication. A later launch hands its documents to the
// running instance and ends at once. SIGTERM and SIGINT close the program in
// order from the very start (app/terminationwatcher.h); a later launch
// still handing its documents over ends at once on them, with status 0. A
// thread the system will not start at the running instance's start-up (Qt's
// painting threads, the reading and the freeing thread of the opened
// sources) ends the program at once with a message and status 1, before
// anything waits for the thread.
int runApplication(int argc, char** argv);

// Runs the event loop of the started application until it quits, then closes
// the application (the preferences, the stand-in's documents); returns the
// exit code. Closing the main window quits the loop: with status 1 when the
// unattended run closed it because its run could not start. When Qt's
// application object is the program's GuardedApplication, an exception that
// escapes the work an event starts ends the program meanwhile
// (Application::endAfterFailure()), with status 1. From the moment
// the loop runs, termination closes the application (closeThrough()), at
// once when a request came during the start-up; an ending that no person
// asked for puts the non-interactive dialogs in place before anything is
// written, so that nothing waits for OK.
int runUntilQuit(Application& app, TerminationWatcher& termination);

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
