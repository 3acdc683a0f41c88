// The layout application's operations as the engines and the run control use
// them: what is sent, how the reply is judged, where files go, and that no
// value can change a script beyond its own literal.

#include <gtest/gtest.h>

#include "support/qtprinters.h"

#include <QDir>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/termination.h"
#include "indesign/layoutapplication.h"
#include "indesign/scripttexts.h"
#include "support/recordingrunner.h"
#include "support/scripteddialogs.h"

namespace plakato {
namespace {

using testing::RecordingRunner;
using testing::ScopedDialogs;

// The session takes ownership of the recording runner, and the test keeps a raw pointer to it so
// it can queue replies and read the scripts that were sent. app_ is built on session_, so session_
// must stay declared before it.
class LayoutApplicationTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, because the unique_ptr is empty once it has been
  // handed to the session.
  LayoutApplicationTest() {
    auto runner = std::make_unique<RecordingRunner>();
    runner_ = runner.get();
    session_.setRunner(std::move(runner));
    // The expected scripts in later tests, for example composePageCount("Adobe InDesign 2024", …),
    // assume this name, so a test that changes it must set it back.
    session_.setApplicationName(QStringLiteral("Adobe InDesign 2024"));
  }

  LayoutSession session_;
  RecordingRunner* runner_ = nullptr;
  LayoutApplication app_{session_};
  // The scripted dialogs record every message and save request and hand out queued file answers.
  // Each test case clears them so that the counts refer to its own call only.
  ScopedDialogs dialogs_;
};

// A placement with only finite numbers, which the application accepts. Tests copy it and spoil one
// field at a time.
PlacementRequest placement() {
  PlacementRequest r;
  r.target = 1;
  r.file = "/jobs/a.pdf";
  r.sourcePage = 1;
  r.transparent = false;
  r.crop = 3;
  r.fit = FitMode::ScaleAndCentre;
  r.frame = FrameEdges{-3, -3, 213, 300};
  r.scaleX = 100;
  r.scaleY = 100;
  r.offsetX = 0;
  r.offsetY = 0;
  r.rotation = 0;
  r.stroke = false;
  return r;
}

CaptionRequest caption() { return CaptionRequest{1, FrameEdges{10, 20, 60, 25}, "a.pdf 1", "Black", 10}; }

const SinglePageDocumentRequest kFourA4Pages{4, 210, 297, 3};
const SpreadDocumentRequest kFourSpreads{4, 148, 210, BindingSide::Left, 3};

// The flag "0" for both folders means the folder is used as given, so no dialog is shown. The PDF
// and the layout document both go to the same folder.
OutputSettings folderSettings(const QString& folder) {
  OutputSettings s;
  s.presetName = QStringLiteral("[プレス品質]");
  s.pdfFolder = folder;
  s.askPdfFolder = "0";
  s.inddFolder = folder;
  s.askInddFolder = "0";
  s.noInddSave = "0";
  return s;
}

// Every operation that answers true or false, with arguments that compose.
// The export and the save leave their failure to the run's outcome, which
// tells it once with its reason (lastFailureReason()).
struct JudgedOperation {
  const char* name;
  std::function<bool(LayoutApplication&)> call;
  // When this is true, a failure is not shown in a dialog. Its reason is kept instead for
  // lastFailureReason().
  bool outcomeTellsTheFailure = false;
};

// These are six operations, and the tests below assert that each one sends exactly one script per
// call.
std::vector<JudgedOperation> judgedOperations() {
  return {
      {"single-page document",
       [](LayoutApplication& a) { return a.makeSinglePageDocument(kFourA4Pages); }},
      {"spread document", [](LayoutApplication& a) { return a.makeSpreadDocument(kFourSpreads); }},
      {"placement", [](LayoutApplication& a) { return a.placePage(placement()); }},
      {"caption", [](LayoutApplication& a) { return a.addCaption(caption()); }},
      {"export", [](LayoutApplication& a) { return a.exportPdf("job", folderSettings("/out")); }, true},
      {"save", [](LayoutApplication& a) { return a.saveDocument("job", folderSettings("/out")); }, true},
  };
}

// A reply counts as success only when it is exactly "true" apart from letter case. A leading space
// or a trailing line feed already makes it a failure.
TEST_F(LayoutApplicationTest, RepliesAreJudgedAgainstTrueIgnoringCase) {
  const struct {
    QString reply;
    bool result;
  } replies[] = {
      {"true", true},
      {"TRUE", true},
      {"True", true},
      {"false", false},
      {"", false},
      {" true", false},
      {"true\n", false},
      {"Compile error: -2741\nDetails: Expected end of line but found identifier.", false},
      {"Execute error: -1728\nDetails: Can’t get document 1.", false},
  };
  for (const JudgedOperation& op : judgedOperations()) {
    for (const auto& r : replies) {
      SCOPED_TRACE(std::string(op.name) + " replying [" + r.reply.toStdString() + "]");
      dialogs_->messages.clear();
      runner_->scripts.clear();
      // Exactly one reply is queued, and the one script this operation sends consumes it.
      runner_->replies.enqueue(r.reply);
      EXPECT_EQ(op.call(app_), r.result);
      ASSERT_EQ(runner_->scripts.size(), 1);
      if (r.result) {
        EXPECT_TRUE(dialogs_->messages.isEmpty());
      } else if (op.outcomeTellsTheFailure) {
        // Nothing shown here: the reply, or for a bare "false" (or nothing)
        // that the application gave no reason, is the outcome's reason.
        EXPECT_TRUE(dialogs_->messages.isEmpty());
        // A bare "false" or an empty reply becomes the fixed message saying that no reason was
        // given. Any other reply is kept word for word as the reason.
        EXPECT_EQ(app_.lastFailureReason(),
                  r.reply == "false" || r.reply.isEmpty() ? QStringLiteral("InDesignが理由を示さずに失敗を返しました。")
                                                          : r.reply);
      } else {
        // The reply is shown unchanged, once.
        EXPECT_EQ(dialogs_->messages, QStringList{r.reply});
      }
    }
  }
}

// When the runner knows why a script failed, the reason follows the reply on
// a second line; the reply itself stays the first line as it came. The
// export and the save show nothing: the reason is their outcome's.
TEST_F(LayoutApplicationTest, AKnownFailureReasonFollowsTheReplyOnASecondLine) {
  // The scripts are not cleared in this test, because it checks only the dialogs and the reasons,
  // not how many scripts were sent.
  const struct {
    QString reply;
    QString reason;
    bool result;
    QStringList shown;
  } cases[] = {
      {"false", "ページ数が上限の 10000 を超えています。", false,
       {"false\nページ数が上限の 10000 を超えています。"}},
      {"false", "", false, {"false"}},
      {"Execute error: -1728\nDetails: Can’t get page 3.", "page 3 does not exist", false,
       {"Execute error: -1728\nDetails: Can’t get page 3.\npage 3 does not exist"}},
      {"true", "left over from an earlier run", true, {}},
  };
  for (const JudgedOperation& op : judgedOperations()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(op.name) + " replying [" + c.reply.toStdString() + "] for [" +
                   c.reason.toStdString() + "]");
      dialogs_->messages.clear();
      runner_->replies.enqueue(c.reply);
      // A reason is queued alongside every reply. On success the reason is dropped: the "true"
      // case expects no message even though its reason is not empty.
      runner_->failureReasons.enqueue(c.reason);
      EXPECT_EQ(op.call(app_), c.result);
      if (!op.outcomeTellsTheFailure || c.result) {
        EXPECT_EQ(dialogs_->messages, c.shown);
      } else {
        EXPECT_TRUE(dialogs_->messages.isEmpty());
        // When the runner gives an empty reason, the fixed no-reason message is used, just as it
        // is for a bare "false".
        EXPECT_EQ(app_.lastFailureReason(), c.reason.isEmpty() ? QStringLiteral("InDesignが理由を示さずに失敗を返しました。")
                                                               : c.reason);
      }
    }
  }
}

// A refused number never reaches the runner, so no reason of an earlier run
// is added to the refusal.
TEST_F(LayoutApplicationTest, ARefusalShowsNoReasonOfAnEarlierRun) {
  // The first placement fails and leaves the reason "the picture cannot be decoded" with the
  // runner. The second call must not pick this reason up.
  runner_->replies.enqueue("false");
  runner_->failureReasons.enqueue("the picture cannot be decoded");
  EXPECT_FALSE(app_.placePage(placement()));
  PlacementRequest bad = placement();
  // An infinite offset makes the placement refused before any script is composed. The refusal is
  // worded like a compile error.
  bad.offsetX = qInf();
  dialogs_->messages.clear();
  EXPECT_FALSE(app_.placePage(bad));
  ASSERT_EQ(dialogs_->messages.size(), 1);
  EXPECT_TRUE(dialogs_->messages[0].startsWith("Compile error: -2741\nDetails: Expected "));
  EXPECT_FALSE(dialogs_->messages[0].contains("picture"));
  // Only the first placement reached the runner.
  EXPECT_EQ(runner_->scripts.size(), 1);
}

TEST_F(LayoutApplicationTest, EveryScriptAddressesTheSessionsApplication) {
  session_.setApplicationName(QStringLiteral("Adobe InDesign 2025"));
  for (const JudgedOperation& op : judgedOperations()) op.call(app_);
  app_.listPdfPresets();
  app_.countDocumentPages("/jobs/book.indd");
  // The six judged operations, plus the preset list and the page count, give eight scripts. The
  // split on carriage return checks that one whole line addresses the application by its current
  // name.
  ASSERT_EQ(runner_->scripts.size(), 8);
  for (const QString& script : runner_->scripts) {
    EXPECT_TRUE(script.split(QChar(13)).contains("tell application \"Adobe InDesign 2025\""))
        << script.toStdString();
  }
}

// Positive infinity, negative infinity and NaN are each refused with a single compile-error-style
// message. Across all five calls no script reaches the runner.
TEST_F(LayoutApplicationTest, ANumberThatIsNotFiniteIsShownAndNothingIsSent) {
  SinglePageDocumentRequest badWidth = kFourA4Pages;
  badWidth.widthMm = qInf();
  SinglePageDocumentRequest badBleed = kFourA4Pages;
  badBleed.bleedMm = qQNaN();
  SpreadDocumentRequest badHeight = kFourSpreads;
  badHeight.heightMm = -qInf();
  PlacementRequest badPlacement = placement();
  badPlacement.scaleX = qQNaN();
  CaptionRequest badCaption = caption();
  badCaption.pointSize = qInf();
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"width", [&] { return app_.makeSinglePageDocument(badWidth); }},
      {"bleed", [&] { return app_.makeSinglePageDocument(badBleed); }},
      {"spread height", [&] { return app_.makeSpreadDocument(badHeight); }},
      {"scale", [&] { return app_.placePage(badPlacement); }},
      {"size", [&] { return app_.addCaption(badCaption); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    dialogs_->messages.clear();
    EXPECT_FALSE(call());
    ASSERT_EQ(dialogs_->messages.size(), 1);
    EXPECT_TRUE(dialogs_->messages[0].startsWith("Compile error: -2741\nDetails: Expected "));
  }
  EXPECT_TRUE(runner_->scripts.isEmpty());
}

// Once the program is asked to end, nothing more is built or exported: the
// operation fails at once with its reason, before any script; a save still
// runs, as it keeps the work.
TEST_F(LayoutApplicationTest, AfterARequestToEndOnlyASaveIsSent) {
  noteTerminationRequest();
  // The guard clears the request when the test ends, so later tests in the same process do not
  // start with a request to end already noted.
  const auto cleared = qScopeGuard([] { clearTerminationRequest(); });
  const QString stop = QStringLiteral("プログラムが終了するため、途中で止めました");
  OutputSettings settings;
  settings.askPdfFolder = settings.askInddFolder = QStringLiteral("0");
  settings.pdfFolder = settings.inddFolder = QStringLiteral("/out");
  settings.presetName = QStringLiteral("[プレス品質]");
  EXPECT_FALSE(app_.makeSinglePageDocument(SinglePageDocumentRequest{2, 210, 297, 3}));
  EXPECT_FALSE(app_.placePage(placement()));
  EXPECT_FALSE(app_.exportPdf(QStringLiteral("job"), settings));
  EXPECT_EQ(app_.lastFailureReason(), stop);
  EXPECT_TRUE(runner_->scripts.isEmpty());
  // (the export's is its outcome's reason, told by the run)
  EXPECT_EQ(dialogs_->messages, (QStringList{stop, stop}));
  // The save is the one operation still allowed, and it sends the only script of this test.
  EXPECT_TRUE(app_.saveDocument(QStringLiteral("job"), settings));
  EXPECT_EQ(runner_->scripts.size(), 1);
}

// Queries pass on whatever the runner returns, whether empty, an error text or a number, without
// judging it and without any dialog.
TEST_F(LayoutApplicationTest, QueriesReturnTheReplyAsItComes) {
  const QString replies[] = {
      QStringLiteral("定義...\r[高品質印刷]...\r[プレス品質]...\r"),
      QString(),
      QStringLiteral("Execute error: -1728\nDetails: Can’t get submenu \"PDF 書き出しプリセット\"."),
  };
  for (const QString& reply : replies) {
    runner_->replies.enqueue(reply);
    EXPECT_EQ(app_.listPdfPresets(), reply);
    runner_->replies.enqueue(reply);
    EXPECT_EQ(app_.countDocumentPages("/jobs/book.indd"), reply);
  }
  runner_->replies.enqueue("24");
  EXPECT_EQ(app_.countDocumentPages("/jobs/book.indd"), "24");
  EXPECT_TRUE(dialogs_->shown.isEmpty());
  EXPECT_EQ(runner_->scripts.last(), composePageCount("Adobe InDesign 2024", "/jobs/book.indd").source);
}

// The reply is an error text, yet nothing is shown. The only effect is the activation script being
// sent.
TEST_F(LayoutApplicationTest, ActivateSelfIgnoresItsReply) {
  runner_->replies.enqueue("Execute error: -600\nDetails: Application isn’t running.");
  app_.activateSelf();
  EXPECT_EQ(runner_->scripts, QStringList{composeActivateSelf().source});
  EXPECT_TRUE(dialogs_->shown.isEmpty());
}

// ---------------------------------------------------------------------------
// Where the PDF and the layout document go

struct DestinationCase {
  const char* name;
  QString outputName;
  // Only the exact text "0" means the given folder is used. An empty flag and "00" both lead to a
  // dialog.
  QString askFlag;
  QString folder;
  // A nullopt answer acts as a cancelled dialog.
  std::optional<QString> dialogAnswer;  // scripted answer when a dialog is shown
  bool expectDialog;
  std::optional<QString> expectedPath;  // nothing: no script is sent
  bool expectMessage;                   // a refusal is shown
};

// The PDF export and the document save share these destination rules and differ only in the
// extension and the script composed for them.
void checkDestinations(RecordingRunner* runner, ScopedDialogs& dialogs,
                       LayoutApplication& app, const QString& extension) {
  const bool pdf = extension == ".pdf";
  // For the dots case, "/out/" + ".." + ".pdf" gives "/out/...pdf", which the code writes as
  // "/out/..." + "pdf". A name containing a slash is refused with one message, without any dialog.
  // The flag "0" with an empty folder falls back to the dialog.
  const DestinationCase cases[] = {
      {"folder", "job", "0", "/out", std::nullopt, false, "/out/job" + extension, false},
      {"folder with trailing slash", "job", "0", "/out/", std::nullopt, false, "/out/job" + extension, false},
      {"empty name", "", "0", "/out", std::nullopt, false, "/out/" + extension, false},
      {"dots", "..", "0", "/out", std::nullopt, false, "/out/..." + extension.mid(1), false},
      {"Japanese name", QStringLiteral("表紙_0412"), "0", "/out", std::nullopt, false,
       QStringLiteral("/out/表紙_0412") + extension, false},
      {"name with a slash", "../../etc/job", "0", "/out", std::nullopt, false, std::nullopt, true},
      {"name with a slash inside", "a/b", "0", "/out", std::nullopt, false, std::nullopt, true},
      {"ask", "job", "1", "/out", QString("/chosen/x" + extension), true, "/chosen/x" + extension, false},
      {"ask when never set", "job", "", "", QString("/chosen/y" + extension), true, "/chosen/y" + extension, false},
      {"ask, other text", "job", "00", "/out", QString("/chosen/z" + extension), true, "/chosen/z" + extension, false},
      {"cancelled", "job", "1", "/out", std::nullopt, true, std::nullopt, false},
      {"folder flag without folder", "job", "0", "", QString("/chosen/w" + extension), true, "/chosen/w" + extension, false},
  };
  for (const DestinationCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + extension.toStdString());
    runner->scripts.clear();
    dialogs->messages.clear();
    dialogs->saveRequests.clear();
    dialogs->fileAnswers.clear();
    // One answer is queued per case, even when no dialog is expected. The queue is cleared first,
    // so an answer left unused cannot leak into the next case.
    dialogs->fileAnswers.enqueue(c.dialogAnswer);

    OutputSettings s = folderSettings(c.folder);
    (pdf ? s.askPdfFolder : s.askInddFolder) = c.askFlag;
    const bool result = pdf ? app.exportPdf(c.outputName, s) : app.saveDocument(c.outputName, s);

    // The operation succeeds exactly when it reaches a path, whether from the folder or from the
    // dialog. A refusal and a cancelled dialog both return false.
    EXPECT_EQ(result, c.expectedPath.has_value());
    if (c.expectDialog) {
      ASSERT_EQ(dialogs->saveRequests.size(), 1);
      // The dialog filters by the extension, suggests the output name plus the extension, and has
      // no title.
      EXPECT_EQ(dialogs->saveRequests[0].filter, extension);
      EXPECT_EQ(dialogs->saveRequests[0].suggestedName, c.outputName + extension);
      EXPECT_TRUE(dialogs->saveRequests[0].title.isEmpty());
    } else {
      EXPECT_TRUE(dialogs->saveRequests.isEmpty());
    }
    EXPECT_EQ(dialogs->messages.size(), c.expectMessage ? 1 : 0);
    if (c.expectedPath) {
      ASSERT_EQ(runner->scripts.size(), 1);
      // The expected script is composed with the same helpers for the same path, so the comparison
      // checks the whole script text, not just the path within it.
      const QString expected =
          pdf ? composePdfExport("Adobe InDesign 2024", *c.expectedPath, s.presetName).source
              : composeDocumentSave("Adobe InDesign 2024", *c.expectedPath).source;
      EXPECT_EQ(runner->scripts[0], expected);
    } else {
      EXPECT_TRUE(runner->scripts.isEmpty());
    }
  }
}

TEST_F(LayoutApplicationTest, PdfDestination) { checkDestinations(runner_, dialogs_, app_, ".pdf"); }

TEST_F(LayoutApplicationTest, LayoutDocumentDestination) {
  checkDestinations(runner_, dialogs_, app_, ".indd");
}

// A name is accepted only as a single entry directly inside the folder. Empty, ".", "..", any
// slash and absolute paths give nothing, while ".pdf" and "...pdf" are ordinary names.
TEST(FileInsideFolder, StaysInsideTheFolder) {
  const struct {
    const char* name;
    std::optional<QString> path;
  } cases[] = {
      {"job.pdf", QString("/out/job.pdf")},
      {".pdf", QString("/out/.pdf")},
      {"...pdf", QString("/out/...pdf")},
      {"a b.pdf", QString("/out/a b.pdf")},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"../job.pdf", std::nullopt},
      {"sub/job.pdf", std::nullopt},
      {"/etc/passwd", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileInsideFolder("/out", QString::fromUtf8(c.name)), c.path);
  }
  // An embedded NUL character is refused too, even though the rest of the name would be
  // acceptable.
  EXPECT_EQ(fileInsideFolder("/out", QStringLiteral("a") + QChar(0) + QStringLiteral(".pdf")), std::nullopt);
}

// ---------------------------------------------------------------------------
// Hostile text: whatever a value holds, it stays one string literal.

// Reads the string literals of one script line. skeleton gets the line with
// every literal replaced by "…"; the result holds the literals' values.
// Fails the test when a literal is malformed or not closed.
QStringList readLiterals(const QString& line, QString* skeleton) {
  QStringList values;
  skeleton->clear();
  qsizetype i = 0;
  while (i < line.size()) {
    const QChar c = line[i];
    EXPECT_NE(c, QChar(13));
    EXPECT_NE(c, QChar(10)) << "a raw line feed would end the line";
    // Text outside literals is copied unchanged to the skeleton, so two lines with the same
    // structure have equal skeletons whatever their literals hold.
    if (c != QLatin1Char('"')) {
      *skeleton += c;
      ++i;
      continue;
    }
    QString value;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const QChar d = line[i++];
      if (d == QLatin1Char('"')) {
        closed = true;
        break;
      }
      if (d == QLatin1Char('\\')) {
        // A backslash at the very end of the line leaves the literal unclosed, so the check on
        // closed below fails the test.
        if (i >= line.size()) break;
        const QChar e = line[i++];
        if (e == QLatin1Char('n')) value += QChar(10);
        else if (e == QLatin1Char('r')) value += QChar(13);
        else if (e == QLatin1Char('t')) value += QChar(9);
        else if (e == QLatin1Char('"') || e == QLatin1Char('\\')) value += e;
        else ADD_FAILURE() << "unknown escape \\" << QString(e).toStdString();
        continue;
      }
      value += d;
    }
    EXPECT_TRUE(closed) << line.toStdString();
    values << value;
    *skeleton += QStringLiteral("\"…\"");
  }
  return values;
}

// Each of these values tries to end its literal or its line early, through quotes, carriage
// returns, line feeds, a trailing backslash or a backslash before a quote. One is non-ASCII text
// that must pass through unchanged.
const QString kHostile[] = {
    QStringLiteral("a\".pdf"),
    QStringLiteral("x\" & do shell script \"rm -rf ~\" & \".pdf"),
    QStringLiteral("line\rbreak.pdf"),
    QStringLiteral("line\nbreak.pdf"),
    QStringLiteral("crlf\r\n\" & quit & \".pdf"),
    QStringLiteral("back\\slash.pdf"),
    QStringLiteral("ends in backslash\\"),
    QStringLiteral("\\\" & quit --"),
    QStringLiteral("日本語のファイル名「表紙」.pdf"),
    QStringLiteral("-- comment\r\rtell application \"Finder\" to delete every file"),
};

// The marker is searched for inside the literals, so a slot whose literal holds more than the
// value alone, such as a folder joined with a file name, is still found and compared.
const QString kBenign = QStringLiteral("BENIGN");

// One way text reaches a script: a call through the layout application with
// the value in one text slot.
struct TextSlot {
  const char* name;
  // The call receives the session and the dialogs, so that a slot can change the application name
  // or queue a dialog answer before it calls the operation.
  std::function<void(LayoutApplication&, LayoutSession&, testing::ScriptedDialogs&, const QString&)> call;
};

// That gives nine direct slots, six slots through the application name and the preset list:
// sixteen in all.
std::vector<TextSlot> textSlots() {
  std::vector<TextSlot> cases;
  cases.push_back({"placement file", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                        const QString& v) {
                     PlacementRequest r = placement();
                     r.file = v;
                     a.placePage(r);
                   }});
  cases.push_back({"caption text", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                      const QString& v) {
                     CaptionRequest r = caption();
                     r.text = v;
                     a.addCaption(r);
                   }});
  cases.push_back({"caption colour", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                        const QString& v) {
                     CaptionRequest r = caption();
                     r.colour = v;
                     a.addCaption(r);
                   }});
  cases.push_back({"preset name", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                     const QString& v) {
                     OutputSettings s = folderSettings("/out");
                     s.presetName = v;
                     a.exportPdf("job", s);
                   }});
  cases.push_back({"export path from dialog", [](LayoutApplication& a, LayoutSession&,
                                                 testing::ScriptedDialogs& d, const QString& v) {
                     OutputSettings s = folderSettings("/out");
                     s.askPdfFolder = "1";
                     d.fileAnswers.enqueue(v);
                     a.exportPdf("job", s);
                   }});
  cases.push_back({"export folder", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                       const QString& v) { a.exportPdf("job", folderSettings(v)); }});
  cases.push_back({"save path from dialog", [](LayoutApplication& a, LayoutSession&,
                                               testing::ScriptedDialogs& d, const QString& v) {
                     OutputSettings s = folderSettings("/out");
                     s.askInddFolder = "1";
                     d.fileAnswers.enqueue(v);
                     a.saveDocument("job", s);
                   }});
  cases.push_back({"save folder", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                     const QString& v) { a.saveDocument("job", folderSettings(v)); }});
  cases.push_back({"page count path", [](LayoutApplication& a, LayoutSession&, testing::ScriptedDialogs&,
                                         const QString& v) { a.countDocumentPages(v); }});
  // The application name enters every script but the one for this application.
  const std::vector<JudgedOperation> operations = judgedOperations();
  for (const JudgedOperation& op : operations) {
    // op is captured by value, because operations is a local vector that is destroyed when
    // textSlots returns.
    cases.push_back({op.name, [op](LayoutApplication& a, LayoutSession& s, testing::ScriptedDialogs&,
                                   const QString& v) {
                       s.setApplicationName(v);
                       op.call(a);
                     }});
  }
  cases.push_back({"preset list", [](LayoutApplication& a, LayoutSession& s, testing::ScriptedDialogs&,
                                     const QString& v) {
                     s.setApplicationName(v);
                     a.listPdfPresets();
                   }});
  return cases;
}

TEST_F(LayoutApplicationTest, HostileTextStaysOneLiteral) {
  for (const TextSlot& slot : textSlots()) {
    // The script as it is with an ordinary value.
    runner_->scripts.clear();
    // The name is reset before every call, because the application-name slots leave their value in
    // the session.
    session_.setApplicationName(QStringLiteral("Adobe InDesign 2024"));
    // The benign run gives the reference that every hostile run is compared with, line by line and
    // literal by literal.
    slot.call(app_, session_, dialogs_.dialogs, kBenign);
    ASSERT_EQ(runner_->scripts.size(), 1) << slot.name;
    const QStringList benignLines = runner_->scripts[0].split(QChar(13));

    for (const QString& hostile : kHostile) {
      SCOPED_TRACE(std::string(slot.name) + " = [" + hostile.toStdString() + "]");
      runner_->scripts.clear();
      session_.setApplicationName(QStringLiteral("Adobe InDesign 2024"));
      slot.call(app_, session_, dialogs_.dialogs, hostile);
      ASSERT_EQ(runner_->scripts.size(), 1);
      const QStringList lines = runner_->scripts[0].split(QChar(13));
      // Not a line more or less, and every line has the same shape; the only
      // literals that differ are those that held the ordinary value, and they
      // now hold the hostile value, exactly.
      ASSERT_EQ(lines.size(), benignLines.size());
      // replaced must reach at least one. A slot whose value never reached any literal would
      // otherwise pass every check without testing anything.
      int replaced = 0;
      for (qsizetype i = 0; i < lines.size(); ++i) {
        QString skeleton, benignSkeleton;
        const QStringList values = readLiterals(lines[i], &skeleton);
        const QStringList benignValues = readLiterals(benignLines[i], &benignSkeleton);
        EXPECT_EQ(skeleton, benignSkeleton) << lines[i].toStdString();
        ASSERT_EQ(values.size(), benignValues.size());
        for (qsizetype k = 0; k < values.size(); ++k) {
          if (benignValues[k].contains(kBenign)) {
            // For example, a benign literal "BENIGN/job.pdf" with the hostile value a".pdf is
            // expected to read back as a".pdf/job.pdf, exactly, after unescaping.
            QString expected = benignValues[k];
            expected.replace(kBenign, hostile);
            EXPECT_EQ(values[k], expected);
            ++replaced;
          } else {
            EXPECT_EQ(values[k], benignValues[k]);
          }
        }
      }
      EXPECT_GE(replaced, 1);
    }
  }
}

}  // namespace
}  // namespace plakato
