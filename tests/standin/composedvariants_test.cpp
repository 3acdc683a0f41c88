// Every script the program's composers can write, in each of its variants,
// run in the stand-in with the real PDF export: the model (or the file
// written) then holds what the script asks for. And names that would break
// a script spliced in unescaped reach the model as the literal names, with
// nothing else changed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "composedscripts.h"
#include "standin/document/documentfile.h"
#include "standin/document/exporter.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/qtprinters.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;
using Op = GraphicOp::Kind;

// What a row's scripts work with.
struct Context {
  // The test's fixture folder, set in SetUp; every file a row writes goes under it through path(),
  // so nothing a row leaves outlives the fixture.
  QString folder;  // the test's folder
  // Written fresh in SetUp for each row; the placement rows place page 3 of it, so it needs at
  // least three pages.
  QString pdf;     // a numbered PDF of four pages, trim 100 x 150 mm
  QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
};

// One row of the suite. A null `before` runs nothing first, and `check` runs only after the reply
// matched exactly.
struct VariantCase {
  std::string name;
  // Scripts run first, each answering "true" (the document, say).
  std::function<QStringList(const Context&)> before;
  // The script under test and its reply.
  std::function<QString(const Context&)> script;
  // Compared with ASSERT_EQ, so a wrong reply stops the row before `check` looks at a model the
  // script may not have built.
  QString reply;
  std::function<void(Application&, const Context&)> check;
};

// gtest prints parameters through this hook; with it, failures and generated test names show the
// row's name, not the struct's bytes.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

// Each row gets its own folder, application, exporter and runner. The runner holds references to
// `app` and `*exporter`, so those two members must stay declared before it: members are
// initialised in declaration order.
class ComposedVariants : public ::testing::TestWithParam<VariantCase> {
 protected:
  // The GUI application is made once, before the suite's first test.
  static void SetUpTestSuite() { plakato::testing::ensureGuiApplication(); }
  void SetUp() override {
    context.folder = dir.root();
    context.pdf = dir.path(QStringLiteral("numbered.pdf"));
    // Four numbered pages, so placing page 3 has a page to take and its number can be checked.
    plakato::testing::writeNumberedPdf(context.pdf, 4);
  }
  plakato::testing::FixtureDir dir;
  Context context;
  plakato::testing::StandInApplication app;
  // The real exporter, not a fake: the export rows check the written PDF itself.
  std::unique_ptr<PdfExporter> exporter = makePdfExporter();
  StandInRunner runner{app, *exporter};
};

// Every `before` script must answer "true" before the script under test runs; its reply is then
// matched, and only after that does `check` inspect the model.
TEST_P(ComposedVariants, RunsAndTheModelHoldsWhatItAsks) {
  const VariantCase& c = GetParam();
  if (c.before) {
    for (const QString& script : c.before(context)) ASSERT_EQ(runner.run(script), "true") << c.name;
  }
  ASSERT_EQ(runner.run(c.script(context)), c.reply) << c.name;
  c.check(app, context);
}

// The spread sizes (pages per spread) of the active document.
std::vector<int> spreadSizes(const Application& app) {
  // Counts pages per spread in order: for example, four facing pages give {1, 2, 1}.
  std::vector<int> sizes;
  for (const Spread& s : app.activeDocument->spreads()) sizes.push_back(int(s.pages.size()));
  return sizes;
}

const Frame& onlyFrame(const Application& app) {
  // Expects exactly one frame in the whole document and returns the first.
  const QList<const Frame*> frames = app.activeDocument->frames();
  EXPECT_EQ(frames.size(), 1);
  return *frames.first();
}

// Two single pages, A4 with 3 mm of bleed.
QStringList singlePages(const Context&) {
  // Two pages, because the placement rows target page 2; 210 x 297 mm with 3 mm of bleed.
  return {singlePageDocumentScript(2, 210, 297, 3)};
}

// A placement of page 3 of the numbered PDF on page 2, frame -3/-3 – 213/300,
// crop code, fit code, rotation 90, scales 80/120.5, move 2.5/-4.
PlacementRequest request(const Context& c, int crop = 3, FitMode fit = FitMode::Scale) {
  // Starts from placementRequest's defaults, so `transparent` stays false, `stroke` false and
  // `placeOn` Page unless a row changes them.
  PlacementRequest p = placementRequest(c.pdf);
  p.target = 2;
  p.sourcePage = 3;
  p.crop = crop;
  p.fit = fit;
  // The A4 page plus its 3 mm bleed on every side: -3 and 210 + 3 = 213 across, -3 and 297 + 3 =
  // 300 down.
  p.frame = FrameEdges{-3, -3, 213, 300};
  p.rotation = 90;
  p.scaleX = 80;
  p.scaleY = 120.5;
  p.offsetX = 2.5;
  p.offsetY = -4;
  return p;
}

VariantCase singlePageDocument(const char* name, int pages, bool facing, BindingSide binding,
                               std::vector<int> sizes, PageBinding expected) {
  // Each row makes a 182 x 257 mm document with 3 mm of bleed. Facing pages start with a lone
  // first page, then pairs: four pages give {1, 2, 1}, five give {1, 2, 2}; without facing pages
  // every spread holds one page, whatever the binding.
  return VariantCase{
      name, nullptr,
      [=](const Context&) { return singlePageDocumentScript(pages, 182, 257, 3, facing, binding); },
      "true",
      [=](Application& app, const Context&) {
        ASSERT_EQ(app.documents.size(), 1u);
        const Document& d = *app.activeDocument;
        EXPECT_EQ(spreadSizes(app), sizes);
        EXPECT_EQ(d.preferences().facingPages, facing);
        EXPECT_EQ(d.preferences().binding, expected);
        EXPECT_EQ(d.preferences().pageWidth, 182);
        EXPECT_EQ(d.preferences().pageHeight, 257);
        // The one bleed value reaches the top and the inside alike, and the master margins come
        // out as zero.
        EXPECT_EQ(d.preferences().bleedTop, 3);
        EXPECT_EQ(d.preferences().bleedInside, 3);
        EXPECT_EQ(d.masterMargins(), (MarginPreferences{0, 0, 0, 0}));
      }};
}

VariantCase spreadDocument(const char* name, int spreads, BindingSide binding, PageBinding expected) {
  // Spread documents always have two pages per spread, so 4 spreads give {2, 2, 2, 2}; facing
  // pages is on, and every spread has page shuffling turned off.
  return VariantCase{name, nullptr,
                     [=](const Context&) { return spreadDocumentScript(spreads, 182, 257, binding, 3); },
                     "true",
                     [=](Application& app, const Context&) {
                       EXPECT_EQ(spreadSizes(app), std::vector<int>(size_t(spreads), 2));
                       EXPECT_EQ(app.activeDocument->preferences().binding, expected);
                       EXPECT_TRUE(app.activeDocument->preferences().facingPages);
                       for (const Spread& s : app.activeDocument->spreads()) EXPECT_FALSE(s.allowPageShuffle);
                     }};
}

VariantCase cropCode(int crop, PdfCrop expected) {
  // Transparency is switched on here so the check can see it carried into both the graphic and the
  // application's place preferences.
  return VariantCase{
      "crop code " + std::to_string(crop), singlePages,
      [=](const Context& c) {
        PlacementRequest p = request(c, crop);
        p.transparent = true;
        return placementScript(p);
      },
      "true",
      [=](Application& app, const Context& c) {
        const Frame& f = onlyFrame(app);
        ASSERT_TRUE(f.graphic);
        EXPECT_EQ(f.graphic->crop, expected) << crop;
        EXPECT_EQ(f.graphic->file, c.pdf);
        EXPECT_EQ(f.graphic->page, 3);
        EXPECT_TRUE(f.graphic->transparentBackground);
        // Place preferences hold the source page (3), the transparency flag and the crop; the
        // imported page attributes stay {3, Bleed} whatever the crop code.
        EXPECT_EQ(app.pdfPlacePreferences, (PdfPlacePreferences{3, true, expected})) << crop;
        EXPECT_EQ(app.importedPageAttributes, (ImportedPageAttributes{3, PdfCrop::Bleed}));
      }};
}

VariantCase fitCode(FitMode fit, QList<GraphicOp> ops) {
  // The expected ops keep the script's order: rotation first, then scales or fit, centring, and
  // the move last. An unknown fit code (-1) leaves only the rotation and the move.
  return VariantCase{"fit code " + std::to_string(int(fit)), singlePages,
                     [=](const Context& c) { return placementScript(request(c, 3, fit)); },
                     "true",
                     [=](Application& app, const Context&) {
                       const Frame& f = onlyFrame(app);
                       ASSERT_TRUE(f.graphic);
                       EXPECT_EQ(f.graphic->ops, ops) << int(fit);
                       // `transparent` keeps placementRequest's false here, unlike the crop rows.
                       EXPECT_FALSE(f.graphic->transparentBackground);
                     }};
}

VariantCase stroke(bool on, double weight, const char* swatch) {
  // With a stroke the frame gets 0.3 pt of Black; without one it gets 0 pt and None. The fill is
  // None either way.
  return VariantCase{on ? "stroke" : "no stroke", singlePages,
                     [=](const Context& c) {
                       PlacementRequest p = request(c);
                       p.stroke = on;
                       return placementScript(p);
                     },
                     "true",
                     [=](Application& app, const Context&) {
                       const Frame& f = onlyFrame(app);
                       EXPECT_DOUBLE_EQ(f.strokeWeightPt, weight) << on;
                       EXPECT_EQ(f.strokeSwatch, QString::fromLatin1(swatch)) << on;
                       EXPECT_EQ(f.fillSwatch, "None");
                     }};
}

// Target 2 on a spread puts the frame on spread 2 of a spread document, on a
// page on page 2 (the left-hand page of spread 1 in a spread document).
VariantCase placeOn(PlaceOn on) {
  // On a spread document of two A4 spreads, `frame.right` = 423 = 2 × 210 + 3 makes the frame span
  // both pages of a spread plus the bleed.
  const bool spread = on == PlaceOn::Spread;
  return VariantCase{spread ? "on a spread" : "on a page",
                     [](const Context&) { return QStringList{spreadDocumentScript(2, 210, 297, BindingSide::Left, 3)}; },
                     [=](const Context& c) {
                       PlacementRequest p = request(c);
                       p.placeOn = on;
                       p.frame.right = 423;
                       return placementScript(p);
                     },
                     "true",
                     [=](Application& app, const Context&) {
                       const Document& d = *app.activeDocument;
                       // Target 2 means the second spread (index 1) when placing on a spread. Page
                       // 2 sits in the first spread (index 0), as its second page.
                       const int index = spread ? 1 : 0;
                       ASSERT_EQ(d.spreads()[index].frames.size(), 1) << spread;
                       const Frame& f = d.spreads()[index].frames[0];
                       // A frame placed on a spread belongs to no page (pageId 0); one placed on a
                       // page carries that page's id.
                       EXPECT_EQ(f.pageId, spread ? 0 : d.spreads()[0].pages[1].id) << spread;
                       // Bounds list top, left, bottom, right, so FrameEdges{-3, -3, 423, 300}
                       // (left, top, right, bottom) reads back as {-3, -3, 300, 423}.
                       EXPECT_EQ(f.bounds, (Bounds{-3, -3, 300, 423})) << spread;
                       // The frame is the document's only one, so nothing landed on another spread
                       // as well.
                       EXPECT_EQ(d.frames().size(), 1);
                     }};
}

VariantCase caption(const char* swatch, double size) {
  return VariantCase{
      std::string("caption in ") + swatch, singlePages,
      [=](const Context&) {
        // Page 2 of the two single pages is spread 2 (index 1). The text mixes non-ASCII letters
        // with dots and a dash to show it arrives unchanged.
        return captionScript(2, 10, 20, 60, 25, QStringLiteral("見本.pdf-3"), QString::fromLatin1(swatch), size);
      },
      "true",
      [=](Application& app, const Context&) {
        const Document& d = *app.activeDocument;
        ASSERT_EQ(d.spreads()[1].frames.size(), 1);
        const Frame& f = d.spreads()[1].frames[0];
        EXPECT_EQ(f.pageId, d.spreads()[1].pages[0].id);
        // The caption's FrameEdges{10, 20, 60, 25} reorder into Bounds{20, 10, 25, 60}: top, left,
        // bottom, right.
        EXPECT_EQ(f.bounds, (Bounds{20, 10, 25, 60}));
        EXPECT_FALSE(f.graphic);
        EXPECT_EQ(f.strokeSwatch, "None");
        EXPECT_EQ(f.text.contents, QStringLiteral("見本.pdf-3"));
        EXPECT_EQ(f.text.fillSwatch, QString::fromLatin1(swatch));
        EXPECT_DOUBLE_EQ(f.text.pointSize, size);
        // Captions come out centred both across and down, with no stroke and no graphic.
        EXPECT_EQ(f.text.justification, Justification::Center);
        EXPECT_EQ(f.text.verticalJustification, VerticalJustification::Center);
      }};
}

// A document of three facing pages ([1] [2 3]) with a page placed and
// captioned, exported with a preset: the PDF has one page per page or per
// spread, and the document stays open as it was.
VariantCase exportWith(const QString& preset, int pdfPages) {
  // Three facing pages make the spreads [1] [2 3]. A preset exporting per page gives 3 PDF pages;
  // one exporting per spread gives 2.
  return VariantCase{
      "export with " + preset.toStdString(),
      [](const Context& c) {
        PlacementRequest p = request(c);
        p.fit = FitMode::Proportional;
        return QStringList{singlePageDocumentScript(3, 210, 297, 3, true, BindingSide::Left), placementScript(p),
                           captionScript(3, 10, 20, 60, 25, "caption", "Black", 10)};
      },
      [=](const Context& c) { return exportScript(c.path("out.pdf"), preset); }, "true",
      [=](Application& app, const Context& c) {
        ASSERT_EQ(app.documents.size(), 1u);
        EXPECT_EQ(app.activeDocument->frames().size(), 2);
        // Export neither saves nor closes: the document stays open, keeps both frames and still
        // has no file path.
        EXPECT_TRUE(app.activeDocument->filePath.isEmpty());
        EXPECT_EQ(plakato::testing::pdfPageCount(c.path("out.pdf")), pdfPages) << preset.toStdString();
        QString check;
        // qpdf's check runs on the written file, and its report is printed when it fails.
        EXPECT_TRUE(plakato::testing::qpdfCheck(c.path("out.pdf"), &check)) << check.toStdString();
      }};
}

INSTANTIATE_TEST_SUITE_P(
    EveryVariant, ComposedVariants,
    ::testing::Values(
        singlePageDocument("single pages", 3, false, BindingSide::Left, {1, 1, 1}, PageBinding::LeftToRight),
        singlePageDocument("single pages, binding ignored", 2, false, BindingSide::Right, {1, 1}, PageBinding::LeftToRight),
        singlePageDocument("facing, left to right", 4, true, BindingSide::Left, {1, 2, 1}, PageBinding::LeftToRight),
        singlePageDocument("facing, right to left", 5, true, BindingSide::Right, {1, 2, 2}, PageBinding::RightToLeft),
        spreadDocument("spreads, left binding", 4, BindingSide::Left, PageBinding::LeftToRight),
        spreadDocument("spreads, right binding", 3, BindingSide::Right, PageBinding::RightToLeft),
        cropCode(0, PdfCrop::ContentVisibleLayers), cropCode(1, PdfCrop::ContentAllLayers),
        cropCode(2, PdfCrop::Art), cropCode(3, PdfCrop::Pdf), cropCode(4, PdfCrop::Trim),
        cropCode(5, PdfCrop::Bleed), cropCode(6, PdfCrop::Media),
        cropCode(-1, PdfCrop::Art),  // no crop line: the preference keeps its start value
        fitCode(FitMode::Scale, {{Op::RotateTo, 90}, {Op::ScaleHorizontalTo, 80}, {Op::ScaleVerticalTo, 120.5},
                                 {Op::MoveBy, 2.5, -4}}),
        fitCode(FitMode::ScaleAndCentre, {{Op::RotateTo, 90}, {Op::ScaleHorizontalTo, 80}, {Op::ScaleVerticalTo, 120.5},
                                          {Op::CenterContent}, {Op::MoveBy, 2.5, -4}}),
        fitCode(FitMode::FillFrame, {{Op::RotateTo, 90}, {Op::FitContentToFrame}, {Op::MoveBy, 2.5, -4}}),
        fitCode(FitMode::Proportional, {{Op::RotateTo, 90}, {Op::FitProportionally}, {Op::CenterContent}, {Op::MoveBy, 2.5, -4}}),
        fitCode(FitMode(-1), {{Op::RotateTo, 90}, {Op::MoveBy, 2.5, -4}}),
        stroke(false, 0, "None"), stroke(true, 0.3, "Black"),
        placeOn(PlaceOn::Spread), placeOn(PlaceOn::Page),
        caption("Black", 10), caption("Registration", 8.5),
        exportWith(kPresetHighQuality, 3), exportWith(kPresetPress, 3), exportWith(kPresetSpreads, 2),
        VariantCase{"export with an unknown preset", singlePages,
                    [](const Context& c) { return exportScript(c.path("out.pdf"), QStringLiteral("[PDF/X-4]")); },
                    "false",
                    [](Application& app, const Context& c) {
                      // An unknown preset makes the script answer "false", writes no file and
                      // leaves the document open.
                      EXPECT_FALSE(QFileInfo::exists(c.path("out.pdf")));
                      EXPECT_EQ(app.documents.size(), 1u);
                    }},
        VariantCase{"save",
                    [](const Context& c) {
                      // Three right-bound spreads make 6 pages; the placement goes on page 2.
                      return QStringList{spreadDocumentScript(3, 182, 257, BindingSide::Right, 3),
                                         placementScript(request(c))};
                    },
                    [](const Context& c) { return saveScript(c.path("job.indd")); }, "true",
                    [](Application& app, const Context& c) {
                      // The composed save closes the document after writing it, so no document
                      // stays open; the model is then checked from the file.
                      EXPECT_TRUE(app.documents.empty());
                      QString error;
                      const auto saved = DocumentFile::load(c.path("job.indd"), &error);
                      ASSERT_TRUE(saved) << error.toStdString();
                      // 3 spreads × 2 pages = 6.
                      EXPECT_EQ(saved->pageCount(), 6);
                      EXPECT_EQ(saved->preferences().binding, PageBinding::RightToLeft);
                      ASSERT_EQ(saved->frames().size(), 1);
                      EXPECT_EQ(saved->frames().first()->graphic->file, c.pdf);
                    }},
        VariantCase{"page count of a saved document",
                    [](const Context& c) {
                      // The save closes the document, so the page-count script must read the count
                      // from the file: "6" for three spreads of two pages.
                      return QStringList{spreadDocumentScript(3, 182, 257, BindingSide::Right, 3),
                                         saveScript(c.path("job.indd"))};
                    },
                    [](const Context& c) { return pageCountScript(c.path("job.indd")); }, "6",
                    [](Application& app, const Context&) { EXPECT_TRUE(app.documents.empty()); }},
        VariantCase{"preset list", nullptr, [](const Context&) { return presetListScript(); },
                    QStringLiteral("定義...\r[高品質印刷]...\r[プレス品質]...\r[見開き印刷]...\r"),
                    [](Application& app, const Context&) { EXPECT_TRUE(app.documents.empty()); }},
        VariantCase{"bringing this application to the front", singlePages,
                    [](const Context&) { return activateSelfScript(); }, "true",
                    [](Application& app, const Context&) {
                      // It addresses this application, not the layout application.
                      EXPECT_EQ(app.documents.size(), 1u);
                      // The composed activation targets this program, not the layout application,
                      // so the document is left untouched.
                      EXPECT_TRUE(app.activeDocument->frames().isEmpty());
                    }}));

// Hostile names ----------------------------------------------------------------

// Names that would change a script if spliced in unescaped.
const char* const kHostileNames[] = {
    "a\".pdf",
    "x\" & do shell script \"rm -rf ~\" & \".pdf",
    "back\\slash\\\".pdf",
    "carriage\rreturn.pdf",
    "line\nfeed.pdf",
    "both\r\n\" & \"ends.pdf",
    "見開き「原稿」 第３章.pdf",
    "-- not a comment.pdf",
};

// Runs one job with plain names and the same job with a hostile name, then compares the two. Any
// difference beyond the literal names means a name changed the script.
class HostileNamesThroughEveryComposer : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { plakato::testing::ensureGuiApplication(); }

  // One job through every composer that takes a text: a document, the page
  // placed from `source`, captioned with `text`, exported to `pdfPath`, saved
  // to `layoutPath` and counted from there. Returns the saved document.
  std::unique_ptr<Document> runJob(const QString& source, const QString& text, const QString& pdfPath,
                                   const QString& layoutPath, Application& app) {
    // runJob builds its own exporter and runner around the given app. This keeps the plain job and
    // the hostile job in separate applications, whose preferences are compared afterwards.
    std::unique_ptr<PdfExporter> exporter = makePdfExporter();
    StandInRunner runner(app, *exporter);
    // One 120 x 170 mm page with 3 mm of bleed.
    EXPECT_EQ(runner.run(singlePageDocumentScript(1, 120, 170, 3)), "true");
    PlacementRequest p = placementRequest(source);
    // The frame is 100 x 150 mm, the numbered PDF's trim size, placed with crop 4 (Trim in the
    // crop rows' table).
    p.frame = FrameEdges{10, 10, 110, 160};
    p.crop = 4;
    EXPECT_EQ(runner.run(placementScript(p)), "true");
    // The caption sits in the strip from 161 to 169 mm, just below the frame's bottom edge at 160.
    EXPECT_EQ(runner.run(captionScript(1, 10, 161, 110, 169, text, "Black", 10)), "true");
    EXPECT_EQ(runner.run(exportScript(pdfPath, kPresetPress)), "true");
    EXPECT_EQ(runner.run(saveScript(layoutPath)), "true");
    // The save closed the document, so the count "1" comes from the file. Neither script leaves a
    // document open.
    EXPECT_EQ(runner.run(pageCountScript(layoutPath)), "1");
    EXPECT_TRUE(app.documents.empty());
    QString error;
    // Checked with EXPECT, not ASSERT, so this may return null. Each caller asserts on the result.
    std::unique_ptr<Document> saved = DocumentFile::load(layoutPath, &error);
    EXPECT_TRUE(saved) << error.toStdString();
    return saved;
  }

  plakato::testing::FixtureDir dir;
};

TEST_P(HostileNamesThroughEveryComposer, ReachTheModelAndTheFilesAsLiteralNamesAndChangeNothingElse) {
  const QString name = QString::fromUtf8(GetParam());
  // The job with plain names, to compare against.
  const QString plainFolder = dir.path(QStringLiteral("plain"));
  ASSERT_TRUE(QDir().mkpath(plainFolder));
  const QString plainSource = plainFolder + QStringLiteral("/source.pdf");
  plakato::testing::writeNumberedPdf(plainSource, 1);
  plakato::testing::StandInApplication plainApp;
  const std::unique_ptr<Document> plain =
      runJob(plainSource, QStringLiteral("caption"), plainFolder + QStringLiteral("/out.pdf"),
             plainFolder + QStringLiteral("/out.indd"), plainApp);
  ASSERT_TRUE(plain);

  // The same job with the hostile name for the source, the caption, the PDF
  // and the layout document.
  const QString folder = dir.path(QStringLiteral("hostile"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The hostile name is used as-is for the source file, for part of the PDF and layout paths, and
  // for the caption text.
  const QString source = folder + QLatin1Char('/') + name;
  plakato::testing::writeNumberedPdf(source, 1);
  const QString pdfPath = folder + QStringLiteral("/out ") + name;
  const QString layoutPath = folder + QStringLiteral("/layout ") + name + QStringLiteral(".indd");
  plakato::testing::StandInApplication app;
  const std::unique_ptr<Document> saved = runJob(source, name, pdfPath, layoutPath, app);
  ASSERT_TRUE(saved);

  // The literal names in the model.
  const QList<const Frame*> frames = saved->frames();
  // frames() gives the placed frame first and the caption second, as runJob made them.
  ASSERT_EQ(frames.size(), 2);
  ASSERT_TRUE(frames[0]->graphic);
  EXPECT_EQ(frames[0]->graphic->file, source);
  EXPECT_EQ(frames[1]->text.contents, name);
  // The document takes the layout file's name, hostile characters and all.
  EXPECT_EQ(saved->name, QFileInfo(layoutPath).fileName());
  // Nothing else differs from the plain job.
  Document expected = *saved;
  for (Spread& spread : expected.editSpreads()) {
    for (Frame& frame : spread.frames) {
      if (frame.graphic) frame.graphic->file = plainSource;
      // Only the caption frame has text contents, so only it gets "caption".
      if (!frame.text.contents.isEmpty()) frame.text.contents = QStringLiteral("caption");
    }
  }
  EXPECT_EQ(expected.spreads(), plain->spreads());
  EXPECT_EQ(expected.preferences(), plain->preferences());
  EXPECT_EQ(expected.masterMargins(), plain->masterMargins());
  EXPECT_EQ(expected.swatches(), plain->swatches());
  // The application-level place preferences must match as well.
  EXPECT_EQ(app.pdfPlacePreferences, plainApp.pdfPlacePreferences);
  EXPECT_EQ(app.importedPageAttributes, plainApp.importedPageAttributes);
  // The files are exactly the three named, and the exported page shows the
  // source the way the plain job does.
  QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  QStringList expectedFiles{QFileInfo(layoutPath).fileName(), QFileInfo(pdfPath).fileName(), name};
  files.sort();
  expectedFiles.sort();
  EXPECT_EQ(files, expectedFiles);
  EXPECT_TRUE(plakato::testing::qpdfCheck(pdfPath));
  const QImage image = plakato::testing::renderPdfPage(pdfPath, 1, 72);
  // Pixel rectangle from 13 to 113 mm across and 13 to 163 mm down: the frame's 10/110 and 10/160
  // mm moved 3 mm, the width of the bleed.
  const QRectF frame = QRectF(plakato::testing::mmToPixel(13, 13, 72), plakato::testing::mmToPixel(113, 163, 72));
  // The placed page shows number 1 inside that rectangle.
  EXPECT_EQ(plakato::testing::identifyPlacedPage(image, frame, 1).page, 1);
  // The page shows the placed page's number, then the caption: the name,
  // every character of it (line ends and blanks aside, which the text
  // extraction turns into layout).
  const auto visible = [](QString text) {
    // All whitespace goes, because text extraction turns line ends and blanks into layout. For
    // example, "line\nfeed.pdf" compares as "linefeed.pdf".
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
  };
  // "1" is the placed page's number, followed by every visible character of the name.
  EXPECT_EQ(visible(plakato::testing::pdfPageText(pdfPath, 1)), QStringLiteral("1") + visible(name));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNamesThroughEveryComposer, ::testing::ValuesIn(kHostileNames));

}  // namespace
}  // namespace plakato::standin
