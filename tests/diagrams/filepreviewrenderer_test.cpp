// The file preview drawn on a thread of its own: the page shown, a page that
// never ends given up in its time and shown as NoImage, a newer page in place
// of the one under way, the program's end, and the PDF reader's questions
// asked on the main thread once per file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "common/pictures.h"
#include "common/termination.h"
#include "diagrams/filepreviewrenderer.h"
#include "support/fixtures.h"
#include "support/deadlines.h"
#include "support/guiapplication.h"
#include "support/manualclock.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using namespace plakato::diagrams;
namespace fixtures = plakato::testing;
using fixtures::FixtureDir;
using fixtures::ManualClock;
using fixtures::ScopedDialogs;
using fixtures::waitUntil;

namespace {

const QSize kCanvas(300, 200);
// Longer than any test runs: only a newer page, the program's end or the
// renderer's end gives a drawing up.
constexpr int kNoTimeLimitMs = 3600 * 1000;
// The preview's time of the renderers that run on a test's clock. Their
// drawings give up only once the test has moved the clock that far, and
// their main thread's watch, a margin later, not before.
constexpr int kBudgetMs = 1000;

// Turns the event loop for a while, for what may still come.
void turnFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Drawn {
  quint64 request;
  FilePreview preview;
};

// A renderer and what it has shown.
struct Preview {
  // times.clock: the test's, or none.
  explicit Preview(const PreviewTimes& times) : renderer(nullptr, nullptr, times) {
    QObject::connect(&renderer, &FilePreviewRenderer::drawn,
                     [this](quint64 request, const FilePreview& preview) { drawn.push_back({request, preview}); });
  }
  // A renderer with this time on the monotonic clock.
  explicit Preview(int budgetMs) : Preview(PreviewTimes{budgetMs}) {}
  // A renderer with kBudgetMs on the test's clock.
  explicit Preview(const ManualClock& clock) : Preview(PreviewTimes{kBudgetMs, kPostScriptPreviewTimeoutMs, &clock}) {}
  quint64 draw(const QString& path, int page = 1) { return renderer.draw(FilePreviewRequest{path, page, kCanvas}); }
  bool waitForDrawn(size_t count) { return waitUntil([&] { return drawn.size() >= count; }); }
  bool waitUntilIdle() { return waitUntil([&] { return renderer.idle(); }); }
  // Draws path's first page and waits until the thread is drawing it, its
  // time running.
  bool startDrawing(const QString& path) {
    draw(path);
    return waitUntil([&] { return renderer.drawing(); });
  }
  FilePreviewRenderer renderer;
  std::vector<Drawn> drawn;
};

bool isNoImage(const FilePreview& preview) {
  return preview.sizeLabel.isEmpty() && preview.picture.convertToFormat(QImage::Format_ARGB32) ==
                                            noImagePreview(kCanvas).picture.convertToFormat(QImage::Format_ARGB32);
}

// The colour of page `page` of a numbered PDF fills the lower right of the
// fitted page.
bool showsNumberedPage(const FilePreview& preview, int page) {
  const QImage& picture = preview.picture;
  const QRectF fitted = fittedPageRect(QSize(112, 162), kCanvas);  // its crop box's proportions
  const QPoint inside(int(fitted.left() + fitted.width() * 0.8), int(fitted.top() + fitted.height() * 0.8));
  return fixtures::coloursClose(fixtures::sampleColour(picture, inside), fixtures::pageColour(page));
}

// How many Ghostscript processes this process has started that still run.
int ghostscriptChildren() {
  int found = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& pid : children.readAll().split(' ')) {
      if (pid.trimmed().isEmpty()) continue;
      QFile command(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
      if (command.open(QIODevice::ReadOnly) && command.readAll().trimmed() == "gs") ++found;
    }
  }
  return found;
}

// While it lives, Ghostscript is found first in a folder of its own, as a
// script that notes each start in a file and then runs the real one in its
// place.
class GhostscriptStarts {
 public:
  explicit GhostscriptStarts(const QString& folder) : folder_(folder), path_(qgetenv("PATH")) {
    const QString real = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (real.isEmpty() || !QDir().mkpath(folder)) return;
    const QString script = QDir(folder).filePath(QStringLiteral("gs"));
    fixtures::writeBytes(script, QStringLiteral("#!/bin/sh\necho started >> '%1'\nexec '%2' \"$@\"\n")
                                     .arg(log(), real)
                                     .toUtf8());
    QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(folder) + ":" + path_);
    ready_ = true;
  }
  ~GhostscriptStarts() { qputenv("PATH", path_); }
  GhostscriptStarts(const GhostscriptStarts&) = delete;
  GhostscriptStarts& operator=(const GhostscriptStarts&) = delete;
  bool ready() const { return ready_; }
  // How many times Ghostscript was started.
  int count() const {
    QFile file(log());
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return int(file.readAll().count('\n'));
  }

 private:
  QString log() const { return QDir(folder_).filePath(QStringLiteral("starts")); }
  QString folder_;
  QByteArray path_;
  bool ready_ = false;
};

// A page that never ends (a tiling pattern of cells 0.01 pt apart) and a
// numbered PDF of three pages.
struct Pages {
  Pages() {
    fixtures::writeTinyStepTilingPage(tiny);
    fixtures::writeNumberedPdf(three, 3);
  }
  FixtureDir dir;
  const QString tiny = dir.path("tiny step.pdf");
  const QString three = dir.path("three.pdf");
};

// Dialogs that note the thread each question is asked on.
class ThreadNotingDialogs : public fixtures::ScriptedDialogs {
 public:
  int choose(const ButtonDialog& dialog) override {
    threads << QThread::currentThread();
    if (before) before();
    return ScriptedDialogs::choose(dialog);
  }
  QList<QThread*> threads;
  std::function<void()> before;  // runs before each answer
};

}  // namespace

TEST(FilePreviewRenderer, DrawsThePageApart) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  fixtures::writeNumberedPdf(dir.path("three.pdf"), 3);
  ManualClock& clock = fixtures::lastingClock();
  Preview preview(clock);
  ASSERT_TRUE(preview.renderer.drawsApart());
  const quint64 asked = preview.draw(dir.path("three.pdf"), 2);
  EXPECT_TRUE(preview.renderer.pending());
  ASSERT_TRUE(preview.waitForDrawn(1));
  EXPECT_EQ(preview.drawn[0].request, asked);
  EXPECT_EQ(preview.drawn[0].preview.sizeLabel, QStringLiteral("サイズ : 幅 : 111.8mm 縦 : 161.9mm"));
  EXPECT_TRUE(showsNumberedPage(preview.drawn[0].preview, 2));
  EXPECT_FALSE(preview.renderer.pending());
  // What cannot be shown shows NoImage.
  preview.draw(dir.path("missing.png"));
  ASSERT_TRUE(preview.waitForDrawn(2));
  EXPECT_TRUE(isNoImage(preview.drawn[1].preview));
}

// A page whose tiling pattern has cells 0.01 pt apart never ends: it is
// drawn on for as long as it has time, and once it has taken the preview's
// time it shows NoImage and its drawing is given up (the thread is free for
// the next page, though the main thread's watch, a margin later, has not
// come).
TEST(FilePreviewRenderer, APageThatNeverEndsShowsNoImageInItsTime) {
  fixtures::ensureGuiApplication();
  ScopedDialogs dialogs;
  const Pages pages;
  ManualClock& clock = fixtures::lastingClock();
  Preview preview(clock);
  const quint64 asked = preview.draw(pages.tiny);
  ASSERT_TRUE(waitUntil([&] { return preview.renderer.drawing(); }));
  clock.advance(kBudgetMs - 1);
  turnFor(100);
  EXPECT_TRUE(preview.drawn.empty());
  EXPECT_TRUE(preview.renderer.drawing());
  clock.advance(1);
  ASSERT_TRUE(preview.waitForDrawn(1));
  EXPECT_EQ(preview.drawn[0].request, asked);
  EXPECT_TRUE(isNoImage(preview.drawn[0].preview));
  ASSERT_TRUE(preview.waitUntilIdle());
  preview.draw(pages.three, 3);
  ASSERT_TRUE(preview.waitForDrawn(2));
  EXPECT_TRUE(showsNumberedPage(preview.drawn[1].preview, 3));
}

// An EPS that never ends: Ghostscript's conversion has the preview's time
// left as its limit, or its own limit when that is less, so the drawing
// ends with the smaller (each row's other is an hour: only the smaller can
// end it), and NoImage shows. The preview's time runs on the test's clock,
// which stands still: Ghostscript's limit is the time it is handed.
TEST(FilePreviewRenderer, AnEpsThatNeverEndsShowsNoImageInItsTime) {
  fixtures::ensureGuiApplication();
  ScopedDialogs dialogs;
  FixtureDir dir;
  const QString eps = dir.path("forever.eps");
  fixtures::writeBytes(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n{ } loop\nshowpage\n");
  const GhostscriptStarts started(dir.path("bin"));
  ASSERT_TRUE(started.ready());
  constexpr int kShortMs = 2000;
  const struct {
    const char* name;
    int budgetMs;
    int postScriptLimitMs;
  } cases[] = {
      {"the drawing's time left", kShortMs, kNoTimeLimitMs},
      {"the conversion's own limit", kNoTimeLimitMs, kShortMs},
  };
  int starts = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock& clock = fixtures::lastingClock();
    Preview preview(PreviewTimes{c.budgetMs, c.postScriptLimitMs, &clock});
    preview.draw(eps);
    ASSERT_TRUE(preview.waitForDrawn(1));
    EXPECT_TRUE(isNoImage(preview.drawn[0].preview));
    EXPECT_EQ(started.count(), ++starts);
    // The drawing ends once Ghostscript is stopped and gone.
    ASSERT_TRUE(preview.waitUntilIdle());
    EXPECT_EQ(ghostscriptChildren(), 0);
  }
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

// A newer page takes the place of the one under way, which is given up and
// never shown, however long it would take.
TEST(FilePreviewRenderer, ANewerPageReplacesTheOneUnderWay) {
  fixtures::ensureGuiApplication();
  ScopedDialogs dialogs;
  const Pages pages;
  Preview preview(kNoTimeLimitMs);
  ASSERT_TRUE(preview.startDrawing(pages.tiny));
  const quint64 newer = preview.draw(pages.three, 2);
  ASSERT_TRUE(preview.waitForDrawn(1));
  EXPECT_EQ(preview.drawn[0].request, newer);
  EXPECT_TRUE(showsNumberedPage(preview.drawn[0].preview, 2));
  ASSERT_TRUE(preview.waitUntilIdle());
  turnFor(100);
  EXPECT_EQ(preview.drawn.size(), 1u);
  // Nothing more to show: the drawing under way is given up, nothing shows.
  ASSERT_TRUE(preview.startDrawing(pages.tiny));
  preview.renderer.cancel();
  EXPECT_FALSE(preview.renderer.pending());
  ASSERT_TRUE(preview.waitUntilIdle());
  turnFor(100);
  EXPECT_EQ(preview.drawn.size(), 1u);
}

// The page asked for again while it is drawn (every redraw of the window
// asks for the page on show: a field committed, a row added) is one
// drawing, neither given up nor started anew: a page that never ends, asked
// for again and again while its time passes, still shows NoImage in its
// time. Another page, or the page for another canvas, is a drawing of its
// own.
TEST(FilePreviewRenderer, ThePageAskedForAgainIsDrawnOn) {
  fixtures::ensureGuiApplication();
  ScopedDialogs dialogs;
  const Pages pages;
  ManualClock& clock = fixtures::lastingClock();
  Preview preview(clock);
  const quint64 asked = preview.draw(pages.tiny);
  EXPECT_EQ(preview.draw(pages.tiny), asked);
  ASSERT_TRUE(waitUntil([&] { return preview.renderer.drawing(); }));
  // A quarter of its time before each: a drawing started anew each time
  // would never run out of it.
  for (int quarter = 1; quarter < 4; ++quarter) {
    clock.advance(kBudgetMs / 4);
    EXPECT_EQ(preview.draw(pages.tiny), asked);
  }
  EXPECT_TRUE(preview.drawn.empty());
  clock.advance(kBudgetMs / 4);
  ASSERT_TRUE(waitUntil([&] {
    if (!preview.drawn.empty()) return true;
    EXPECT_EQ(preview.draw(pages.tiny), asked);
    return false;
  }));
  ASSERT_EQ(preview.drawn.size(), 1u);
  EXPECT_EQ(preview.drawn[0].request, asked);
  EXPECT_TRUE(isNoImage(preview.drawn[0].preview));
  ASSERT_TRUE(preview.waitUntilIdle());

  const quint64 second = preview.draw(pages.three, 2);
  EXPECT_NE(second, asked);
  EXPECT_EQ(preview.draw(pages.three, 2), second);
  const quint64 wider = preview.renderer.draw(FilePreviewRequest{pages.three, 2, QSize(400, 200)});
  EXPECT_NE(wider, second);
  const quint64 third = preview.draw(pages.three, 3);
  EXPECT_NE(third, wider);
  ASSERT_TRUE(preview.waitForDrawn(2));
  EXPECT_EQ(preview.drawn[1].request, third);
  EXPECT_TRUE(showsNumberedPage(preview.drawn[1].preview, 3));
  // Shown, the page asked for again is drawn anew.
  const quint64 again = preview.draw(pages.three, 3);
  EXPECT_NE(again, third);
  ASSERT_TRUE(preview.waitForDrawn(3));
  EXPECT_EQ(preview.drawn[2].request, again);
}

// The program's end (SIGTERM, a quit) gives the drawing up at once, and
// nothing is shown.
TEST(FilePreviewRenderer, TheProgramsEndGivesTheDrawingUp) {
  fixtures::ensureGuiApplication();
  ScopedDialogs dialogs;
  const Pages pages;
  Preview preview(kNoTimeLimitMs);
  ASSERT_TRUE(preview.startDrawing(pages.tiny));
  noteTerminationRequest();
  const bool idle = preview.waitUntilIdle();
  turnFor(100);
  clearTerminationRequest();
  EXPECT_TRUE(idle);
  EXPECT_TRUE(preview.drawn.empty());
}

// The PDF reader's questions are asked on the main thread, once per file:
// the first answer holds for every later preview of the file until the
// answers are forgotten (the list changed).
TEST(FilePreviewRenderer, QuestionsOnTheMainThreadOncePerFile) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  const QString path = dir.path("broken.pdf");
  fixtures::writeBytes(path, fixtures::pdfWithBrokenContent());
  const struct {
    const char* name;
    int button;
    bool drawn;
  } cases[] = {{"continue", 0, true}, {"ignore warnings", 1, true}, {"cancel", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadNotingDialogs dialogs;
    Dialogs* before = setDialogs(&dialogs);
    dialogs.buttonAnswers << c.button << c.button;
    ManualClock& clock = fixtures::lastingClock();
    Preview preview(clock);
    for (size_t n = 1; n <= 3; ++n) {
      preview.draw(path);
      ASSERT_TRUE(preview.waitForDrawn(n));
      EXPECT_EQ(!isNoImage(preview.drawn.back().preview), c.drawn) << n;
    }
    EXPECT_EQ(dialogs.buttonDialogs.size(), 1);
    preview.renderer.forgetAnswers();
    preview.draw(path);
    ASSERT_TRUE(preview.waitForDrawn(4));
    EXPECT_EQ(!isNoImage(preview.drawn.back().preview), c.drawn);
    EXPECT_EQ(dialogs.buttonDialogs.size(), 2);
    for (QThread* thread : dialogs.threads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    setDialogs(before);
  }
}

// The time a question waits for the operator is not the drawing's: a page
// whose question is answered after many times the preview's time is shown.
TEST(FilePreviewRenderer, AQuestionsWaitIsNotCounted) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  const QString path = dir.path("broken.pdf");
  fixtures::writeBytes(path, fixtures::pdfWithBrokenContent());
  ThreadNotingDialogs dialogs;
  Dialogs* before = setDialogs(&dialogs);
  ManualClock& clock = fixtures::lastingClock();
  dialogs.before = [&clock] { clock.advance(10 * kBudgetMs); };  // the operator reads the question
  Preview preview(clock);
  preview.draw(path);
  ASSERT_TRUE(preview.waitForDrawn(1));
  EXPECT_EQ(dialogs.buttonDialogs.size(), 1);
  EXPECT_FALSE(isNoImage(preview.drawn[0].preview));
  EXPECT_EQ(preview.drawn[0].preview.sizeLabel, QStringLiteral("サイズ : 幅 : 70.6mm 縦 : 105.8mm"));
  setDialogs(before);
}
