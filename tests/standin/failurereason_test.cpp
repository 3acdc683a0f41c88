// Why a script's error trap answered false: the runner keeps the message of
// the error the trap caught, for the reply to be shown with its reason.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "composedscripts.h"
#include "fakeexporter.h"
#include "common/nativepaths.h"
#include "common/termination.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/scripteddialogs.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;

class FailureReason : public ::testing::Test {
 protected:
  void SetUp() override { plakato::testing::writeNumberedPdf(source, 3); }

  plakato::testing::FixtureDir dir;
  const QString source = dir.path(QStringLiteral("source.pdf"));
};

// The program's own scripts failing inside their trap, each against a fresh
// application: the reply is "false" and the reason says why in a sentence.
TEST_F(FailureReason, ComposedScriptsThatFailInTheirTrapKeepTheReason) {
  const QString tooLong = dir.path(QString(300, u'n') + QStringLiteral(".indd"));
  // In a folder named in Shift_JIS ("未") that is not there, as the program
  // holds the bytes of such a path.
  const QString notThere = plakato::decodeNativePath(plakato::encodeNativePath(dir.root()) + "/\x96\xa2/job.indd");
  const struct {
    const char* name;
    bool withDocument;  // a document of 2 pages made first
    std::function<QString()> script;
    QString reason;
  } cases[] = {
      {"page limit", false, [] { return singlePageDocumentScript(1000001, 210, 297, 3); },
       QStringLiteral("Can’t set pages per document of document preferences of document “名称未設定-1” to 1000001; "
                      "it takes a whole number from 1 to 1000000.")},
      {"page size", false, [] { return singlePageDocumentScript(2, 6000, 297, 3); },
       QStringLiteral("Can’t set page width of document preferences of document “名称未設定-1” to \"6000mm\"; "
                      "it takes a length from 0.353 mm to 5486.4 mm.")},
      {"bleed", false, [] { return singlePageDocumentScript(2, 210, 297, 200); },
       QStringLiteral("Can’t set document bleed top offset of document preferences of document “名称未設定-1” to "
                      "\"200mm\"; it takes a length from 0 mm to 152.4 mm.")},
      // (A source missing under a full path is left out, its placing done.)
      {"source named by no full path", true, [] { return placementScript(placementRequest("missing.pdf")); },
       QStringLiteral("File missing.pdf wasn’t found.")},
      {"page beyond the document", true,
       [&] {
         PlacementRequest r = placementRequest(source);
         r.target = 9;
         return placementScript(r);
       },
       QStringLiteral("Can’t get page 9 of document “名称未設定-1”.")},
      {"caption size", true, [] { return captionScript(1, 0, 0, 50, 10, "一", "Black", 2000); },
       QStringLiteral("Can’t set point size of parent story of text frame id 1 of document “名称未設定-1” to "
                      "\"2000 pt\"; it takes a length from 0.1 pt to 1296 pt.")},
      {"unknown preset", true, [&] { return exportScript(dir.path("a.pdf"), "[なし]"); },
       QStringLiteral("There is no PDF export preset named “[なし]”.")},
      {"no document to export", false, [&] { return exportScript(dir.path("a.pdf"), kPresetPress); },
       QStringLiteral("Can’t get active document of application “Plakato Layout Stand-in”.")},
      {"name too long for the file system", true, [&] { return saveScript(tooLong); },
       QStringLiteral("%1 に保存できません：ファイル名が長すぎます（%2）。")
           .arg(tooLong, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))},
      {"a folder named in Shift_JIS that is not there", true, [&] { return saveScript(notThere); },
       QStringLiteral("%1/未/job.indd に保存できません：そのファイルまたはフォルダがありません（%2）。")
           .arg(dir.root(), QString::fromLocal8Bit(std::strerror(ENOENT)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plakato::testing::StandInApplication app;
    FakeExporter exporter;
    StandInRunner runner(app, exporter);
    if (c.withDocument) {
      ASSERT_EQ(runner.run(singlePageDocumentScript(2, 210, 297, 3)), "true");
    }
    EXPECT_EQ(runner.run(c.script()), "false");
    EXPECT_EQ(runner.lastFailureReason(), c.reason);
  }
}

TEST_F(FailureReason, TheExportersReasonEndsTheSentence) {
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  ASSERT_EQ(runner.run(singlePageDocumentScript(2, 210, 297, 3)), "true");
  exporter.succeed = false;
  EXPECT_EQ(runner.run(exportScript(dir.path("a.pdf"), kPresetPress)), "false");
  EXPECT_EQ(runner.lastFailureReason(), QStringLiteral("PDFを書き出せませんでした：the disk is full。"));
}

// The reason belongs to the last run alone: a succeeding script, or one whose
// error no trap caught (its reply carries the details), leaves none.
TEST_F(FailureReason, EachRunStartsWithoutAReason) {
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  const QString failing = exportScript(dir.path("a.pdf"), "[なし]");
  const struct {
    const char* name;
    QString script;
    QString reply;
  } cases[] = {
      {"a document made", singlePageDocumentScript(2, 210, 297, 3), "true"},
      {"a page placed", placementScript(placementRequest(source)), "true"},
      {"an error no trap caught", "return 1 / 0", "Execute error: -2701\nDetails: Can’t divide 1 by zero."},
      {"a trap without a handler", "try\rreturn 1 / 0\rend try\rreturn \"false\"", "false"},
      {"a compile error", "return (", "Compile error: -2741\nDetails: Expected expression but found end of script."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runner.run(failing), "false");
    ASSERT_FALSE(runner.lastFailureReason().isEmpty());
    EXPECT_EQ(runner.run(c.script), c.reply);
    EXPECT_EQ(runner.lastFailureReason(), "");
  }
}

TEST_F(FailureReason, TheLastErrorCaughtIsTheReason) {
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  EXPECT_EQ(runner.run("try\rreturn 1 / 0\ron error\rend try\rtry\rreturn missing\ron error\rreturn \"false\"\rend try"),
            "false");
  EXPECT_EQ(runner.lastFailureReason(), "The variable missing is not defined.");
}

// A script that ran out of memory, or under which an exporter threw (a
// library's error, an allocation that failed, a stop for the program's end),
// fails with its error reply and never past the runner; out of memory and a
// stop give their reason in Japanese beside the reply.
TEST_F(FailureReason, AScriptStoppedFromOutsideTheLanguageSaysWhyInJapanese) {
  class ThrowingExporter : public PdfExporter {
   public:
    std::function<void()> thrower;
    bool exportPdf(Application&, const Document&, const QString&, const QString&, QString*,
                   QList<LeftOutPage>*) override {
      thrower();
      return true;
    }
  };
  const QString memory = QStringLiteral("メモリが足りないため、スクリプトを最後まで実行できませんでした");
  const struct {
    const char* name;
    std::function<void()> thrower;
    QString reply;
    QString reason;
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "Execute error: -108\nDetails: Out of memory.", memory},
      {"a library's error", [] { throw std::runtime_error("damaged file"); },
       "Execute error: -10000\nDetails: damaged file", QString()},
      {"the program's end", [] { throw plakato::TerminationStop(); },
       "Execute error: -10000\nDetails: プログラムが終了するため、途中で止めました",
       QStringLiteral("プログラムが終了するため、途中で止めました")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plakato::testing::StandInApplication app;
    ThrowingExporter exporter;
    exporter.thrower = c.thrower;
    StandInRunner runner(app, exporter);
    ASSERT_EQ(runner.run(singlePageDocumentScript(2, 210, 297, 3)), "true");
    EXPECT_EQ(runner.run(exportScript(dir.path("a.pdf"), kPresetPress)), c.reply);
    EXPECT_EQ(runner.lastFailureReason(), c.reason);
  }
  // A script that grows past its memory is told the same way.
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner(app, exporter);
  EXPECT_EQ(runner.run("set s to \"x\"\rrepeat with i from 1 to 100\rset s to s & s\rend repeat"),
            "Execute error: -108\nDetails: Out of memory.");
  EXPECT_EQ(runner.lastFailureReason(), memory);
}

// The whole road: the program's message for a failed step shows the reply
// and, on a second line, the reason the stand-in kept.
TEST_F(FailureReason, TheOperatorSeesTheReasonBelowTheReply) {
  plakato::testing::ScopedDialogs dialogs;
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  LayoutSession session;
  session.setRunner(std::make_unique<StandInRunner>(app, exporter));
  session.setApplicationName(Application::kName);
  LayoutApplication layout(session);
  EXPECT_FALSE(layout.makeSinglePageDocument(SinglePageDocumentRequest{1000001, 210, 297, 3, false, BindingSide::Left}));
  ASSERT_TRUE(layout.makeSinglePageDocument(SinglePageDocumentRequest{2, 210, 297, 3, false, BindingSide::Left}));
  PlacementRequest r = placementRequest(source);
  r.target = 9;
  EXPECT_FALSE(layout.placePage(r));
  EXPECT_EQ(dialogs->messages,
            QStringList({QStringLiteral("false\nCan’t set pages per document of document preferences of document "
                                        "“名称未設定-1” to 1000001; it takes a whole number from 1 to 1000000."),
                         QStringLiteral("false\nCan’t get page 9 of document “名称未設定-2”.")}));
}

}  // namespace
}  // namespace plakato::standin
