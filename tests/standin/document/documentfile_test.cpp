// The stand-in's own document file: what is saved comes back whole, and
// anything else is refused with a reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/composedscripts.h"
#include "standin/fakeexporter.h"
#include "standin/document/documentfile.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/specialfiles.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;

// A document with every kind of content: spreads of two, a placed page with
// transformations, a stroked frame, a caption and a page left out.
std::unique_ptr<plakato::testing::StandInApplication> richApplication(const QString& pdf) {
  // The runner drives this application through scripts. Each run answers with the text "true" when
  // the script succeeded, which is what every `EXPECT_EQ` here checks.
  auto app = std::make_unique<plakato::testing::StandInApplication>();
  FakeExporter exporter;
  StandInRunner runner(*app, exporter);
  // This script must run first, because the placement and caption scripts after it act on the
  // application's active document.
  EXPECT_EQ(runner.run(spreadDocumentScript(2, 182, 257, BindingSide::Right, 3)), "true");
  // Each field is moved off its default so that a field lost on the round trip would make the
  // loaded spreads differ. `sourcePage` 2 exists, since the test writes a source of two pages.
  PlacementRequest p = placementRequest(pdf);
  p.sourcePage = 2;
  p.fit = FitMode::Proportional;
  p.rotation = 270;
  p.offsetX = 1.25;
  p.stroke = true;
  p.crop = 6;
  p.transparent = true;
  p.placeOn = PlaceOn::Spread;
  EXPECT_EQ(runner.run(placementScript(p)), "true");
  EXPECT_EQ(runner.run(captionScript(3, 10, 20, 60, 25, "図 \"1\"", "Registration", 9)),
            "true");
  // A page the source does not have: left out, its reason kept with it.
  PlacementRequest beyond = placementRequest(pdf);
  // The source has two pages, so page 5 cannot be placed. The frame is kept with a left-out
  // reason, which the round-trip test finds again.
  beyond.sourcePage = 5;
  beyond.target = 2;
  EXPECT_EQ(runner.run(placementScript(beyond)), "true");
  // The spine origin and the changed left margin are set after the scripts, so both values differ
  // from what the scripts alone would leave.
  app->activeDocument->setRulerOrigin(RulerOrigin::Spine);
  MarginPreferences margins = app->activeDocument->masterMargins();
  margins.left = 4.5;
  app->activeDocument->setMasterMargins(margins);
  return app;
}

// Saves the rich document, loads it back and compares every part that can be read from outside.
// Only `rulerOrigin` and `transformReferencePoint` are compared with fixed values rather than with
// the original.
TEST(DocumentFile, WhatIsSavedComesBackWhole) {
  plakato::testing::FixtureDir dir;
  const QString pdf = dir.path("source.pdf");
  plakato::testing::writeNumberedPdf(pdf, 2);
  const auto app = richApplication(pdf);
  Document& original = *app->activeDocument;
  const QString path = dir.path("whole.indd");
  QString error;
  ASSERT_TRUE(DocumentFile::save(original, path, &error)) << error.toStdString();
  const auto loaded = DocumentFile::load(path, &error);
  ASSERT_TRUE(loaded) << error.toStdString();
  EXPECT_EQ(loaded->spreads(), original.spreads());
  EXPECT_EQ(loaded->preferences(), original.preferences());
  EXPECT_EQ(loaded->masterMargins(), original.masterMargins());
  EXPECT_EQ(loaded->swatches(), original.swatches());
  EXPECT_EQ(loaded->rulerOrigin(), RulerOrigin::Spine);
  EXPECT_EQ(loaded->transformReferencePoint(), AnchorPoint::Center);
  // The loaded name is taken from the file name of the path it was loaded from.
  EXPECT_EQ(loaded->name, "whole.indd");
  EXPECT_EQ(loaded->filePath, path);
  // Three frames: the placed page, the caption and the left-out placement.
  EXPECT_EQ(loaded->frames().size(), 3);
  QStringList leftOut;
  // Only the placement beyond the source's pages carries a reason, so exactly one entry is
  // expected. That reason states the source's page count of 2.
  for (const Frame* f : loaded->frames()) {
    if (f->graphic && !f->graphic->leftOut.isEmpty()) leftOut << f->graphic->leftOut;
  }
  EXPECT_EQ(leftOut, QStringList{QStringLiteral("そのページがありません（このファイルは 2 ページです）")});
  // New frames and pages get ids of their own after loading.
  Document copy = *loaded;
  Frame frame;
  const int id = copy.addFrame(0, frame);
  // If loading did not carry the id counter past the loaded ids, `addFrame` could hand out an id a
  // loaded frame already has.
  for (const Frame* f : original.frames()) EXPECT_NE(f->id, id);
}

TEST(DocumentFile, NamesItsFormatAndVersion) {
  // A default document is enough, because the format name and version do not depend on content.
  const QByteArray bytes = DocumentFile::serialize(Document());
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  EXPECT_EQ(root.value("format").toString(), "Plakato Layout Stand-in document");
  EXPECT_EQ(root.value("version").toInt(), 1);
}

// The text is written straight, not through QJsonDocument; it must still be
// exactly what QJsonDocument writes indented for it (so files saved before
// stay byte for byte what the program writes now), and read back whole,
// whatever the texts and numbers hold.
TEST(DocumentFile, IsWrittenAsQtWritesIndentedJson) {
  plakato::testing::FixtureDir dir;
  const QString pdf = dir.path("source.pdf");
  plakato::testing::writeNumberedPdf(pdf, 2);
  const auto app = richApplication(pdf);
  Document& document = *app->activeDocument;
  // The backslash, quote, tab, U+0001 and trailing blank each take a different path through JSON
  // escaping.
  document.name = QStringLiteral("案内 \\ \"tab\"\t\x01 ") + QChar(0xd800);  // a lone surrogate too
  document.setSwatches(document.swatches() + QStringList{QStringLiteral("Spot/Ünïcode\n")});
  // These numbers cover a value with no exact binary form, a tiny value that may print with an
  // exponent, and a large value with a fraction. Their text must match Qt's number formatting
  // exactly.
  document.setBleed(Document::BleedEdge::Top, 0.1);
  MarginPreferences margins = document.masterMargins();
  margins.top = 1e-7;
  margins.bottom = 5432.125;
  document.setMasterMargins(margins);
  for (Spread& spread : document.editSpreads()) {
    for (Frame& frame : spread.frames) {
      frame.bounds.left = -2.5e-3;
      // Negative zero and 9999999.5 are further cases where a hand-written number format could
      // differ from Qt's.
      if (frame.graphic) frame.graphic->ops.append({GraphicOp::Kind::MoveBy, -0.0, 9999999.5});
    }
  }
  const Document empty;
  // The full document and an empty one are both checked. Re-indenting the same bytes with
  // `QJsonDocument` exposes any difference in spacing, escaping, member order or number text.
  for (const Document* d : {static_cast<const Document*>(&document), &empty}) {
    const QByteArray bytes = DocumentFile::serialize(*d);
    EXPECT_EQ(bytes.toStdString(), QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Indented).toStdString());
  }
  QString error;
  // Matching text is not enough on its own. Parsing it back shows the escaped texts and the
  // numbers return with the same values.
  const auto back = DocumentFile::parse(DocumentFile::serialize(document), &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(back->name, document.name);
  EXPECT_EQ(back->swatches(), document.swatches());
  EXPECT_EQ(back->spreads(), document.spreads());
  EXPECT_EQ(back->masterMargins(), document.masterMargins());
  EXPECT_EQ(back->preferences(), document.preferences());
}

// A case name, printed when a case is accepted by mistake, and the change that damages an
// otherwise valid file.
struct BadFile {
  const char* name;
  std::function<void(QJsonObject&)> change;
};

class DamagedFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(DamagedFiles, AreRefusedWithAReason) {
  Document d;
  // The base file must be valid and must have pages and a frame on the second spread, so that each
  // change has something to break. The frame's page is a page of spread 1, and it is added to
  // spread 1.
  d.setPagesPerDocument(3);
  Frame frame;
  frame.pageId = d.spreads()[1].pages[0].id;
  d.addFrame(1, frame);
  // The base is serialized, parsed into objects, changed, then written again with `toJson`.
  // Refusal therefore cannot depend on the exact spacing `serialize` produces.
  QJsonObject root = QJsonDocument::fromJson(DocumentFile::serialize(d)).object();
  GetParam().change(root);
  QString error;
  EXPECT_FALSE(DocumentFile::parse(QJsonDocument(root).toJson(), &error)) << GetParam().name;
  // Every refusal must come with a reason, not just a failed result.
  EXPECT_FALSE(error.isEmpty());
}

// `toArray` and `toObject` return copies, so a changed spread only takes effect once `setSpread`
// writes the whole array back.
QJsonObject spreadAt(const QJsonObject& root, int i) { return root["spreads"].toArray()[i].toObject(); }
void setSpread(QJsonObject& root, int i, const QJsonObject& spread) {
  QJsonArray spreads = root["spreads"].toArray();
  spreads[i] = spread;
  root["spreads"] = spreads;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DamagedFiles,
    ::testing::Values(
        BadFile{"another format", [](QJsonObject& r) { r["format"] = "Something else"; }},
        BadFile{"a newer version", [](QJsonObject& r) { r["version"] = 2; }},
        BadFile{"no preferences", [](QJsonObject& r) { r.remove("preferences"); }},
        BadFile{"a page width of zero",
                [](QJsonObject& r) {
                  // The same copy, change and write-back pattern applies to preferences, since
                  // `r["preferences"].toObject()` is a copy.
                  QJsonObject p = r["preferences"].toObject();
                  p["pageWidthMm"] = 0;
                  r["preferences"] = p;
                }},
        BadFile{"a negative bleed",
                [](QJsonObject& r) {
                  QJsonObject p = r["preferences"].toObject();
                  p["bleedTopMm"] = -1;
                  r["preferences"] = p;
                }},
        BadFile{"an unknown binding",
                [](QJsonObject& r) {
                  QJsonObject p = r["preferences"].toObject();
                  p["pageBinding"] = "diagonal";
                  r["preferences"] = p;
                }},
        BadFile{"no spreads", [](QJsonObject& r) { r["spreads"] = QJsonArray(); }},
        BadFile{"a spread without pages",
                [](QJsonObject& r) {
                  QJsonObject s = spreadAt(r, 0);
                  s["pages"] = QJsonArray();
                  setSpread(r, 0, s);
                }},
        BadFile{"two pages with one id",
                [](QJsonObject& r) {
                  // Spread 1 gets spread 0's pages, so one page id now appears on two spreads.
                  QJsonObject s = spreadAt(r, 1);
                  s["pages"] = spreadAt(r, 0)["pages"];
                  setSpread(r, 1, s);
                }},
        BadFile{"a frame on a page of another spread",
                [](QJsonObject& r) {
                  // The frame is moved to spread 0 while its `pageId` still names a page of spread
                  // 1. Emptying spread 1's frames makes that mismatch the only fault.
                  QJsonObject s = spreadAt(r, 0);
                  s["frames"] = spreadAt(r, 1)["frames"];
                  setSpread(r, 0, s);
                  QJsonObject t = spreadAt(r, 1);
                  t["frames"] = QJsonArray();
                  setSpread(r, 1, t);
                }},
        BadFile{"a frame without bounds",
                [](QJsonObject& r) {
                  QJsonObject s = spreadAt(r, 1);
                  QJsonArray frames = s["frames"].toArray();
                  QJsonObject f = frames[0].toObject();
                  // Three numbers are not a set of bounds, so the frame counts as having none.
                  f["boundsMm"] = QJsonArray{1, 2, 3};
                  frames[0] = f;
                  s["frames"] = frames;
                  setSpread(r, 1, s);
                }}));

TEST(DocumentFile, NotJsonAndNotAFileAreRefused) {
  QString error;
  // The first input is not JSON at all. `"[1, 2]"` is valid JSON but its root is an array, not an
  // object.
  EXPECT_FALSE(DocumentFile::parse("\x06\x06\xed\xf5 binary", &error));
  EXPECT_FALSE(DocumentFile::parse("[1, 2]", &error));
  plakato::testing::FixtureDir dir;
  // An empty file, a folder, a missing path, an endless device and a fifo are all refused. Load
  // must not wait on the fifo or read `/dev/zero` without end.
  QFile empty(dir.path("empty.indd"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_FALSE(DocumentFile::load(dir.path("empty.indd"), &error));
  EXPECT_FALSE(DocumentFile::load(dir.root(), &error));
  EXPECT_FALSE(DocumentFile::load(dir.path("missing.indd"), &error));
  EXPECT_FALSE(DocumentFile::load(QStringLiteral("/dev/zero"), &error));
  plakato::testing::Fifo fifo(dir.path("stream.indd"));
  ASSERT_TRUE(fifo.made());
  EXPECT_FALSE(DocumentFile::load(dir.path("stream.indd"), &error));
  EXPECT_FALSE(fifo.releasedAReader());
}

// A document nests eight levels deep at most (the document, its spreads, a
// spread, its frames, a frame, its graphic, its operations, one operation).
// Anything deeper is refused as soon as the level too deep opens, whatever
// follows; brackets inside texts are no levels.
TEST(DocumentFile, NestingDeeperThanADocumentIsRefusedAtOnce) {
  Document d;
  d.setPagesPerDocument(2);
  const QByteArray plain = DocumentFile::serialize(d);
  // Ten thousand nested arrays, far deeper than a depth limit of eight allows.
  const QByteArray tenThousand = QByteArray("[").repeated(10'000) + QByteArray("]").repeated(10'000);
  // A member added at the document's top level.
  auto withMember = [&plain](const QByteArray& value) {
    // The member goes right after the root's opening brace, so its value sits inside the
    // document's own level. For example, "[[[[[[[[]]]]]]]]" holds 8 brackets, giving 1 + 8 = 9
    // levels, which is refused. The 7-bracket case gives exactly 8 levels and parses.
    return QByteArray("{\"extra\": ") + value + ", " + plain.mid(plain.indexOf('{') + 1);
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    bool refusedAsTooDeep;
  };
  const Case cases[] = {
      {"10,000 levels in a member of its own", withMember(tenThousand), true},
      {"10,000 levels never closed", withMember(QByteArray("[").repeated(10'000)), true},
      {"one level more than a document has", withMember("[[[[[[[[]]]]]]]]"), true},
      {"levels a document has", withMember("[[[[[[[]]]]]]]"), false},
      {"brackets and escaped quotes inside a text", withMember(R"("[[[[[[[[[[\"{{{{{{{{{{\\")"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    const auto back = DocumentFile::parse(c.bytes, &error);
    if (c.refusedAsTooDeep) {
      EXPECT_FALSE(back);
      EXPECT_EQ(error, QStringLiteral("not a valid document of %1: nested deeper than a document is")
                           .arg(Application::kName));
    } else {
      // The unknown "extra" member is accepted and does not change the spreads.
      ASSERT_TRUE(back) << error.toStdString();
      EXPECT_EQ(back->spreads(), d.spreads());
    }
  }
  // The same through a file.
  plakato::testing::FixtureDir dir;
  QFile file(dir.path("deep.indd"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The same 10,000-level value, written to disk so the check also runs through `load`.
  file.write(withMember(tenThousand));
  file.close();
  QString error;
  EXPECT_FALSE(DocumentFile::load(file.fileName(), &error));
  EXPECT_TRUE(error.contains(QLatin1String("nested deeper"))) << error.toStdString();
}

// A file beyond the largest a document takes is refused with that limit as
// the reason, before anything is read (the file here holds no data blocks).
TEST(DocumentFile, AFileBeyondTheLargestDocumentNamesTheLimit) {
  plakato::testing::FixtureDir dir;
  QFile huge(dir.path("huge.indd"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // Resizing without writing data makes a file one byte over the limit. The limit must come from
  // the file's size, before its content is read.
  ASSERT_TRUE(huge.resize(DocumentFile::kMaxFileBytes + 1));
  huge.close();
  QString error;
  EXPECT_FALSE(DocumentFile::load(huge.fileName(), &error));
  EXPECT_EQ(error, "the file is larger than 4 GB, the most a document file may be");
}

// Saving on a full disk: the previous document stays, no temporary file is
// left, and the reason is the system's.
TEST(DocumentFile, AFullDiskKeepsThePreviousDocument) {
  plakato::testing::FixtureDir dir;
  const QString pdf = dir.path("source.pdf");
  plakato::testing::writeNumberedPdf(pdf, 2);
  const auto app = richApplication(pdf);
  const QString path = dir.path("job.indd");
  QString error;
  // A first save that succeeds, whose bytes must survive the failed save below.
  ASSERT_TRUE(DocumentFile::save(*app->activeDocument, path, &error)) << error.toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  saved.close();
  MarginPreferences margins = app->activeDocument->masterMargins();
  // The changed margin means the second save has different text to write.
  margins.left = 7.25;
  app->activeDocument->setMasterMargins(margins);
  bool written = true;
  {
    // The limit is half the size of the first save's bytes, so the second save's output cannot
    // fit. The limit ends with the scope, before the file is read back.
    plakato::testing::FileSizeLimit full(rlim_t(before.size() / 2));
    written = DocumentFile::save(*app->activeDocument, path, &error);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(error, plakato::testing::fileTooLargeReason());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before);
  // Hidden files are listed too, so a temporary file left behind, even a hidden one, would appear
  // next to `job.indd` and `source.pdf`.
  EXPECT_EQ(QDir(dir.root()).entryList(QDir::Files | QDir::Hidden), (QStringList{"job.indd", "source.pdf"}));
}

}  // namespace
}  // namespace plakato::standin
