#include "app/windowwiring.h"

#include "diagrams/ui/previewredraw.h"
#include "mainwindow/mainwindow.h"

namespace plakato {

WindowRunControl* wireMainWindow(MainWindow& window, Workspace& workspace,
                                 WindowRunControl::PreferencesSource preferences) {
  auto* run = new WindowRunControl(window, workspace, std::move(preferences));
  QObject::connect(&window, &MainWindow::runRequested, run, &WindowRunControl::runButtonPressed);
  // Every change of the switch, by a click or by code.
  QObject::connect(&window, &MainWindow::exportSwitchChanged, run, &WindowRunControl::exportSwitchChanged);
  QObject::connect(&window, &MainWindow::outputSettingsRequested, run, [run] { run->showOutputSettings(); });
  // Every redraw request draws the preview anew.
  auto* preview = new PreviewRedraw(window, workspace);
  QObject::connect(&window, &MainWindow::previewRedrawRequested, preview, &PreviewRedraw::redraw);
  return run;
}

}  // namespace plakato
