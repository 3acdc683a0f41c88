// Export, save, the page-count query and the preset list, as the program
// composes them, against the stand-in.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "standin/composedscripts.h"
#include "standin/fakeexporter.h"
#include "standin/document/documentfile.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;

class OutputScripts : public ::testing::Test {
 protected:
  // Makes an A4 document with a 3 bleed; three pages unless told otherwise.
  void makeDocument(int pages = 3) {
    ASSERT_EQ(runner.run(singlePageDocumentScript(pages, 210, 297, 3)), "true");
  }

  // The members are declared in the order they are built: the runner last, since it is built from
  // app and exporter.
  plakato::testing::FixtureDir dir;
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner{app, exporter};
};

TEST_F(OutputScripts, ExportHandsTheActiveDocumentPathAndPresetToTheExporter) {
  makeDocument(3);
  // A name with a space and quotation marks, to show the path survives quoting in the script
  // unchanged.
  const QString path = dir.path(QStringLiteral("out \"1\".pdf"));
  ASSERT_EQ(runner.run(exportScript(path, kPresetSpreads)), "true");
  // The fake exporter records each call, so the test sees exactly what the application handed
  // over.
  ASSERT_EQ(exporter.calls.size(), 1);
  EXPECT_EQ(exporter.calls[0].documentSerial, app.activeDocument->serial);
  EXPECT_EQ(exporter.calls[0].pageCount, 3);
  EXPECT_EQ(exporter.calls[0].path, path);
  EXPECT_EQ(exporter.calls[0].preset, kPresetSpreads);
  EXPECT_EQ(app.documents.size(), 1u);  // the document stays open
}

// An unknown preset and a relative path are refused before the exporter is called; after that the
// exporter is set to fail, so it is called once and the reply is still "false".
TEST_F(OutputScripts, ExportFailuresReplyFalse) {
  makeDocument();
  EXPECT_EQ(runner.run(exportScript(dir.path("a.pdf"), "[No such preset]")), "false");
  EXPECT_EQ(runner.run(exportScript("relative.pdf", kPresetPress)), "false");
  EXPECT_TRUE(exporter.calls.isEmpty());
  exporter.succeed = false;
  EXPECT_EQ(runner.run(exportScript(dir.path("b.pdf"), kPresetPress)), "false");
  EXPECT_EQ(exporter.calls.size(), 1);
}

// With no active document there is nothing to export, and the exporter is never called.
TEST_F(OutputScripts, ExportWithoutADocumentRepliesFalse) {
  EXPECT_EQ(runner.run(exportScript(dir.path("a.pdf"), kPresetPress)), "false");
  EXPECT_TRUE(exporter.calls.isEmpty());
}

// A successful save writes the file and closes the document, leaving no active document; the file
// is loaded back to check its pages, and its name is the file name.
TEST_F(OutputScripts, SaveWritesTheDocumentFileAndCloses) {
  makeDocument(4);
  const QString path = dir.path(QStringLiteral("job.indd"));
  ASSERT_EQ(runner.run(saveScript(path)), "true");
  EXPECT_TRUE(app.documents.empty());
  EXPECT_EQ(app.activeDocument, nullptr);
  QString error;
  const auto saved = DocumentFile::load(path, &error);
  ASSERT_TRUE(saved) << error.toStdString();
  EXPECT_EQ(saved->pageCount(), 4);
  EXPECT_EQ(saved->name, "job.indd");
}

// A missing folder and a relative path both fail, the document stays open and unsaved with an
// empty filePath, and with no document left a save replies "false".
TEST_F(OutputScripts, SaveFailuresReplyFalseAndKeepTheDocumentOpen) {
  makeDocument();
  EXPECT_EQ(runner.run(saveScript(dir.path("no folder/job.indd"))), "false");
  EXPECT_EQ(runner.run(saveScript("job.indd")), "false");
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_TRUE(app.activeDocument->filePath.isEmpty());
  app.closeDocument(app.activeDocument);
  EXPECT_EQ(runner.run(saveScript(dir.path("job.indd"))), "false");
}

// A write guard that refuses every path stops both save and export: no file is written and the
// exporter is never called.
TEST_F(OutputScripts, WritesAreRefusedWhereTheGuardSaysNo) {
  makeDocument();
  app.writeGuard = [](const QString&) { return false; };
  EXPECT_EQ(runner.run(saveScript(dir.path("job.indd"))), "false");
  EXPECT_EQ(runner.run(exportScript(dir.path("a.pdf"), kPresetPress)), "false");
  EXPECT_FALSE(QFileInfo::exists(dir.path("job.indd")));
  EXPECT_TRUE(exporter.calls.isEmpty());
}

// Twelve spreads of two pages give 24; the count is read from the saved file.
TEST_F(OutputScripts, SavedDocumentsAreCountedByThePageCountScript) {
  ASSERT_EQ(runner.run(spreadDocumentScript(12, 182, 257, BindingSide::Right, 3)), "true");
  const QString path = dir.path(QStringLiteral("book \"final\".indd"));
  ASSERT_EQ(runner.run(saveScript(path)), "true");
  EXPECT_EQ(runner.run(pageCountScript(path)), "24");
  EXPECT_TRUE(app.documents.empty());  // the query closes what it opened
}

// Variable-data jobs bring tens of thousands of pages: such a document is
// made, placed on to its last page, saved and counted like any other.
TEST_F(OutputScripts, JobsOfTensOfThousandsOfPagesAreMadeSavedAndCounted) {
  const QString source = dir.path(QStringLiteral("source.pdf"));
  plakato::testing::writeNumberedPdf(source, 2);
  const struct {
    const char* name;
    QString document;
    PlaceOn placeOn;
    int lastTarget;
    int pages;
  } cases[] = {
      {"single pages", singlePageDocumentScript(30000, 210, 297, 3), PlaceOn::Page, 30000, 30000},
      {"spreads", spreadDocumentScript(15000, 210, 297, BindingSide::Right, 3), PlaceOn::Spread, 15000, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runner.run(c.document), "true");
    ASSERT_EQ(app.activeDocument->pageCount(), c.pages);
    // Places page 2 of the source on the last page or spread, so the placement has to reach the
    // very end of the document.
    PlacementRequest r = placementRequest(source);
    r.placeOn = c.placeOn;
    r.target = c.lastTarget;
    r.sourcePage = 2;
    ASSERT_EQ(runner.run(placementScript(r)), "true") << runner.lastFailureReason().toStdString();
    const Document& d = *app.activeDocument;
    // The last spread must hold exactly the one frame just placed, showing page 2 of the source.
    ASSERT_EQ(d.spreads().last().frames.size(), 1);
    EXPECT_EQ(d.spreads().last().frames[0].graphic->page, 2);
    const QString path = dir.path(QStringLiteral("%1.indd").arg(QLatin1String(c.name)));
    ASSERT_EQ(runner.run(saveScript(path)), "true");
    EXPECT_EQ(runner.run(pageCountScript(path)), QString::number(c.pages));
  }
}

// After reopening, the script sets the page count to 5 without saving, and that setting is its
// reply.
TEST_F(OutputScripts, PageCountLeavesAnOpenDocumentOpenWithItsEdits) {
  makeDocument(2);
  const QString path = dir.path(QStringLiteral("open.indd"));
  ASSERT_EQ(runner.run(saveScript(path)), "true");
  // The operator opens the document again and edits it without saving.
  ASSERT_EQ(runner.run(joined({"tell application \"" + appName() + "\"", "open " + appleScriptStringLiteral(path),
                               "tell document preferences of active document",
                               "set pages per document to 5", "end tell", "end tell"})),
            "5");
  ASSERT_EQ(app.documents.size(), 1u);
  Document* edited = app.activeDocument;
  // With the file already open the count comes from the open document, so it is 5 and not the 2 on
  // disk, and the document stays open and active.
  EXPECT_EQ(runner.run(pageCountScript(path)), "5");
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.activeDocument, edited);
  EXPECT_EQ(edited->pageCount(), 5);
}

// The saved two-page file is not open while a seven-page document is active; the query opens the
// file, counts 2 and closes only it.
TEST_F(OutputScripts, PageCountOfAnotherOpenDocumentClosesOnlyWhatItOpened) {
  makeDocument(2);
  const QString path = dir.path(QStringLiteral("two.indd"));
  ASSERT_EQ(runner.run(saveScript(path)), "true");
  makeDocument(7);
  Document* working = app.activeDocument;
  EXPECT_EQ(runner.run(pageCountScript(path)), "2");
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.activeDocument, working);
}

// A file of bytes the document loader cannot read, a named pipe and a missing file: the first two
// give -10000, the missing one gives -43 with its path, and no document is left open.
TEST_F(OutputScripts, PageCountOfOtherFilesIsAnExecuteError) {
  const QString foreign = dir.path(QStringLiteral("real.indd"));
  QFile file(foreign);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x06\x06\xed\xf5\xd8\x1d\x46\xe5\xbd\x31\xef\xe7\xfe\x74\xb7\x1d", 16);
  file.close();
  EXPECT_TRUE(runner.run(pageCountScript(foreign)).startsWith("Execute error: -10000\nDetails: "));
  const QString pipe = dir.path(QStringLiteral("pipe.indd"));
  // mkfifo makes a named pipe with read and write for the owner only.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_TRUE(runner.run(pageCountScript(pipe)).startsWith("Execute error: -10000\nDetails: "));
  EXPECT_EQ(runner.run(pageCountScript(dir.path("missing.indd"))),
            "Execute error: -43\nDetails: File " + dir.path("missing.indd") + " wasn’t found.");
  EXPECT_TRUE(app.documents.empty());
}

// The default list, then a list set by the test; each name is followed by "..." and a carriage
// return after the first item, and quotation marks in a preset name do not reach the reply.
TEST_F(OutputScripts, PresetListAsTheJapaneseMenuShowsIt) {
  EXPECT_EQ(runner.run(presetListScript()),
            QStringLiteral("定義...\r[高品質印刷]...\r[プレス品質]...\r[見開き印刷]...\r"));
  app.exportPresets = QStringList{QStringLiteral("A"), QStringLiteral("B \"quoted\"")};
  EXPECT_EQ(runner.run(presetListScript()), QStringLiteral("定義...\rA...\rB quoted...\r"));
}

// Naming the menus in English gives -1728, since only the Japanese menu names are found.
TEST_F(OutputScripts, PresetListOfAnotherMenuIsAnExecuteError) {
  QString english = presetListScript();
  english.replace(QStringLiteral("PDF 書き出しプリセット"), QStringLiteral("PDF Export Presets"));
  english.replace(QStringLiteral("ファイル"), QStringLiteral("File"));
  EXPECT_TRUE(runner.run(english).startsWith("Execute error: -1728\nDetails: Can’t get submenu"));
}

TEST_F(OutputScripts, BringingThisApplicationToTheFrontRepliesTrue) {
  EXPECT_EQ(runner.run(activateSelfScript()), "true");
}

TEST(StandInRunner, AnswersProbesUnderItsOwnName) {
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  // The runner answers a probe and reports its own application name, and that name does not
  // contain the other application's name the test checks for.
  EXPECT_TRUE(runner.probeApplication());
  EXPECT_EQ(runner.runningApplicationName(), "Plakato Layout Stand-in");
  EXPECT_FALSE(runner.runningApplicationName().contains("InDesign"));
}

}  // namespace
}  // namespace plakato::standin
