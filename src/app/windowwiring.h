#pragma once
// What works on the main window, made and connected in one place: the run
// control (the run button, the export switch and "PDF書出し", and the
// unattended run), the size list editor, the template manager and the
// preview redraw. Application uses this when it makes the main window; tests
// that need a working window use it the same way.

#include "run/ui/windowruncontrol.h"

namespace plakato {

class MainWindow;
class Workspace;

// Makes the run control over window and workspace (a child of window), which
// talks to the page-layout application through session, and connects it to
// the window's requests: "貼込", the export switch and "PDF書出し".
// preferences gives the start-up preferences to the unattended run, which the
// caller starts (Application::unattendedRunRequested()).
//
// Connects the editors: the size popup's "サイズ編集…" opens the size list
// editor (SizeListEditor) over a copy of the paper sizes, and its "完了"
// hands them back to the window (MainWindow::replacePaperSizes()); the
// button "テンプレート" opens the template manager (TemplateManager) over a
// copy of the workspace's templates, whose "閉じる" and "設定" replace them,
// and whose "設定" then loads the chosen template into the window
// (loadTemplate(), the output settings sheet left open). Each editor is a
// child of window, made on first use and kept.
//
// Makes the preview redraw (PreviewRedraw, also a child of window) and
// connects it to the window's redraw requests.
WindowRunControl* wireMainWindow(MainWindow& window, Workspace& workspace, LayoutSession& session,
                                 WindowRunControl::PreferencesSource preferences = {});

}  // namespace plakato
