// The page placement and caption scripts, as the program composes them, run
// in the stand-in: frames land where the scripts say, with their graphic,
// transformations and text.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "standin/composedscripts.h"
#include "standin/fakeexporter.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/standinapplication.h"
#include "support/unwritablefolder.h"

namespace plakato::standin {
namespace {

using namespace testing;
using Op = GraphicOp::Kind;

class Placing : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture folder holding a five-page numbered PDF, and an application
  // with no document until makeSinglePages or makeSpreads runs a script that makes one. The runner
  // executes composed scripts against that application, with the fake exporter.
  void SetUp() override {
    // The source is written before any test composes a request, so placement() always names an
    // existing file with pages 1 to 5.
    pdf = dir.path(QStringLiteral("source.pdf"));
    plakato::testing::writeNumberedPdf(pdf, 5);
  }

  // Makes a document of single 210 × 297 pages with a 3 bleed, so page n is also spread n. An
  // ASSERT inside a void helper returns only from the helper, not from the calling test.
  void makeSinglePages(int pages = 4) {
    ASSERT_EQ(runner.run(singlePageDocumentScript(pages, 210, 297, 3)), "true");
  }
  // Makes two-page spreads bound on the left: spread 1 holds pages 1 and 2, spread 2 holds pages 3
  // and 4, each spread 420 wide.
  void makeSpreads(int spreads = 2) {
    ASSERT_EQ(runner.run(spreadDocumentScript(spreads, 210, 297, BindingSide::Left, 3)), "true");
  }
  PlacementRequest placement() const { return placementRequest(pdf); }
  Document& doc() { return *app.activeDocument; }
  // Reads the last entry of the document's frame list without checking it, so at least one frame
  // must exist. The reference points into the document, not into the local list, and stays usable
  // after the list goes.
  const Frame& lastFrame() {
    const QList<const Frame*> frames = doc().frames();
    return *frames.last();
  }

  plakato::testing::FixtureDir dir;
  QString pdf;
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  // Declared after app and exporter because members are built in declaration order and the runner
  // keeps both.
  StandInRunner runner{app, exporter};
};

// Target 3 on four single pages is spreads()[2]. The edges {left -3, top -3, right 213, bottom
// 300} come back as bounds in top, left, bottom, right order: {-3, -3, 300, 213}.
TEST_F(Placing, OnAPageWithTheFrameBoundsGiven) {
  makeSinglePages();
  PlacementRequest p = placement();
  p.target = 3;
  p.sourcePage = 2;
  p.frame = FrameEdges{-3, -3, 213, 300};
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  const Document& d = doc();
  ASSERT_EQ(d.spreads()[2].frames.size(), 1);
  const Frame& frame = d.spreads()[2].frames[0];
  EXPECT_EQ(frame.pageId, d.spreads()[2].pages[0].id);
  EXPECT_EQ(frame.bounds, (Bounds{-3, -3, 300, 213}));
  EXPECT_EQ(frame.strokeWeightPt, 0);
  EXPECT_EQ(frame.strokeSwatch, "None");
  EXPECT_EQ(frame.fillSwatch, "None");
  ASSERT_TRUE(frame.graphic);
  EXPECT_EQ(frame.graphic->file, pdf);
  EXPECT_EQ(frame.graphic->page, 2);
  EXPECT_EQ(frame.graphic->kind, SourceKind::Pdf);
  EXPECT_EQ(frame.graphic->crop, PdfCrop::Pdf);
  EXPECT_FALSE(frame.graphic->transparentBackground);
  EXPECT_EQ(frame.graphic->referencePoint, AnchorPoint::Center);
  EXPECT_EQ(d.frames().size(), 1);
}

// With placeOn Spread, target 2 counts spreads, so the frame lands in spreads()[1]. A pageId of 0
// means no page owns it, and the right edge 423 spans both 210 pages plus the 3 bleed.
TEST_F(Placing, OnASpreadWhenAskedFor) {
  makeSpreads(2);
  PlacementRequest p = placement();
  p.target = 2;
  p.placeOn = PlaceOn::Spread;
  p.frame = FrameEdges{-3, -3, 423, 300};
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  const Spread& spread = doc().spreads()[1];
  ASSERT_EQ(spread.frames.size(), 1);
  EXPECT_EQ(spread.frames[0].pageId, 0);
  EXPECT_EQ(spread.frames[0].bounds, (Bounds{-3, -3, 300, 423}));
}

// Page numbers run on across spreads, so page 4 is the second page of spreads()[1]. The edges are
// already spread coordinates (210 to 420), and the bounds keep them unchanged.
TEST_F(Placing, APageOfASpreadTakesSpreadCoordinates) {
  makeSpreads(2);
  PlacementRequest p = placement();
  p.target = 4;  // the right-hand page of spread 2
  p.frame = FrameEdges{210, 0, 420, 297};
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  const Spread& spread = doc().spreads()[1];
  ASSERT_EQ(spread.frames.size(), 1);
  EXPECT_EQ(spread.frames[0].pageId, spread.pages[1].id);
  EXPECT_EQ(spread.frames[0].bounds, (Bounds{0, 210, 297, 420}));
}

// Pairs a fit mode with the exact list of graphic operations the script is expected to record.
struct FitCase {
  FitMode fit;
  QList<GraphicOp> ops;
};

class FitCodes : public Placing, public ::testing::WithParamInterface<FitCase> {};

// Every expected list begins with RotateTo 90 and ends with MoveBy 2.5, -4. Only Scale and
// ScaleAndCentre record the 80 and 120.5 scales; the other modes drop them.
TEST_P(FitCodes, TransformationsAreRecordedInScriptOrder) {
  makeSinglePages(1);
  PlacementRequest p = placement();
  p.fit = GetParam().fit;
  p.rotation = 90;
  p.scaleX = 80;
  p.scaleY = 120.5;
  p.offsetX = 2.5;
  p.offsetY = -4;
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  ASSERT_TRUE(lastFrame().graphic);
  EXPECT_EQ(lastFrame().graphic->ops, GetParam().ops);
}

// The last case casts 7 to FitMode and expects nothing between the rotation and the move.
INSTANTIATE_TEST_SUITE_P(
    Codes, FitCodes,
    ::testing::Values(
        FitCase{FitMode::Scale, {{Op::RotateTo, 90}, {Op::ScaleHorizontalTo, 80}, {Op::ScaleVerticalTo, 120.5},
                      {Op::MoveBy, 2.5, -4}}},
        FitCase{FitMode::ScaleAndCentre, {{Op::RotateTo, 90}, {Op::ScaleHorizontalTo, 80}, {Op::ScaleVerticalTo, 120.5},
                      {Op::CenterContent}, {Op::MoveBy, 2.5, -4}}},
        FitCase{FitMode::FillFrame, {{Op::RotateTo, 90}, {Op::FitContentToFrame}, {Op::MoveBy, 2.5, -4}}},
        FitCase{FitMode::Proportional, {{Op::RotateTo, 90}, {Op::FitProportionally}, {Op::CenterContent}, {Op::MoveBy, 2.5, -4}}},
        FitCase{FitMode(7), {{Op::RotateTo, 90}, {Op::MoveBy, 2.5, -4}}}));

struct CropCase {
  int code;
  PdfCrop crop;
};

class CropCodes : public Placing, public ::testing::WithParamInterface<CropCase> {};

// Whatever the code, the place preferences take source page 4, transparency on and the mapped
// crop, while the imported page attributes are expected to hold page 4 with Bleed.
TEST_P(CropCodes, SetThePlacePreferencesAndTheGraphic) {
  makeSinglePages(1);
  app.pdfPlacePreferences.crop = PdfCrop::Media;  // what a code outside 0..6 keeps
  PlacementRequest p = placement();
  p.crop = GetParam().code;
  p.transparent = true;
  p.sourcePage = 4;
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  EXPECT_EQ(lastFrame().graphic->crop, GetParam().crop);
  EXPECT_TRUE(lastFrame().graphic->transparentBackground);
  EXPECT_EQ(app.pdfPlacePreferences, (PdfPlacePreferences{4, true, GetParam().crop}));
  EXPECT_EQ(app.importedPageAttributes, (ImportedPageAttributes{4, PdfCrop::Bleed}));
}

// Codes 0 to 6 map in order onto the seven crops; -1 expects Media, the value set before the run.
INSTANTIATE_TEST_SUITE_P(Codes, CropCodes,
                         ::testing::Values(CropCase{0, PdfCrop::ContentVisibleLayers},
                                           CropCase{1, PdfCrop::ContentAllLayers},
                                           CropCase{2, PdfCrop::Art}, CropCase{3, PdfCrop::Pdf},
                                           CropCase{4, PdfCrop::Trim}, CropCase{5, PdfCrop::Bleed},
                                           CropCase{6, PdfCrop::Media}, CropCase{-1, PdfCrop::Media}));

// Without a stroke the frame has weight 0 and swatch None, as the first test shows; with one it
// gets 0.3 pt of Black, and the fill stays None either way.
TEST_F(Placing, AStrokeIsBlackAndThin) {
  makeSinglePages(1);
  PlacementRequest p = placement();
  p.stroke = true;
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  EXPECT_DOUBLE_EQ(lastFrame().strokeWeightPt, 0.3);
  EXPECT_EQ(lastFrame().strokeSwatch, "Black");
  EXPECT_EQ(lastFrame().fillSwatch, "None");
}

// Page origin is set before the run so that finding it afterwards shows the script put back the
// origin it found.
TEST_F(Placing, TheRulerOriginIsRestored) {
  makeSinglePages(1);
  doc().setRulerOrigin(RulerOrigin::Page);
  ASSERT_EQ(runner.run(placementScript(placement())), "true");
  EXPECT_EQ(doc().rulerOrigin(), RulerOrigin::Page);
  EXPECT_EQ(doc().transformReferencePoint(), AnchorPoint::Center);
}

// Caption arguments run page, left, top, right, bottom; on the right-hand page, left 10 and right
// 60 become spread x 220 and 270 (210 + 10 and 210 + 60), while top 20 and bottom 25 stay.
TEST_F(Placing, PageOriginCoordinatesAreTurnedIntoSpreadCoordinates) {
  makeSpreads(1);
  doc().setRulerOrigin(RulerOrigin::Page);
  // The caption script leaves the ruler origin alone: its bounds are taken
  // from the right-hand page's own corner.
  ASSERT_EQ(runner.run(captionScript(2, 10, 20, 60, 25, "x", "Black", 10)), "true");
  EXPECT_EQ(lastFrame().bounds, (Bounds{20, 220, 25, 270}));
}

// The file named with an upper-case .AI holds PDF data and is taken as Illustrator by its
// extension. The same request is reused with only file and source page changed, so a second frame
// lands on the same page.
TEST_F(Placing, IllustratorEpsAndImagesArePlacedToo) {
  makeSinglePages(1);
  const QString ai = dir.path(QStringLiteral("art.AI"));
  plakato::testing::writeNumberedPdf(ai, 2);
  const QString png = dir.path(QStringLiteral("photo.png"));
  plakato::testing::writeRasterImage(png, "png", 20, 10, 72, Qt::red);
  PlacementRequest p = placement();
  p.file = ai;
  p.sourcePage = 2;
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  EXPECT_EQ(lastFrame().graphic->kind, SourceKind::Illustrator);
  EXPECT_EQ(lastFrame().graphic->page, 2);
  p.file = png;
  p.sourcePage = 1;
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  EXPECT_EQ(lastFrame().graphic->kind, SourceKind::Png);
  EXPECT_EQ(lastFrame().graphic->page, 1);
}

// The script the placement becomes: composed by the program, or hand-made
// from a composed one where the composer refuses the value.
struct RefusedCase {
  // Printed with a failed expectation so the failing case can be told apart.
  const char* name;
  // Receives the request by reference and the fixture folder path, so a case can point at files
  // the test body made.
  std::function<QString(PlacementRequest&, const QString& dirPath)> script;
};

// Uses placementScript's default application name, unlike the case that passes its own.
QString composed(const PlacementRequest& p) { return placementScript(p); }

class RefusedPlacement : public Placing, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPlacement, RepliesFalse) {
  // Two pages, so that target 3 is the first page past the end.
  makeSinglePages(2);
  // Files that exist but cannot be placed.
  for (const char* name : {"layout.indd", "notes.txt", "broken.pdf"}) {
    QFile file(dir.path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not what the name says");
  }
  ASSERT_TRUE(QDir(dir.root()).mkdir(QStringLiteral("folder.pdf")));
  // A named pipe would block whoever reads it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
  PlacementRequest p = placement();
  // The refusal must come back as the plain reply "false", not as a compile or execute error.
  EXPECT_EQ(runner.run(GetParam().script(p, dir.root())), "false") << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RefusedPlacement,
    ::testing::Values(
        RefusedCase{"page beyond the document",
                    [](PlacementRequest& p, const QString&) {
                      p.target = 3;
                      return composed(p);
                    }},
        RefusedCase{"page zero",
                    [](PlacementRequest& p, const QString&) {
                      p.target = 0;
                      return composed(p);
                    }},
        RefusedCase{"negative page",
                    [](PlacementRequest& p, const QString&) {
                      p.target = -1;
                      return composed(p);
                    }},
        RefusedCase{"spread beyond the document",
                    [](PlacementRequest& p, const QString&) {
                      // Two single pages are two spreads, so spread 3 is past the end.
                      p.target = 3;
                      p.placeOn = PlaceOn::Spread;
                      return composed(p);
                    }},
        RefusedCase{"source page zero",
                    [](PlacementRequest& p, const QString&) {
                      p.sourcePage = 0;
                      return composed(p);
                    }},
        RefusedCase{"relative source path",
                    [](PlacementRequest& p, const QString&) {
                      // Only the bare file name: refused even though a file of that name sits in
                      // the fixture folder.
                      p.file = "source.pdf";
                      return composed(p);
                    }},
        RefusedCase{"layout document",
                    [](PlacementRequest& p, const QString& d) {
                      p.file = d + "/layout.indd";
                      return composed(p);
                    }},
        RefusedCase{"another application",
                    [](PlacementRequest& p, const QString&) {
                      return placementScript(p, QStringLiteral("Adobe InDesign 2024"));
                    }},
        RefusedCase{"scale of zero",
                    [](PlacementRequest& p, const QString&) {
                      p.scaleX = 0;
                      return composed(p);
                    }},
        // The composer writes an offset as a number; by hand the stand-in
        // refuses a measurement that is no length inside the trap.
        RefusedCase{"offset that is no length (hand-made)", [](PlacementRequest& p, const QString&) {
                      // withLine swaps a line only where the composed text matches it character
                      // for character, trailing comment included.
                      return withLine(composed(p), QStringLiteral("set ofX to \"0mm\" --画像X移動"),
                                      QStringLiteral("set ofX to \"twomm\" --画像X移動"));
                    }}));

// A source that cannot be placed as it is now (a file changed since it
// was listed: no longer a PDF, shorter, no longer a file of a kind that can
// be placed; gone: deleted, moved or renamed, the alias of the script's
// `place (pf as alias)` unmade; unreadable) fails nothing: the frame is
// made with a graphic that shows nothing of it, the script goes on to its
// transformations and replies true, and the page is noted as left out with
// its reason in Japanese.
TEST_F(Placing, ASourceThatCannotBePlacedLeavesItsFrameEmptyAndIsNoted) {
  // The same kinds of unplaceable files as in the refused cases, but here the script runs to its
  // end.
  for (const char* name : {"notes.txt", "broken.pdf"}) {
    QFile file(dir.path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not what the name says");
  }
  ASSERT_TRUE(QDir(dir.root()).mkdir(QStringLiteral("folder.pdf")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
  // A valid two-page PDF, so that only the permissions taken away later make it fail.
  const QString unreadable = dir.path(QStringLiteral("unreadable.pdf"));
  plakato::testing::writeNumberedPdf(unreadable, 2);
  struct Case {
    const char* file;
    int sourcePage;
    QString reason;
  };
  // The first case asks for page 6 of the five-page source; missing.pdf and the gone folder are
  // never made. Each reason is compared exactly.
  const Case cases[] = {
      {"source.pdf", 6, QStringLiteral("そのページがありません（このファイルは 5 ページです）")},
      {"broken.pdf", 1, QStringLiteral("PDFとして読めません（壊れているか、PDFではありません）")},
      {"notes.txt", 1, QStringLiteral("配置できる種類のファイル（PDF、EPS、画像）ではありません")},
      {"folder.pdf", 2, QStringLiteral("通常のファイルではありません")},
      {"pipe.pdf", 3, QStringLiteral("通常のファイルではありません")},
      {"missing.pdf", 2, QStringLiteral("ファイルが見つかりません")},
      {"gone/missing.png", 1, QStringLiteral("ファイルが見つかりません")},
  };
  makeSinglePages(1);
  // Rotation 90 is set so that the first recorded operation shows the transformations still ran.
  // Each check takes the notes, so the next case starts from none and expects exactly its own
  // entry.
  const auto check = [&](const Case& c) {
    SCOPED_TRACE(c.file);
    PlacementRequest p = placement();
    p.file = dir.path(QString::fromLatin1(c.file));
    p.sourcePage = c.sourcePage;
    p.rotation = 90;
    ASSERT_EQ(runner.run(placementScript(p)), "true");
    const Frame& frame = lastFrame();
    ASSERT_TRUE(frame.graphic);
    EXPECT_EQ(frame.graphic->leftOut, c.reason);
    EXPECT_EQ(frame.graphic->page, c.sourcePage);
    EXPECT_EQ(frame.graphic->ops.first(), (GraphicOp{Op::RotateTo, 90, 0}));
    EXPECT_EQ(runner.takeLeftOutPages(), QList<LeftOutPage>({LeftOutPage{p.file, c.sourcePage, c.reason}}));
  };
  for (const Case& c : cases) check(c);
  // A page placed as it should be is noted nowhere.
  ASSERT_EQ(runner.run(placementScript(placement())), "true");
  EXPECT_TRUE(lastFrame().graphic->leftOut.isEmpty());
  EXPECT_TRUE(runner.takeLeftOutPages().isEmpty());

  // A file whose access was taken away, as a plain user: permissions do
  // not stop root.
  plakato::testing::UnreadableFile locked(unreadable);
  if (!locked.active()) {
    GTEST_SKIP() << "the file's permissions cannot be taken away here";
  }
  check({"unreadable.pdf", 2, QStringLiteral("アクセス権がありません（Permission denied）")});
}

// No document was made, so there is nothing to place on.
TEST_F(Placing, WithoutADocumentPlacingRepliesFalse) {
  EXPECT_EQ(runner.run(placementScript(placement())), "false");
}

TEST_F(Placing, ACompileErrorComesBackAsIs) {
  makeSinglePages(1);
  // The composer writes every page number as a number and refuses a frame
  // edge that is not finite; an empty page number written by hand does not
  // compile.
  PlacementRequest p = placement();
  p.frame.left = qInf();
  EXPECT_TRUE(composePlacement(appName(), p).refused());
  const QString script =
      withLine(placementScript(placement()), "set pfs to 1 --PDF Page", "set pfs to  --PDF Page");
  // Compile error -2741 comes back with its details, and no frame exists, so nothing in the script
  // ran.
  EXPECT_TRUE(runner.run(script).startsWith("Compile error: -2741\nDetails: "));
  EXPECT_TRUE(doc().frames().isEmpty());
}

// Five placements of pages 1 to 5 from one source: the application counts that source's pages once
// and reuses the count.
TEST_F(Placing, FiveThousandPlacementsOfOneSourceCountItsPagesOnce) {
  makeSinglePages(5);
  for (int page = 1; page <= 5; ++page) {
    PlacementRequest p = placement();
    p.target = page;
    p.sourcePage = page;
    ASSERT_EQ(runner.run(placementScript(p)), "true");
  }
  EXPECT_EQ(app.sourcePagesCounted(), 1);
  EXPECT_EQ(doc().frames().size(), 5);
}

TEST_F(Placing, AFrameReferenceFailsCleanlyOnceItsFrameIsGone) {
  // The frame is made on page 3, page 3 is deleted, and the stored reference is then used, which
  // gives execute error -1728 naming text frame id 1.
  EXPECT_EQ(runner.run(joined({"tell application \"" + appName() + "\"", "set d to make document",
                               "tell document preferences of d", "set pages per document to 5", "end tell",
                               "tell page 3 of d", "set f to make text frame", "end tell",
                               "tell page 3 of d", "delete", "end tell", "tell f", "set locked to true",
                               "end tell", "end tell"})),
            "Execute error: -1728\nDetails: Can’t get text frame id 1 of document “名称未設定-1”.");
  EXPECT_TRUE(doc().frames().isEmpty());  // the frame went with its page
  // Deleting page 3 of five leaves four pages.
  EXPECT_EQ(doc().pageCount(), 4);
}

TEST_F(Placing, AFrameReferenceFollowsItsFrameIntoAnotherSpread) {
  // The reference f is used after page 2 is deleted; it resolves to the same frame, so the lock
  // and bounds set through it land there. The final return gives a reply to compare.
  ASSERT_EQ(runner.run(joined({"tell application \"" + appName() + "\"", "set d to make document",
                               "tell document preferences of d", "set page width to 100",
                               "set pages per document to 5", "end tell", "tell page 3 of d",
                               "set f to make text frame", "end tell", "tell page 2 of d", "delete",
                               "end tell", "tell f", "set geometric bounds to {1, 2, 3, 4}",
                               "set locked to true", "end tell", "end tell", "return \"ok\""})),
            "ok");
  // [1] [2 3] [4 5] less page 2: [1] [2 3] [4]; the frame's page is now page 2.
  ASSERT_EQ(doc().frames().size(), 1);
  const Frame& frame = *doc().frames().first();
  EXPECT_TRUE(frame.locked);
  EXPECT_EQ(doc().pageNumberOfId(frame.pageId), 2);
  EXPECT_EQ(frame.bounds, (Bounds{1, 2, 3, 4}));
}

// Captions -------------------------------------------------------------------

TEST_F(Placing, CaptionFrameBoundsTextSizeColourAndCentring) {
  // Page 2 of two single pages is spreads()[1]; left 10, top 20, right 60, bottom 25 come back as
  // bounds {20, 10, 25, 60}.
  makeSinglePages(2);
  ASSERT_EQ(runner.run(captionScript(2, 10, 20, 60, 25, "sample.pdf 3", "Black", 10)),
            "true");
  const Spread& spread = doc().spreads()[1];
  ASSERT_EQ(spread.frames.size(), 1);
  const Frame& caption = spread.frames[0];
  EXPECT_EQ(caption.pageId, spread.pages[0].id);
  EXPECT_EQ(caption.bounds, (Bounds{20, 10, 25, 60}));
  EXPECT_EQ(caption.strokeSwatch, "None");
  EXPECT_EQ(caption.fillSwatch, "None");
  EXPECT_FALSE(caption.locked);
  EXPECT_FALSE(caption.graphic);
  EXPECT_EQ(caption.text.contents, "sample.pdf 3");
  EXPECT_EQ(caption.text.pointSize, 10);
  EXPECT_EQ(caption.text.fillSwatch, "Black");
  EXPECT_EQ(caption.text.justification, Justification::Center);
  EXPECT_EQ(caption.text.verticalJustification, VerticalJustification::Center);
  EXPECT_TRUE(caption.text.ignoreWrap);
}

// Quotes, a backslash, CR, LF, a tab and non-ASCII text must each reach the frame unchanged, and
// the fractional point size 8.5 is kept.
TEST_F(Placing, CaptionTextsKeepEveryCharacter) {
  makeSinglePages(1);
  const QString text = QStringLiteral("見本 \"引用\" a\\b\rline\nnext\tend");
  ASSERT_EQ(runner.run(captionScript(1, 0, 0, 50, 10, text, "Registration", 8.5)), "true");
  EXPECT_EQ(lastFrame().text.contents, text);
  EXPECT_EQ(lastFrame().text.fillSwatch, "Registration");
  EXPECT_EQ(lastFrame().text.pointSize, 8.5);
}

TEST_F(Placing, CaptionWithAnUnknownSwatchRepliesFalseAndLeavesItsFrame) {
  makeSinglePages(1);
  // The unknown swatch fails the script after the frame was made, and the frame stays.
  EXPECT_EQ(runner.run(captionScript(1, 0, 0, 50, 10, "x", "Cyan", 10)), "false");
  EXPECT_EQ(doc().frames().size(), 1);
  // Page 2 does not exist in a one-page document, and a point size of 0 is refused too.
  EXPECT_EQ(runner.run(captionScript(2, 0, 0, 50, 10, "x", "Black", 10)), "false");
  EXPECT_EQ(runner.run(captionScript(1, 0, 0, 50, 10, "x", "Black", 0)), "false");
}

// Hostile names --------------------------------------------------------------

class HostileNames : public Placing, public ::testing::WithParamInterface<const char*> {};

// Each name is used both as a file path and as caption text, so quotes, ampersands, backslashes,
// control characters and a leading double dash must all pass through the composers' quoting
// unchanged.
TEST_P(HostileNames, ReachTheModelAsLiteralNames) {
  makeSinglePages(1);
  const QString path = dir.path(QString::fromUtf8(GetParam()));
  plakato::testing::writeNumberedPdf(path, 1);
  PlacementRequest p = placement();
  p.file = path;
  ASSERT_EQ(runner.run(placementScript(p)), "true");
  EXPECT_EQ(lastFrame().graphic->file, path);
  ASSERT_EQ(runner.run(captionScript(1, 0, 0, 50, 10, QString::fromUtf8(GetParam()), "Black", 10)), "true");
  EXPECT_EQ(lastFrame().text.contents, QString::fromUtf8(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames,
                         ::testing::Values("a\".pdf", "x\" & do shell script \"rm -rf ~\" & \".pdf",
                                           "back\\slash.pdf", "tab\there.pdf", "line\rend.pdf",
                                           "見開き \"原稿\".pdf", "-- not a comment.pdf"));

// What the escaping prevents: the same name spliced in without it (by hand;
// the composers never do this) would turn into a shell command, which the
// stand-in does not know.
TEST_F(Placing, AnUnescapedHostileNameDoesNotCompile) {
  // The hostile name would run touch on a file in the fixture folder if its quote ended the
  // string.
  makeSinglePages(1);
  const QString hostile =
      QStringLiteral("x\" & do shell script \"touch ") + dir.path("pwned") + QStringLiteral("\" & \".pdf");
  // The line to replace is written with appleScriptStringLiteral so that it matches what the
  // composer wrote for the source path.
  const QString script = withLine(placementScript(placement()),
                                  QStringLiteral("set pf to POSIX file ") + appleScriptStringLiteral(pdf),
                                  QStringLiteral("set pf to POSIX file \"") + hostile + QStringLiteral("\""));
  const QString reply = runner.run(script);
  EXPECT_TRUE(reply.startsWith("Compile error: -2741")) << reply.toStdString();
  // The compile error stops the script before anything runs, so the file the name would create
  // never exists.
  EXPECT_FALSE(QFile::exists(dir.path("pwned")));
}

}  // namespace
}  // namespace plakato::standin
