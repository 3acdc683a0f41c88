// What the document window relies on of the stand-in: the events it hears,
// whether a document has unsaved changes, and saving, opening and exporting
// by API.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "standin/composedscripts.h"
#include "standin/fakeexporter.h"
#include "standin/document/documentcommands.h"
#include "standin/document/documentfile.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/unwritablefolder.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;
using Event = Application::Event;

// Every event the application sends lands in `heard`. The FakeExporter records each call instead
// of writing a PDF.
class DocumentCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id returned here is kept for removeListener in TearDown, and for the test that removes
    // the listener itself.
    listener = app.addListener([this](Event event) { heard.append(event); });
  }
  void TearDown() override { app.removeListener(listener); }

  // Makes an A4 document with 3 mm of bleed and returns the active one. The reference stays valid
  // only until that document is closed.
  Document& makeDocument(int pages = 3) {
    EXPECT_EQ(runner.run(singlePageDocumentScript(pages, 210, 297, 3)), "true");
    return *app.activeDocument;
  }
  int count(Event event) const { return int(heard.count(event)); }

  plakato::testing::FixtureDir dir;
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner{app, exporter};
  QList<Event> heard;
  int listener = 0;
};

TEST_F(DocumentCommands, ScriptsThatBringAnApplicationForwardAreHeard) {
  struct Case {
    const char* name;
    QString script;
    Event event;
  };
  const Case cases[] = {
      {"the stand-in", QStringLiteral("tell application \"%1\"\ractivate\rend tell").arg(appName()),
       Event::BroughtToFront},
      {"this program (the composed script)", activateSelfScript(), Event::ProgramToFront},
      {"no target", QStringLiteral("activate"), Event::ProgramToFront},
  };
  for (const Case& c : cases) {
    heard.clear();
    runner.run(c.script);
    EXPECT_EQ(count(c.event), 1) << c.name;
    // Each case must send its own event once and never the other one.
    EXPECT_EQ(count(c.event == Event::BroughtToFront ? Event::ProgramToFront : Event::BroughtToFront), 0)
        << c.name;
  }
}

TEST_F(DocumentCommands, EveryScriptAndEveryDocumentChangeIsHeard) {
  makeDocument();
  EXPECT_GE(count(Event::DocumentsChanged), 1);
  // A script that fails half-way may have changed things too.
  heard.clear();
  // Division by zero stops the script with an "Execute error" reply. Even so, exactly one
  // DocumentsChanged is sent, since a script that fails half-way may already have changed
  // documents.
  EXPECT_TRUE(runner.run(QStringLiteral("tell application \"%1\"\rset x to 1 / 0\rend tell").arg(appName()))
                  .startsWith("Execute error"));
  EXPECT_EQ(count(Event::DocumentsChanged), 1);
  // A listener removed hears nothing more.
  app.removeListener(listener);
  heard.clear();
  // Once the listener is removed, even closing a document reaches nobody.
  app.closeDocument(app.activeDocument);
  EXPECT_TRUE(heard.isEmpty());
}

TEST_F(DocumentCommands, UnsavedChangesFollowSavingAndEditing) {
  Document& document = makeDocument();
  EXPECT_TRUE(document.hasUnsavedChanges()) << "never saved";
  const QString path = dir.path("job.indd");
  QString error;
  // A successful save names the document after the file, records the path and clears the unsaved
  // state.
  ASSERT_TRUE(saveDocumentAs(app, document, path, &error)) << error.toStdString();
  EXPECT_FALSE(document.hasUnsavedChanges());
  EXPECT_EQ(document.name, "job.indd");
  EXPECT_EQ(document.filePath, path);

  // A placement by script changes it.
  plakato::testing::writeNumberedPdf(dir.path("a.pdf"), 1);
  ASSERT_EQ(runner.run(placementScript(placementRequest(dir.path("a.pdf")))), "true");
  EXPECT_TRUE(document.hasUnsavedChanges());

  // Saved by script (the run's save without its close) it is saved again.
  ASSERT_EQ(runner.run(withLine(saveScript(path), "close", "")), "true");
  EXPECT_FALSE(document.hasUnsavedChanges());

  // Opened from its file it counts as saved.
  const auto loaded = DocumentFile::load(path, &error);
  ASSERT_TRUE(loaded) << error.toStdString();
  EXPECT_FALSE(loaded->hasUnsavedChanges());
  // A document loaded from its file starts saved, and any edit makes it unsaved again.
  loaded->editSpreads().first().frames.clear();
  EXPECT_TRUE(loaded->hasUnsavedChanges());
}

// Every change a script can make to a document leaves it unsaved and not
// exported as it is now; what only reads it, or sets what it holds already,
// leaves it saved and exported. Each case runs after a frame with a placed
// graphic was made, the document saved and exported, in one script, so that
// the frame can be named.
TEST_F(DocumentCommands, EveryChangeByScriptIsUnsavedAndUnexported) {
  struct Case {
    const char* name;
    QString lines;
    bool changes;
  };
  // Every case runs after a frame `f` was made on page 1, filled and saved and exported, all in
  // the same script; `changes` says whether the case's lines alter the document.
  const Case cases[] = {
      {"bleed", "set document bleed top offset of document preferences to 5", true},
      {"page width", "set page width of document preferences to 100", true},
      {"page count", "set pages per document of document preferences to 4", true},
      {"facing pages", "set facing pages of document preferences to true", true},
      {"binding", "set page binding of document preferences to right to left", true},
      {"margins", "tell master spread 1\rtell margin preferences of pages\rset top to 9\rend tell\rend tell", true},
      {"ruler origin", "set ruler origin of view preferences to page origin", true},
      {"reference point", "set transform reference point of layout window 1 to bottom right anchor", true},
      {"spread locked", "set allow page shuffle of spread 1 to false", true},
      {"page deleted", "delete page 2", true},
      {"frame made", "tell page 2\rmake text frame\rend tell", true},
      {"frame deleted", "delete f", true},
      {"bounds", "set geometric bounds of f to {0, 0, 20, 20}", true},
      {"stroke weight", "set stroke weight of f to 2", true},
      {"stroke colour", "set stroke color of f to swatch \"Black\"", true},
      {"fill colour", "set fill color of f to swatch \"Black\"", true},
      {"locked", "set locked of f to true", true},
      {"contents", "set contents of f to \"x\"", true},
      {"rotation", "set absolute rotation angle of all graphics of f to 90", true},
      {"horizontal scale", "set absolute horizontal scale of all graphics of f to 50", true},
      {"vertical scale", "set absolute vertical scale of all graphics of f to 50", true},
      {"fit", "tell all graphics of f\rfit given proportionally\rend tell", true},
      {"move", "tell all graphics of f\rmove by {1, 1}\rend tell", true},
      {"placed again", "tell f\rplace (other as alias)\rend tell", true},
      {"vertical justification", "set vertical justification of text frame preference 1 of f to center align",
       true},
      {"ignore wrap", "set ignore wrap of text frame preference 1 of f to true", true},
      {"point size", "set point size of parent story of f to 20", true},
      {"justification", "set justification of parent story of f to center align", true},
      {"text colour", "set fill color of parent story of f to swatch \"Registration\"", true},
      {"story contents", "set contents of parent story of f to \"y\"", true},
      // Questions, and values set to what they are.
      {"questions",
       "set w to page width of document preferences\rset b to geometric bounds of f\rset n to count pages\r"
       "set r to absolute rotation angle of all graphics of f",
       false},
      {"the same ruler origin", "set ruler origin of view preferences to spread origin", false},
      {"the same bleed", "set document bleed top offset of document preferences to 3", false},
      {"exported again", "export format PDF type to \"" + dir.path("again.pdf") + "\" using \"[プレス品質]\"",
       false},
  };
  // Two one-page PDFs: `source` is placed first, and `other` is the file the "placed again" case
  // places.
  plakato::testing::writeNumberedPdf(dir.path("a.pdf"), 1);
  plakato::testing::writeNumberedPdf(dir.path("b.pdf"), 1);
  for (const Case& c : cases) {
    // Each case starts a fresh two-page document and closes it at the end, so no case sees
    // another's changes.
    Document& document = makeDocument(2);
    const QString saved = dir.path("saved.indd");
    // `source` and `other` are set outside the tell blocks. The case's lines run inside "tell
    // document 1", after the save and the export, and the script ends by returning "true" so every
    // case has the same reply.
    const QStringList script{
        QStringLiteral("set source to POSIX file \"%1\"").arg(dir.path("a.pdf")),
        QStringLiteral("set other to POSIX file \"%1\"").arg(dir.path("b.pdf")),
        QStringLiteral("tell application \"%1\"").arg(appName()),
        QStringLiteral("tell document 1"),
        QStringLiteral("tell page 1"),
        QStringLiteral("set f to make text frame with properties {geometric bounds:{10, 10, 50, 50}}"),
        QStringLiteral("end tell"),
        QStringLiteral("tell f"),
        QStringLiteral("place (source as alias)"),
        QStringLiteral("end tell"),
        QStringLiteral("save to \"%1\"").arg(saved),
        QStringLiteral("export format PDF type to \"%1\" using \"[プレス品質]\"").arg(dir.path("job.pdf")),
        c.lines,
        QStringLiteral("end tell"),
        QStringLiteral("end tell"),
        QStringLiteral("return \"true\""),
    };
    ASSERT_EQ(runner.run(script.join(u'\r')), "true") << c.name;
    EXPECT_EQ(document.hasUnsavedChanges(), c.changes) << c.name;
    // A change must mark the document both unsaved and no longer exported as it is; a case without
    // changes must leave both as they were.
    EXPECT_EQ(document.exportedAsItIsNow(), !c.changes) << c.name;
    // The case is what it says: the file saved before it holds another
    // document exactly when it changed something.
    QString error;
    const auto before = DocumentFile::load(saved, &error);
    ASSERT_TRUE(before) << error.toStdString();
    // The name is copied so that the serialised texts differ only if the content itself changed.
    before->name = document.name;
    EXPECT_EQ(DocumentFile::serialize(*before) != DocumentFile::serialize(document), c.changes) << c.name;
    app.closeDocument(&document);
  }
}

TEST_F(DocumentCommands, AFailedSaveLeavesTheDocumentAsItWas) {
  Document& document = makeDocument();
  const QString name = document.name;
  struct Case {
    const char* name;
    QString path;
  };
  // A missing folder, a relative path, an empty path and a path naming a folder must all fail with
  // an error message. The document keeps its name, stays without a path and stays unsaved.
  const Case cases[] = {
      {"missing folder", dir.path("no folder/job.indd")},
      {"relative path", QStringLiteral("job.indd")},
      {"empty path", QString()},
      {"a folder", dir.root()},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(saveDocumentAs(app, document, c.path, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_EQ(document.name, name) << c.name;
    EXPECT_TRUE(document.filePath.isEmpty()) << c.name;
    EXPECT_TRUE(document.hasUnsavedChanges()) << c.name;
  }
}

TEST_F(DocumentCommands, AFailedSaveKeepsTheFileThatWasThere) {
  Document& document = makeDocument(2);
  const QString path = dir.path("kept/job.indd");
  ASSERT_TRUE(QDir().mkpath(dir.path("kept")));
  QString error;
  ASSERT_TRUE(saveDocumentAs(app, document, path, &error)) << error.toStdString();
  // The bytes of the first save, kept to compare against the file after the failed save.
  const QByteArray before = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  // A change makes the second save write something different from the first.
  document.setPagesPerDocument(5);
  {
    // The folder is unwritable only inside this block. Where that can't be arranged, the test is
    // skipped instead of passing.
    plakato::testing::UnwritableFolder unwritable(dir.path("kept"));
    if (!unwritable.active()) GTEST_SKIP() << "the folder cannot be made unwritable here";
    EXPECT_FALSE(saveDocumentAs(app, document, path, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The failed save leaves the earlier file byte for byte, and the document still counts as
  // unsaved.
  EXPECT_EQ(file.readAll(), before);
  EXPECT_TRUE(document.hasUnsavedChanges());
}

TEST_F(DocumentCommands, OpeningBringsAnOpenDocumentForwardOrAdoptsTheFile) {
  Document& first = makeDocument(2);
  const QString path = dir.path("first.indd");
  QString error;
  ASSERT_TRUE(saveDocumentAs(app, first, path, &error));
  makeDocument(4);
  ASSERT_NE(app.activeDocument, &first);

  // Opening the path of a document already open returns that same document and makes it active,
  // without loading a second copy.
  EXPECT_EQ(openDocumentFile(app, path, &error), &first);
  EXPECT_EQ(app.activeDocument, &first);
  EXPECT_EQ(app.documents.size(), 2u);

  app.closeDocument(&first);
  // Once the document is closed, opening the path loads a new one from the file: its 2 pages,
  // active, and counted as saved.
  Document* reopened = openDocumentFile(app, path, &error);
  ASSERT_NE(reopened, nullptr) << error.toStdString();
  EXPECT_EQ(reopened->pageCount(), 2);
  EXPECT_EQ(app.activeDocument, reopened);
  EXPECT_FALSE(reopened->hasUnsavedChanges());

  QFile other(dir.path("other.indd"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("not a stand-in document");
  other.close();
  for (const QString& bad : {dir.path("other.indd"), dir.path("missing.indd")}) {
    error.clear();
    EXPECT_EQ(openDocumentFile(app, bad, &error), nullptr) << bad.toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(app.documents.size(), 2u);
}

TEST_F(DocumentCommands, ExportHandsTheDocumentToTheExporterOrSaysWhyNot) {
  Document& document = makeDocument();
  QString error;
  // The fake reports this page as left out; the same list must come back through `leftOut` and
  // into lastExport.
  exporter.leavesOut = {{QStringLiteral("/src/a.pdf"), 1, QStringLiteral("ファイルが見つかりません")}};
  QList<LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocumentPdf(app, exporter, document, dir.path("a.pdf"), kPresetSpreads, &error, &leftOut));
  ASSERT_EQ(exporter.calls.size(), 1);
  EXPECT_EQ(exporter.calls[0].documentSerial, document.serial);
  EXPECT_EQ(exporter.calls[0].path, dir.path("a.pdf"));
  EXPECT_EQ(exporter.calls[0].preset, kPresetSpreads);
  EXPECT_EQ(leftOut, exporter.leavesOut);
  // The document knows it as its last export.
  ASSERT_TRUE(document.lastExport());
  EXPECT_EQ(document.lastExport()->path, dir.path("a.pdf"));
  EXPECT_EQ(document.lastExport()->preset, kPresetSpreads);
  EXPECT_EQ(document.lastExport()->leftOut, exporter.leavesOut);
  // The export records the document's revision at that moment, which is what lets a later change
  // count as unexported.
  EXPECT_EQ(document.lastExport()->revision, document.revision());

  struct Case {
    const char* name;
    QString path;
    QString preset;
  };
  // An unknown preset and a relative path are refused before the exporter is called, so its call
  // count stays at one.
  const Case cases[] = {
      {"unknown preset", dir.path("b.pdf"), QStringLiteral("[No such preset]")},
      {"relative path", QStringLiteral("b.pdf"), kPresetPress},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(exportDocumentPdf(app, exporter, document, c.path, c.preset, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
  EXPECT_EQ(exporter.calls.size(), 1) << "refused before the exporter";
  // With `succeed` false the fake fails, and its message is passed through as the error.
  exporter.succeed = false;
  EXPECT_FALSE(exportDocumentPdf(app, exporter, document, dir.path("c.pdf"), kPresetPress, &error));
  EXPECT_EQ(error, "the disk is full");
}

TEST_F(DocumentCommands, WritesAreRefusedWhereTheGuardSaysNo) {
  Document& document = makeDocument();
  // The guard refuses every path, so saving and exporting both fail: no file is written and the
  // exporter is never called.
  app.writeGuard = [](const QString&) { return false; };
  QString error;
  EXPECT_FALSE(saveDocumentAs(app, document, dir.path("job.indd"), &error));
  EXPECT_FALSE(exportDocumentPdf(app, exporter, document, dir.path("a.pdf"), kPresetPress, &error));
  EXPECT_FALSE(QFileInfo::exists(dir.path("job.indd")));
  EXPECT_TRUE(exporter.calls.isEmpty());
}

}  // namespace
}  // namespace plakato::standin
