#pragma once
// A main window set up for the run-control tests: settings in a temporary
// folder, a recording layout application that answers the preset query, a
// known application name, scripted dialogs.

#include <QCoreApplication>
#include <QEvent>
#include <memory>

#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "run/outputname.h"
#include "run/ui/windowruncontrol.h"
#include "support/fixtures.h"
#include "support/recordinglayout.h"
#include "support/scripteddialogs.h"
#include "support/outputsettingsfixture.h"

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

// Processes the deferred deletion of closed windows.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct RunWindow {
  IsolatedSettings settings;
  ScopedDialogs dialogs;
  RecordingLayout layout;
  std::unique_ptr<MainWindow> window;

  RunWindow() {
    layout.presetListReply = kRunWindowPresetReply;
    LayoutSession::instance().setApplicationName(kRunWindowApplication);
    window = std::make_unique<MainWindow>();
    window->runControl()->setLayoutScripts(&layout);
    window->show();
  }
  ~RunWindow() {
    window.reset();
    flushDeletes();
    LayoutSession::instance().setApplicationName(QString());
  }

  // n rows of one PDF, and an A4 sheet.
  void addRows(int n, const QString& name = QStringLiteral("report.pdf")) {
    for (int i = 1; i <= n; ++i) {
      window->appendFileListRow(FileListRow{QString(), name, QString::number(i), QStringLiteral("/src/") + name});
    }
    window->renumberFileList();
    window->heightField()->setText(QStringLiteral("297"));
    window->widthField()->setText(QStringLiteral("210"));
  }
};

}  // namespace plakato::testing
