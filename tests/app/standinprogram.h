#pragma once
// The started program with the stand-in as its layout application, for the
// tests of what the program does with the stand-in's documents: runs in the
// real windows, quits, what is kept.

#include <QtTest>
#include <memory>

#include "app/application.h"
#include "app/startup.h"
#include "indesign/layoutsession.h"
#include "indesign/scripttexts.h"
#include "run/ui/runwindow.h"
#include "standin/document/exporter.h"
#include "standin/document/keptdocuments.h"
#include "standin/script/standinrunner.h"
#include "support/documentsadded.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"
#include "pdfread/openedsources.h"

namespace plakato::testing {

// Sets PLAKATO_NONINTERACTIVE for the lifetime of the object (the tests run
// with it set to 1).
class NonInteractive {
 public:
  explicit NonInteractive(bool on) : previous_(qgetenv("PLAKATO_NONINTERACTIVE")) {
    if (on) {
      qputenv("PLAKATO_NONINTERACTIVE", "1");
    } else {
      qunsetenv("PLAKATO_NONINTERACTIVE");
    }
  }
  ~NonInteractive() { qputenv("PLAKATO_NONINTERACTIVE", previous_); }

 private:
  QByteArray previous_;
};

// A layout document of that many pages saved at path by a stand-in of its
// own: the program's stand-in counts its pages when it is listed, but
// cannot place it, so that a run's first placing of it fails inside its
// script's trap.
inline void writeLayoutDocument(const QString& path, int pages) {
  OpenedSources sources;
  standin::Application documents{sources};
  const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  standin::StandInRunner runner(documents, *exporter);
  const ComposedScript made =
      composeSinglePageDocument(standin::Application::kName, SinglePageDocumentRequest{pages, 210, 297, 3});
  QCOMPARE(runner.run(made.source), QStringLiteral("true"));
  QCOMPARE(runner.run(composeDocumentSave(standin::Application::kName, path).source), QStringLiteral("true"));
}

// The started program with the stand-in as its layout application, over a
// stand-in application of its own. The test isolates the settings folder.
struct Program {
  ScopedDialogs dialogs;
  FixtureDir fixtures;
  // The program's opened sources, which the stand-in places from too.
  OpenedSources sources;
  standin::Application documents{sources};
  std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  LayoutSession session;
  std::unique_ptr<Application> app;

  explicit Program(const QStringList& launchDocuments = {}, const QList<Template>& templates = {}) {
    if (!templates.isEmpty()) putFile(templateListPath(), templateListBytes(templates));
    session.setRunner(std::make_unique<standin::StandInRunner>(documents, *exporter));
    app = startApplication(launchDocuments, session, sources);
    // The documents of the launch are read off the main thread.
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
  }
  ~Program() {
    app.reset();
    flushDeletes();
  }

  // The launch timer runs out now (the unattended run, when the preferences
  // ask for it).
  void fireLaunchTimer() {
    app->mainWindow()->launchTimer()->stop();
    emit app->mainWindow()->launchTimerFired();
  }
  // An untitled document of one page, as a run leaves it; with placed, a
  // PDF page placed on it.
  void makeDocument(bool placed = false) {
    const ComposedScript script =
        composeSinglePageDocument(standin::Application::kName, SinglePageDocumentRequest{1, 210, 297, 3});
    QCOMPARE(session.runner().run(script.source), QStringLiteral("true"));
    if (!placed) return;
    writeNumberedPdf(fixtures.path("placed.pdf"), 1);
    PlacementRequest placement;
    placement.target = 1;
    placement.frame = FrameEdges{0, 0, 210, 297};
    placement.file = fixtures.path("placed.pdf");
    placement.sourcePage = 1;
    QCOMPARE(session.runner().run(composePlacement(standin::Application::kName, placement).source),
             QStringLiteral("true"));
  }
  QStringList kept() const {
    QStringList names;
    for (const QFileInfo& file : standin::keptDocumentFiles(standin::keptDocumentsFolder())) {
      names << file.fileName();
    }
    return names;
  }
  QStringList questions() const {
    QStringList asked;
    for (const ButtonDialog& dialog : dialogs.dialogs.buttonDialogs) asked << dialog.message;
    return asked;
  }
};

}  // namespace plakato::testing
