#include "app/windowwiring.h"

#include "diagrams/ui/previewredraw.h"
#include "mainwindow/mainwindow.h"
#include "run/ui/templateload.h"
#include "templates/ui/sizelisteditor.h"
#include "templates/ui/templatemanager.h"
#include "workspace/workspace.h"

namespace plakato {

namespace {

// The window's size list editor, made on first use.
SizeListEditor& sizeListEditor(MainWindow& window) {
  if (auto* editor = window.findChild<SizeListEditor*>(QString(), Qt::FindDirectChildrenOnly)) return *editor;
  auto* editor = new SizeListEditor(&window);
  QObject::connect(editor, &SizeListEditor::finished, &window, &MainWindow::replacePaperSizes);
  return *editor;
}

// The window's template manager, made on first use.
TemplateManager& templateManager(MainWindow& window, Workspace& workspace) {
  if (auto* manager = window.findChild<TemplateManager*>(QString(), Qt::FindDirectChildrenOnly)) return *manager;
  auto* manager = new TemplateManager([&workspace] { return workspace.settings(); }, &window);
  QObject::connect(manager, &TemplateManager::handedBack, &window,
                   [&workspace](const QList<Template>& templates) { workspace.templates().setTemplates(templates); });
  // The manager's apply leaves the output settings sheet open when the
  // template turns the export switch on.
  QObject::connect(manager, &TemplateManager::applyRequested, &window,
                   [&window, &workspace](const Template& t) {
                     loadTemplate(workspace, t, &window, OutputSheetAfterLoad::LeaveOpen);
                   });
  return *manager;
}

}  // namespace

WindowRunControl* wireMainWindow(MainWindow& window, Workspace& workspace, LayoutSession& session,
                                 WindowRunControl::PreferencesSource preferences) {
  auto* run = new WindowRunControl(window, workspace, session, std::move(preferences));
  QObject::connect(&window, &MainWindow::runRequested, run, &WindowRunControl::runButtonPressed);
  // Every change of the switch, by a click or by code.
  QObject::connect(&window, &MainWindow::exportSwitchChanged, run, &WindowRunControl::exportSwitchChanged);
  QObject::connect(&window, &MainWindow::outputSettingsRequested, run, [run] { run->showOutputSettings(); });

  // The editors work on copies of the workspace's lists and hand them back.
  QObject::connect(&window, &MainWindow::sizeListEditorRequested, &window,
                   [&window](const QList<PaperSize>& sizes) { sizeListEditor(window).open(sizes); });
  QObject::connect(&window, &MainWindow::templateManagerRequested, &window, [&window, &workspace] {
    templateManager(window, workspace).open(workspace.templates().templates());
  });

  // Every redraw request draws the preview anew.
  auto* preview = new PreviewRedraw(window, workspace);
  QObject::connect(&window, &MainWindow::previewRedrawRequested, preview, &PreviewRedraw::redraw);
  return run;
}

}  // namespace plakato
