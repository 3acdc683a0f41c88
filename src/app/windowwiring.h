#pragma once
// What works on the main window, made and connected in one place: the run
// control (the run button, the export switch and "PDF書出し", and the
// unattended run) and the preview redraw. The size list editor and the
// template manager are connected here too once they exist. Application uses
// this when it makes the main window; tests that need a working window use it
// the same way.

#include "run/ui/windowruncontrol.h"

namespace plakato {

class MainWindow;
class Workspace;

// Makes the run control over window and workspace (a child of window) and
// connects it to the window's requests: "貼込", the export switch and
// "PDF書出し"; makes the preview redraw (also a child of window) and connects
// it to the window's redraw requests. preferences gives the start-up
// preferences to the unattended run, which the caller starts
// (Application::unattendedRunRequested()).
WindowRunControl* wireMainWindow(MainWindow& window, Workspace& workspace,
                                 WindowRunControl::PreferencesSource preferences = {});

}  // namespace plakato
