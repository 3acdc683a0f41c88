#pragma once
// A main window set up for the run-control tests: a workspace, the window
// over it wired as the program wires it, settings in a temporary folder, a
// recording layout application that answers the preset query, a layout
// session with a known application name, scripted dialogs.

#include <QCoreApplication>
#include <QEvent>
#include <memory>

#include "app/windowwiring.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "run/outputname.h"
#include "run/ui/windowruncontrol.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/outputsettingsfixture.h"
#include "support/recordinglayout.h"
#include "support/scripteddialogs.h"
#include "templates/templatecolumns.h"
#include "workspace/workspace.h"

namespace plakato::testing {

inline const QString kRunWindowApplication = QStringLiteral("Adobe InDesign 2024");

// The preset menu as the layout application lists it.
inline const QString kRunWindowPresetReply =
    QStringLiteral("定義...\r[高品質印刷]\r[プレス品質]\r[見開き印刷]\r");

// Output settings that pass every test of "設定".
inline OutputSettings completeOutputSettings(const QString& noInddSave = QStringLiteral("0")) {
  return testing::outputSettingsForFolders(QStringLiteral("/out/pdf"), QStringLiteral("/out/indd"),
                                          {kFirstFileNamePart, QStringLiteral("-imposed")}, noInddSave);
}

// A start-up template: single pages on A4 with a 2 mm bleed, the export
// switch as given, complete output settings without the layout document's
// save.
inline Template startupTemplate(const QString& name, bool exportPdf) {
  namespace col = plakato::templatecolumn;
  Template t;
  t.columns[col::Name] = name;
  t.columns[col::PageHeight] = QStringLiteral("297");
  t.columns[col::PageWidth] = QStringLiteral("210");
  t.columns[col::ScaleWidth] = QStringLiteral("100");
  t.columns[col::ScaleHeight] = QStringLiteral("100");
  t.columns[col::Bleed] = QStringLiteral("2");
  t.columns[col::PaperSizeName] = QStringLiteral("A4");
  t.columns[col::PdfCrop] = QStringLiteral("3");
  t.columns[col::BleedOn] = QStringLiteral("1");
  t.columns[col::SinglePage] = QStringLiteral("1");
  t.columns[col::ModeTab] = QStringLiteral("0");
  t.columns[col::FitCentre] = QStringLiteral("1");
  t.columns[col::ExportPdf] = exportPdf ? QStringLiteral("1") : QStringLiteral("0");
  const QStringList fields = completeOutputSettings(QStringLiteral("1")).toList();
  for (int k = 0; k < 16; ++k) t.columns[size_t(col::OutputSettingsFirst + k)] = fields[k];
  return t;
}

// Processes the deferred deletion of closed windows.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct RunWindow {
  IsolatedSettings settings;
  ScopedDialogs dialogs;
  RecordingLayout layout;
  LayoutSession session;
  Workspace workspace;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MainWindowControls> controls;
  WindowRunControl* runControl = nullptr;

  RunWindow() {
    layout.presetListReply = kRunWindowPresetReply;
    session.setApplicationName(kRunWindowApplication);
    window = std::make_unique<MainWindow>(workspace);
    runControl = wireMainWindow(*window, workspace, session);
    runControl->setLayoutScripts(&layout);
    controls = std::make_unique<MainWindowControls>(window.get());
    window->show();
  }
  ~RunWindow() {
    controls.reset();
    window.reset();
    flushDeletes();
  }

  MainWindowControls& c() { return *controls; }

  // n rows of one PDF, and an A4 sheet.
  void addRows(int n, const QString& name = QStringLiteral("report.pdf")) {
    for (int i = 1; i <= n; ++i) {
      workspace.files().append(FileListRow{QString(), name, QString::number(i), QStringLiteral("/src/") + name});
    }
    window->renumberFileList();
    c().heightField->setText(QStringLiteral("297"));
    c().widthField->setText(QStringLiteral("210"));
  }
};

}  // namespace plakato::testing
