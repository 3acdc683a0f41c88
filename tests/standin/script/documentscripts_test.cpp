// The document creation scripts, as the program composes them, run in the
// stand-in: the model then holds the document the scripts ask for.

#include <gtest/gtest.h>

#include <functional>

#include "standin/composedscripts.h"
#include "standin/fakeexporter.h"
#include "standin/script/standinrunner.h"
#include "support/qtprinters.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;

class DocumentScripts : public ::testing::Test {
 protected:
  // The runner is declared after app and exporter because members are built in declaration order
  // and it is constructed from both.
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner{app, exporter};

  // Returns the page count of each spread of the active document in order, so a five-page facing
  // document gives {1, 2, 2}; it dereferences activeDocument, so call it only after a script has
  // replied "true".
  std::vector<int> spreadSizes() const {
    std::vector<int> sizes;
    for (const Spread& s : app.activeDocument->spreads()) sizes.push_back(int(s.pages.size()));
    return sizes;
  }
};

// One document request and what it must yield: sizes is the expected page count of each spread,
// and expectedBinding is the binding the document reports, which need not be the side asked for.
struct SinglePageCase {
  int pp;
  bool facing;
  BindingSide binding;
  std::vector<int> sizes;
  PageBinding expectedBinding;
};

class SinglePageDocument : public DocumentScripts,
                           public ::testing::WithParamInterface<SinglePageCase> {};

// Every case asks for A4 (210 by 297) with a 3 bleed, so only page count, facing and binding vary;
// the bleed must reach all four edges and the master margins must stay zero.
TEST_P(SinglePageDocument, HoldsThePagesSizeAndBleed) {
  const SinglePageCase& c = GetParam();
  // ASSERT rather than EXPECT: if the script fails there is no active document to dereference
  // below.
  ASSERT_EQ(runner.run(singlePageDocumentScript(c.pp, 210, 297, 3, c.facing, c.binding)), "true");
  ASSERT_EQ(app.documents.size(), 1u);
  const Document& d = *app.activeDocument;
  EXPECT_EQ(spreadSizes(), c.sizes);
  EXPECT_EQ(d.preferences().facingPages, c.facing);
  EXPECT_EQ(d.preferences().binding, c.expectedBinding);
  EXPECT_EQ(d.preferences().pageWidth, 210);
  EXPECT_EQ(d.preferences().pageHeight, 297);
  EXPECT_EQ(d.preferences().bleedTop, 3);
  EXPECT_EQ(d.preferences().bleedBottom, 3);
  EXPECT_EQ(d.preferences().bleedInside, 3);
  EXPECT_EQ(d.preferences().bleedOutside, 3);
  EXPECT_EQ(d.masterMargins(), (MarginPreferences{0, 0, 0, 0}));
}

// Without facing pages each page is a spread of its own and the binding is left to right even when
// Right is asked for; with facing pages the first spread has one page and later ones pair up, so 4
// gives {1, 2, 1}, 5 gives {1, 2, 2} and 2 gives {1, 1}, and Right gives right to left.
INSTANTIATE_TEST_SUITE_P(
    FacingOrNot, SinglePageDocument,
    ::testing::Values(SinglePageCase{3, false, BindingSide::Left, {1, 1, 1}, PageBinding::LeftToRight},
                      SinglePageCase{1, false, BindingSide::Right, {1}, PageBinding::LeftToRight},
                      SinglePageCase{4, true, BindingSide::Left, {1, 2, 1}, PageBinding::LeftToRight},
                      SinglePageCase{5, true, BindingSide::Right, {1, 2, 2}, PageBinding::RightToLeft},
                      SinglePageCase{2, true, BindingSide::Left, {1, 1}, PageBinding::LeftToRight}));

// Widths and heights are passed through as doubles, so 100.5 arrives unrounded; facing and binding
// take the composer's defaults here.
TEST_F(DocumentScripts, SinglePageSizesAreMillimetres) {
  ASSERT_EQ(runner.run(singlePageDocumentScript(1, 100.5, 148, 0)), "true");
  EXPECT_DOUBLE_EQ(app.activeDocument->preferences().pageWidth, 100.5);
  EXPECT_DOUBLE_EQ(app.activeDocument->preferences().pageHeight, 148);
  EXPECT_EQ(app.activeDocument->preferences().bleedTop, 0);
}

// A spread document request: spreads is how many two-page spreads to expect and binding is the
// reported binding for the side in toji.
struct SpreadCase {
  int pp;
  BindingSide toji;
  int spreads;
  PageBinding binding;
};

class SpreadDocument : public DocumentScripts, public ::testing::WithParamInterface<SpreadCase> {};

// Each spread must hold two facing pages, so the page count is twice the spread count, and the
// first spread is two page widths across: 2 × 182 = 364 by 257.
TEST_P(SpreadDocument, HoldsSpreadsOfTwoFacingPages) {
  const SpreadCase& c = GetParam();
  ASSERT_EQ(runner.run(spreadDocumentScript(c.pp, 182, 257, c.toji, 3)), "true");
  const Document& d = *app.activeDocument;
  EXPECT_EQ(spreadSizes(), std::vector<int>(size_t(c.spreads), 2));
  EXPECT_EQ(d.pageCount(), 2 * c.spreads);
  EXPECT_TRUE(d.preferences().facingPages);
  EXPECT_EQ(d.preferences().binding, c.binding);
  EXPECT_EQ(d.preferences().pageWidth, 182);
  EXPECT_EQ(d.preferences().pageHeight, 257);
  EXPECT_EQ(d.preferences().bleedInside, 3);
  EXPECT_EQ(d.preferences().bleedOutside, 3);
  EXPECT_EQ(d.spreadRect(0), QRectF(0, 0, 364, 257));
  // No spread may let pages move between spreads, which keeps each pair together.
  for (const Spread& s : d.spreads()) EXPECT_FALSE(s.allowPageShuffle);
}

// In every case the spread count equals pp, so the first argument counts spreads and not pages;
// Right gives right-to-left binding.
INSTANTIATE_TEST_SUITE_P(Bindings, SpreadDocument,
                         ::testing::Values(SpreadCase{4, BindingSide::Left, 4, PageBinding::LeftToRight},
                                           SpreadCase{1, BindingSide::Right, 1, PageBinding::RightToLeft},
                                           SpreadCase{3, BindingSide::Right, 3, PageBinding::RightToLeft},
                                           SpreadCase{12, BindingSide::Left, 12, PageBinding::LeftToRight}));

// A document the script had made before its error stays open, as in the
// page-layout application; the reply is false. The composers write numbers
// only (and refuse a width that is not finite) before anything is sent; the
// hand-made variants show that the stand-in still stops a script with a
// word in their place inside its trap.
struct FailingCase {
  // Printed with each failure so the case can be told apart in the test log.
  const char* name;
  // Held as a function so the script is composed only when the test body calls it.
  std::function<QString()> script;
  const char* reply;
  // How many documents the failed run leaves open: 1 where the script made its document before
  // failing, 0 for the word page count, which stops before any document is made.
  size_t documentsLeft;
};

class FailingDocument : public DocumentScripts, public ::testing::WithParamInterface<FailingCase> {};

// The reply must match exactly, and the open document count shows how far the script got before
// its error.
TEST_P(FailingDocument, RepliesFalseOrACompileError) {
  const FailingCase& c = GetParam();
  EXPECT_EQ(runner.run(c.script()), c.reply) << c.name;
  EXPECT_EQ(app.documents.size(), c.documentsLeft) << c.name;
}

// The baseline for the hand-made cases, which give withLine one of its lines and the text to put
// in its place.
QString onePageA4() { return singlePageDocumentScript(1, 210, 297, 3); }

// Zero pages, zero spreads, a negative bleed and one page past Document::kMaxPages all reply
// "false" with one document left open, so these values are refused after the document exists.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, FailingDocument,
    ::testing::Values(
        FailingCase{"no pages", [] { return singlePageDocumentScript(0, 210, 297, 3); },
                    "false", 1},
        FailingCase{"no spreads", [] { return spreadDocumentScript(0, 210, 297, BindingSide::Left, 3); }, "false", 1},
        FailingCase{"a width that is no number (hand-made)",
                    [] { return withLine(onePageA4(), "set w1 to \"210mm\"", "set w1 to \"abcmm\""); },
                    "false", 1},
        FailingCase{"a negative bleed", [] { return singlePageDocumentScript(1, 210, 297, -3); },
                    "false", 1},
        FailingCase{"a page count that is a word (hand-made)",
                    [] { return withLine(onePageA4(), "set pp to 1", "set pp to abc"); }, "false", 0},
        FailingCase{"too many pages",
                    [] { return singlePageDocumentScript(Document::kMaxPages + 1, 210, 297, 3); }, "false",
                    1}));

// A NaN width is refused by the composer itself, before any script text exists to run.
TEST_F(DocumentScripts, AnEmptyNumberIsACompileError) {
  // The composer writes every count as a number and refuses a width that is
  // not finite; an empty count written by hand does not compile.
  EXPECT_TRUE(composeSinglePageDocument(appName(), SinglePageDocumentRequest{1, qQNaN(), 297, 3})
                  .refused());
  // With nothing after "to" the script cannot be parsed, so it never runs and no document is made.
  const QString reply = runner.run(withLine(onePageA4(), "set pp to 1", "set pp to "));
  EXPECT_TRUE(reply.startsWith("Compile error: -2741\nDetails: ")) << reply.toStdString();
  EXPECT_TRUE(app.documents.empty());
}

// The composer is given another application's name as its last argument; addressing an application
// that is not running is an execute error, which the script's own error handler turns into
// "false", and no document is made.
TEST_F(DocumentScripts, ScriptsForAnotherApplicationFailInsideTheTrap) {
  EXPECT_EQ(runner.run(singlePageDocumentScript(1, 210, 297, 3, false, BindingSide::Left, "Adobe InDesign 2024")),
            "false");
  EXPECT_TRUE(app.documents.empty());
}

// Documents pile up rather than replacing each other: the second script's document becomes active,
// and its two spreads of two pages give a page count of 4.
TEST_F(DocumentScripts, EachScriptMakesANewActiveDocument) {
  ASSERT_EQ(runner.run(singlePageDocumentScript(2, 210, 297, 3)), "true");
  ASSERT_EQ(runner.run(spreadDocumentScript(2, 210, 297, BindingSide::Left, 3)), "true");
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.activeDocument, app.documents[1].get());
  EXPECT_EQ(app.activeDocument->pageCount(), 4);
}

}  // namespace
}  // namespace plakato::standin
