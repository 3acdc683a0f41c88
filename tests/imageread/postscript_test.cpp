// Ghostscript contained: an EPS may read only itself and write only its own
// output, a conversion is bounded in time, and a request to end the program
// ends it at once.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "common/termination.h"
#include "imageread/postscript.h"
#include "support/deadlines.h"

using namespace plakato;
using namespace plakato::imageread;

namespace {

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

QByteArray eps(const QByteArray& body) {
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n" + body +
         "\n0 0 1 setrgbcolor 0 0 100 50 rectfill\nshowpage\n";
}

// PostScript that tries a file operation and goes on whatever happens, so the
// test sees what it achieved, not where it stopped.
QByteArray attempt(const QByteArray& operation) { return "{ " + operation + " } stopped pop\n"; }

QByteArray psString(const QString& path) { return "(" + QFile::encodeName(path) + ")"; }

// No child process of this one is a Ghostscript any more.
bool noGhostscriptLeft() {
  const QDir proc(QStringLiteral("/proc"));
  const QByteArray self = QByteArray::number(qint64(::getpid()));
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self && line.contains("(gs)") && fields[0] != "Z") return false;
  }
  return true;
}

class PostScriptTest : public ::testing::Test {
 protected:
  void TearDown() override { clearTerminationRequest(); }
  QString work(const QString& name) const { return QDir(work_.path()).filePath(name); }
  QTemporaryDir work_;
};

}  // namespace

TEST_F(PostScriptTest, AnEpsIsConvertedInItsOwnFolderWhichIsGoneAfterwards) {
  put(work("drawing.eps"), eps(""));
  QString error;
  ASSERT_TRUE(convertPostScriptToPdf(work("drawing.eps"), work("drawing.pdf"), &error)) << error.toStdString();
  EXPECT_TRUE(contents(work("drawing.pdf")).startsWith("%PDF-"));
  EXPECT_EQ(QDir(work_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"drawing.eps", "drawing.pdf"}));
}

// An EPS that reads, deletes, renames and creates files in the system's
// temporary folder (which -dSAFER alone lets it use) and beside itself: every
// file stays as it was, nothing new appears, and the conversion fails.
TEST_F(PostScriptTest, AnEpsCanNeitherReadNorDeleteNorCreateFiles) {
  QTemporaryDir shared(QDir(QDir::tempPath()).filePath(QStringLiteral("shared-XXXXXX")));
  ASSERT_TRUE(shared.isValid());
  const QString keep = QDir(shared.path()).filePath("keep.txt");
  const QString neighbour = work("neighbour.txt");
  put(keep, "someone else's file");
  put(neighbour, "a file beside the EPS");
  const QString made = QDir(shared.path()).filePath("made.txt");
  const QString madeBeside = work("made-beside.txt");
  const QByteArray body = attempt(psString(keep) + " deletefile") + attempt(psString(neighbour) + " deletefile") +
                          attempt(psString(keep) + " " + psString(work("moved.txt")) + " renamefile") +
                          attempt(psString(made) + " (w) file dup (x) writestring closefile") +
                          attempt(psString(madeBeside) + " (w) file dup (x) writestring closefile") +
                          psString(keep) + " (r) file 64 string readstring pop print\n";
  put(work("hostile.eps"), eps(body));
  QString error;
  EXPECT_FALSE(convertPostScriptToPdf(work("hostile.eps"), work("hostile.pdf"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("invalidfileaccess"))) << error.toStdString();
  EXPECT_EQ(contents(keep), "someone else's file");
  EXPECT_EQ(contents(neighbour), "a file beside the EPS");
  EXPECT_FALSE(QFileInfo::exists(made));
  EXPECT_FALSE(QFileInfo::exists(madeBeside));
  EXPECT_FALSE(QFileInfo::exists(work("moved.txt")));
  EXPECT_FALSE(QFileInfo::exists(work("hostile.pdf")));
}

// A file name that Ghostscript would read as a permission pattern or an
// option reaches it only as the fixed name of the link.
TEST_F(PostScriptTest, TheFilesOwnNameWidensNothing) {
  put(work("-dNOSAFER *.eps"), eps(""));
  QString error;
  EXPECT_TRUE(convertPostScriptToPdf(work("-dNOSAFER *.eps"), work("out.pdf"), &error)) << error.toStdString();
}

// A conversion that never ends is stopped once it has run for its limit
// (the program's: kPostScriptTimeoutMs; here one of 2 s), never before, and
// says so. How long after its limit it ends, and how soon a request to end
// stops it: bench/waits.sh.
TEST_F(PostScriptTest, ALoopingEpsIsEndedAtItsLimit) {
  put(work("loop.eps"), eps("{ } loop"));
  constexpr int kLimitMs = 2000;
  QString error;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(convertPostScriptToPdf(work("loop.eps"), work("loop.pdf"), &error, kLimitMs));
  EXPECT_GE(clock.elapsed(), kLimitMs);
  EXPECT_TRUE(error.contains(QStringLiteral("2 秒を超えました"))) << error.toStdString();
  EXPECT_TRUE(noGhostscriptLeft());
  EXPECT_FALSE(QFileInfo::exists(work("loop.pdf")));
}

// SIGTERM or SIGINT marks a request to end (the program's signal handler
// does this); the conversion, however long its limit, stops and says why.
TEST_F(PostScriptTest, ARequestToEndStopsTheConversionAtOnce) {
  put(work("loop.eps"), eps("{ } loop"));
  constexpr int kHourMs = 3600 * 1000;
  std::thread signal([] {
    // Once Ghostscript runs.
    if (plakato::testing::waitUntil([] { return !noGhostscriptLeft(); })) noteTerminationRequest();
  });
  QString error;
  EXPECT_FALSE(convertPostScriptToPdf(work("loop.eps"), work("loop.pdf"), &error, kHourMs));
  signal.join();
  EXPECT_TRUE(terminationRequested());
  EXPECT_TRUE(error.contains(QStringLiteral("プログラムが終了するため"))) << error.toStdString();
  EXPECT_TRUE(noGhostscriptLeft());
  // Once the program is ending, no new conversion starts.
  put(work("drawing.eps"), eps(""));
  EXPECT_FALSE(convertPostScriptToPdf(work("drawing.eps"), work("drawing.pdf"), &error));
}
