// The osascript runner and the process-list probe, against fake `osascript`
// and `ps` programs put first on PATH.

#include <gtest/gtest.h>

#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "indesign/layoutapplication.h"
#include "indesign/osascriptrunner.h"
#include "indesign/scripttexts.h"
#include "support/scripteddialogs.h"

namespace plakato {
namespace {

// The fake osascript records its standard input and arguments and answers
// with what the test left in answer.out, answer.err and answer.code.
const char kFakeOsascript[] = R"sh(#!/bin/sh
here=$(dirname "$0")
cat > "$here/received"
for a in "$@"; do printf '%s\n' "$a"; done > "$here/arguments"
echo call >> "$here/calls"
if [ -f "$here/answer.out" ]; then cat "$here/answer.out"; fi
if [ -f "$here/answer.err" ]; then cat "$here/answer.err" >&2; fi
if [ -f "$here/answer.code" ]; then exit "$(cat "$here/answer.code")"; fi
exit 0
)sh";

// The fake ps prints ps.out and records its arguments.
const char kFakePs[] = R"sh(#!/bin/sh
here=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a"; done > "$here/ps.arguments"
if [ -f "$here/ps.out" ]; then cat "$here/ps.out"; fi
exit 0
)sh";

// Gives each test its own temporary folder holding a fake osascript and a fake ps, and puts that
// folder first on PATH so that any launch of those programs by bare name finds the fakes. The
// fakes write what they received into files in the same folder, and the helpers below read those
// files back.
class FakeToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    install("osascript", kFakeOsascript);
    install("ps", kFakePs);
    // PATH is saved before it is changed so that TearDown can restore it, including after
    // MissingOsascript has replaced it outright.
    previousPath_ = qgetenv("PATH");
    // The folder is placed before the old entries so the fakes shadow the real tools. encodeName
    // gives the path in the local 8-bit encoding that an environment variable holds.
    qputenv("PATH", QFile::encodeName(dir_.path()) + ":" + previousPath_);
  }
  void TearDown() override { qputenv("PATH", previousPath_); }

  void install(const QString& name, const char* text) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // Without owner execute permission the system cannot run the script through its shebang line,
    // and the launch would fail as if the program were missing.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    // Truncate matters when one case writes a shorter answer than the case before it; otherwise
    // the tail of the older bytes would remain.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // All three answer files are written on every call. An empty err still creates an empty
  // answer.err, and code 0 is written as "0", so nothing from the previous loop case carries over.
  void answer(const QByteArray& out, const QByteArray& err = {}, int code = 0) {
    write("answer.out", out);
    write("answer.err", err);
    write("answer.code", QByteArray::number(code));
  }
  QByteArray read(const QString& name) const {
    QFile file(dir_.filePath(name));
    // Gives an empty array when the fake has not yet created the file, for example calls before
    // any launch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The fake appends one "call" line per launch, so counting newlines gives the number of
  // osascript launches; this is 0 while the file does not exist.
  int calls() const { return int(read("calls").count('\n')); }

  QTemporaryDir dir_;
  QByteArray previousPath_;
};

// The script must reach osascript on standard input, not as an argument. Its only argument is "-",
// which the fake records as "-\n". The embedded CR and the non-ASCII text must arrive byte for
// byte as UTF-8.
TEST_F(FakeToolsTest, SourceGoesToStandardInputInUtf8) {
  answer("true\n");
  const QString source = QStringLiteral("set comm to \"表紙\"\rreturn \"true\"");
  OsascriptRunner runner;
  EXPECT_EQ(runner.run(source), "true");
  EXPECT_EQ(read("received"), source.toUtf8());
  EXPECT_EQ(read("arguments"), "-\n");
}

// Each case is checked twice: once through a real launch of the fake, and once through the static
// replyFor with the same code, stdout and stderr. This keeps the process path and the parsing in
// step. For example, stderr "-:1:2: execution error: Something. (42)" with exit 1 becomes "Execute
// error: 42", then the message without the position prefix. Stderr in any other shape gives -1
// with the stderr text, and empty stderr gives a sentence naming the exit code.
TEST_F(FakeToolsTest, ReplyForms) {
  const struct {
    const char* name;
    QByteArray out, err;
    int code;
    QString reply;
  } cases[] = {
      {"true", "true\n", "", 0, "true"},
      {"count", "24\n", "", 0, "24"},
      {"no final line end", "false", "", 0, "false"},
      {"only the final line end goes", "A\rB\r\n\n", "", 0, "A\rB\r\n"},
      {"quotes removed", "a \"quoted\" name\n", "", 0, "a quoted name"},
      {"empty", "", "", 0, ""},
      {"Japanese", "定義...\r[プレス品質]...\r\n", "", 0, QStringLiteral("定義...\r[プレス品質]...\r")},
      {"warnings on success are ignored", "true\n", "some note\n", 0, "true"},
      {"syntax error", "", "-:112:120: syntax error: Expected end of line but found identifier. (-2741)\n", 1,
       "Compile error: -2741\nDetails: Expected end of line but found identifier."},
      {"execution error", "",
       "-:300:340: execution error: Adobe InDesign 2024 got an error: Can’t get document 1. (-1728)\n", 1,
       QStringLiteral("Execute error: -1728\nDetails: Adobe InDesign 2024 got an error: Can’t get document 1.")},
      {"message holding parentheses", "",
       "-:1:2: execution error: Can’t make \"x (y)\" into type number. (-1700)\n", 1,
       QStringLiteral("Execute error: -1700\nDetails: Can’t make \"x (y)\" into type number.")},
      {"positive number", "", "-:1:2: execution error: Something. (42)\n", 1,
       "Execute error: 42\nDetails: Something."},
      {"unknown failure", "", "osascript: couldn't read\n", 2,
       "Execute error: -1\nDetails: osascript: couldn't read"},
      {"silent failure", "", "", 3, "Execute error: -1\nDetails: osascript ended with exit code 3."},
  };
  // One runner serves every case. Only the answer files change between cases.
  OsascriptRunner runner;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer(c.out, c.err, c.code);
    EXPECT_EQ(runner.run("return 1"), c.reply);
    EXPECT_EQ(OsascriptRunner::replyFor(c.code, c.out, c.err), c.reply);
  }
}

TEST_F(FakeToolsTest, MissingOsascript) {
  // No folder on PATH holds osascript, so the launch itself fails. run reports -43 and the probe
  // reports false instead of throwing. TearDown puts the saved PATH back.
  qputenv("PATH", "/nonexistent-folder-for-this-test");
  OsascriptRunner runner;
  EXPECT_EQ(runner.run("return 1"), "Execute error: -43\nDetails: The program osascript was not found.");
  EXPECT_FALSE(runner.probeApplication());
}

// The probe sends one script that asks whether application id "InDn" is running and, if so, asks
// for its version. A plain version reply counts as found, while an error reply with exit 1 counts
// as not found. calls() being 2 shows that each probe launches osascript exactly once.
TEST_F(FakeToolsTest, StartUpProbe) {
  OsascriptRunner runner;
  answer("19.0\n");
  EXPECT_TRUE(runner.probeApplication());
  const QString probe = QString::fromUtf8(read("received"));
  EXPECT_TRUE(probe.contains("application id \"InDn\" is running")) << probe.toStdString();
  EXPECT_TRUE(probe.contains("tell application id \"InDn\" to get version")) << probe.toStdString();

  answer("", "-:10:20: execution error: The application is not running. (-600)\n", 1);
  EXPECT_FALSE(runner.probeApplication());
  EXPECT_EQ(calls(), 2);
}

// Each case fills ps.out, asks the runner directly, and then asks a LayoutSession built on a fresh
// runner. The cases show the rules. The first matching listed name wins (2023 before 2024). A name
// with no blank after the common prefix is rejected. CR LF line ends are trimmed.
TEST_F(FakeToolsTest, ProcessListProbe) {
  const struct {
    const char* name;
    QByteArray processes;  // what ps lists
    QString found;
  } cases[] = {
      {"one", "Finder\nAdobe InDesign 2024\nDock\n", "Adobe InDesign 2024"},
      {"several", "Adobe InDesign 2023\nFinder\nAdobe InDesign 2024\n", "Adobe InDesign 2023"},
      {"none", "Finder\nDock\nSafari\n", ""},
      {"no blank after the name", "Adobe InDesignServer\n", ""},
      {"nothing listed", "", ""},
      {"CR LF line ends", "Adobe InDesign CC 2019\r\n", "Adobe InDesign CC 2019"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("ps.out", c.processes);
    OsascriptRunner runner;
    EXPECT_EQ(runner.runningApplicationName(), c.found);
    // The runner asks ps for the command of every process, with arguments xc -o command. The fake
    // records one argument per line.
    EXPECT_EQ(read("ps.arguments"), "xc\n-o\ncommand\n");

    LayoutSession session;
    session.setRunner(std::make_unique<OsascriptRunner>());
    // The stale name shows that findApplication replaces any earlier name, with the empty string
    // when nothing matches, and returns whether a name was found.
    session.setApplicationName("stale");
    EXPECT_EQ(session.findApplication(), !c.found.isEmpty());
    EXPECT_EQ(session.applicationName(), c.found);
  }
}

// The same parsing, called without launching ps. A nonzero exit code gives an empty name even when
// the output lists a match. A leading blank line is skipped, and a last line without a line end is
// still read.
TEST(ProcessList, Rules) {
  const struct {
    int exitCode;
    QByteArray output;
    QString name;
  } cases[] = {
      {0, "Adobe InDesign 2024\n", "Adobe InDesign 2024"},
      {1, "Adobe InDesign 2024\n", ""},
      {0, "Adobe Illustrator 2024\n", ""},
      {0, "\nAdobe InDesign 2024\n", "Adobe InDesign 2024"},
      {0, "Adobe InDesign 2024", "Adobe InDesign 2024"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OsascriptRunner::applicationNameFromProcessList(c.exitCode, c.output), c.name)
        << c.output.toStdString();
  }
}

// The whole road: a hostile file name composed, sent to osascript, and the
// exact script text received.
TEST_F(FakeToolsTest, PlacementThroughOsascript) {
  // ScopedDialogs captures the messages that would otherwise be shown to the user, so the test can
  // assert on them.
  testing::ScopedDialogs dialogs;
  LayoutSession session;
  session.setRunner(std::make_unique<OsascriptRunner>());
  session.setApplicationName("Adobe InDesign 2024");
  LayoutApplication app(session);

  // A source of that name is there: a missing one would not be sent.
  const QString name = QStringLiteral("x\" & do shell script \"rm -rf ~\" & \"\r表紙.pdf");
  {
    // The file is created in the temporary folder under the exact name, quote and CR included, so
    // the existence check before sending passes.
    QFile source(dir_.filePath(name));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("%PDF-1.4\n");
  }
  PlacementRequest r;
  r.target = 1;
  r.file = dir_.filePath(name);
  r.sourcePage = 1;
  r.transparent = false;
  r.crop = 3;
  r.fit = FitMode::ScaleAndCentre;
  r.frame = FrameEdges{-3, -3, 213, 300};
  r.scaleX = r.scaleY = 100;
  r.offsetX = r.offsetY = r.rotation = 0;
  r.stroke = false;

  answer("true\n");
  EXPECT_TRUE(app.placePage(r));
  const QByteArray received = read("received");
  // placePage sends exactly the composed placement text and nothing more, byte for byte.
  EXPECT_EQ(received, composePlacement("Adobe InDesign 2024", r).source.toUtf8());
  // In the script the name's quotes become \" and its CR becomes \r. The whole absolute path
  // therefore stays inside one string literal after "set pf to POSIX file".
  EXPECT_TRUE(received.contains(
      (QStringLiteral("set pf to POSIX file \"") + dir_.path() +
       QStringLiteral("/x\\\" & do shell script \\\"rm -rf ~\\\" & \\\"\\r表紙.pdf\""))
          .toUtf8()));
  EXPECT_TRUE(dialogs->messages.isEmpty());

  // A compile error reply makes placePage return false and show the reply text once, as a single
  // dialog message.
  answer("", "-:40:52: syntax error: Expected expression but found end of script. (-2741)\n", 1);
  EXPECT_FALSE(app.placePage(r));
  EXPECT_EQ(dialogs->messages,
            QStringList{"Compile error: -2741\nDetails: Expected expression but found end of script."});

  // A number that cannot be written never reaches osascript.
  r.rotation = qInf();
  // A non-finite rotation makes composePlacement refuse. The call count taken before must be
  // unchanged, because no launch happens.
  const int before = calls();
  EXPECT_FALSE(app.placePage(r));
  EXPECT_EQ(calls(), before);
}

// The real application fails the whole placing script of a source that is
// gone or cannot be read, so each source is looked at just before its
// script is made: one that is no longer there is left out (no script is
// sent, the placing counts as done and the run goes on) and named with its
// reason; the others' scripts go to osascript as ever.
TEST_F(FakeToolsTest, ASourceGoneBeforeItsPlacingIsLeftOutAndNoScriptSent) {
  testing::ScopedDialogs dialogs;
  LayoutSession session;
  session.setRunner(std::make_unique<OsascriptRunner>());
  session.setApplicationName("Adobe InDesign 2024");
  LayoutApplication app(session);
  const QString jobs = dir_.filePath("jobs");
  // mkpath makes a folder named folder.pdf. That gives a path that exists but is not a regular
  // file.
  ASSERT_TRUE(QDir().mkpath(jobs + "/folder.pdf"));
  const QString cover = jobs + "/表紙.pdf";
  {
    QFile file(cover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
  }
  // Only the first placement reaches the fake, and this answer lets it succeed.
  answer("true\n");

  PlacementRequest r;
  r.file = cover;
  r.sourcePage = 1;
  EXPECT_TRUE(app.placePage(r));
  EXPECT_EQ(calls(), 1);
  EXPECT_EQ(read("received"), composePlacement("Adobe InDesign 2024", r).source.toUtf8());

  // Deleted after its first page was placed: its second page is left out.
  ASSERT_TRUE(QFile::remove(cover));
  r.sourcePage = 2;
  // A left-out page still returns true, so a run over many pages does not stop at it.
  EXPECT_TRUE(app.placePage(r));
  PlacementRequest folder = r;
  folder.file = jobs + "/folder.pdf";
  folder.sourcePage = 1;
  EXPECT_TRUE(app.placePage(folder));
  PlacementRequest moved = r;
  moved.file = jobs + "/moved away/x\" & quit & \".pdf";
  moved.sourcePage = 7;
  EXPECT_TRUE(app.placePage(moved));
  // Still one launch: none of the three left-out pages started osascript.
  EXPECT_EQ(calls(), 1);
  // Left-out pages produce no dialog. They are only collected, for takeLeftOutPages.
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();

  // Listed in the order the pages were placed, each with its path, source page and a reason. The
  // reason text differs between a missing path and a path that is not a regular file.
  const QList<LeftOutPage> expected = {
      LeftOutPage{cover, 2, QStringLiteral("ファイルが見つかりません")},
      LeftOutPage{folder.file, 1, QStringLiteral("通常のファイルではありません")},
      LeftOutPage{moved.file, 7, QStringLiteral("ファイルが見つかりません")},
  };
  EXPECT_EQ(app.takeLeftOutPages(), expected);
  // takeLeftOutPages empties the list, so a second call right after returns nothing.
  EXPECT_TRUE(app.takeLeftOutPages().isEmpty());
}

}  // namespace
}  // namespace plakato
