// The preview draws when no thread can be started any more (the process's
// memory or thread limit reached): Qt spreads the rows of a drawing and the
// scaling of a picture over threads of its pools and waits for them, so a
// pool thread that has to be made then, and cannot be, would hold the
// drawing for ever. The program keeps the pools' threads from start-up
// (keepPaintingThreads(), common/paintingthreads.h).
//
// Each case runs in a child process (this executable again) that adds a
// large picture to the file list, then forbids itself new threads (a seccomp
// filter on clone: pthread_create fails with EAGAIN), makes sure a thread
// indeed cannot start, shows the picture in the file preview (drawn on the
// preview's own thread, made with the window) and paints the window, then
// draws it once more with a preview made now, which has no thread of its own
// and draws on the main thread. Without the kept threads the same child
// waits for the drawing and never ends: that case shows the child reaches
// the waiting drawing.

#include <QtTest>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/windowwiring.h"
#include "common/paintingthreads.h"
#include "diagrams/filepreviewrenderer.h"
#include "indesign/layoutsession.h"
#include "mainwindow/previewcanvas.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/scripteddialogs.h"

using namespace plakato;

namespace {

const char kChildVariable[] = "PLAKATO_PREVIEW_THREADS_CHILD";
// A child's waits (a deadline, support/deadlines.h), and the parent's for
// the child, longer.
constexpr int kChildMs = 3 * plakato::testing::kWaitMs;
constexpr int kParentMs = 4 * plakato::testing::kWaitMs;

// From now on no thread of this process can start another: clone3 answers
// ENOSYS (glibc then uses clone) and clone with CLONE_THREAD answers EAGAIN,
// in every thread. A fork is still allowed. False where the filter cannot be
// installed (another architecture, no seccomp).
bool refuseNewThreads() {
#if defined(__x86_64__)
  constexpr __u32 kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr __u32 kArchitecture = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
      // The flags, clone's first argument (its low half on these
      // little-endian machines).
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
#endif
}

bool aThreadStarts() {
  try {
    std::thread thread([] {});
    thread.join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The threads of Qt's pools that run in this process.
int pooledThreads() {
  int found = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)") ++found;
  }
  return found;
}

// What 30 s without drawing does to pools whose threads end when idle (Qt's
// default, 30 s): every thread ends; kept threads stay. Here at once: such
// threads end as soon as they are idle, and a drawing over many rows and a
// scaling wake each one; then they are waited for to end.
void letIdleThreadsEnd() {
  QList<QThreadPool*> pools = qApp->findChildren<QThreadPool*>(Qt::FindDirectChildrenOnly);
  pools << QThreadPool::globalInstance();
  bool ending = false;
  for (QThreadPool* pool : pools) {
    if (pool->expiryTimeout() >= 0) {
      pool->setExpiryTimeout(0);
      ending = true;
    }
  }
  QImage tall(8, 4096, QImage::Format_ARGB32_Premultiplied);
  tall.fill(Qt::white);
  QImage onto(8, 4096, QImage::Format_ARGB32_Premultiplied);
  QPainter(&onto).drawImage(0, 0, tall);
  QImage wide(4000, 3000, QImage::Format_ARGB32_Premultiplied);
  wide.fill(Qt::white);
  (void)wide.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Every pool's threads end when idle, or none does (all kept).
  if (ending) plakato::testing::waitUntil([] { return pooledThreads() == 0; });
}

bool isRed(const QImage& shown) {
  if (shown.isNull()) return false;
  const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
  return qRed(middle) >= 150 && qGreen(middle) <= 80;
}

// Turns the event loop until shown() is the red picture: the preview's page
// is drawn on a thread of its own and shown when it is drawn. Gives up only
// after the parent's wait for the child.
bool waitUntilRed(const std::function<QImage()>& shown) {
  return plakato::testing::waitUntil([&] { return isRed(shown()); }, kChildMs);
}

// The child's exit statuses.
enum ChildStatus { Drawn = 0, NoFilter = 2, ThreadStarted = 3, NotKept = 4, Failed = 5 };

// The child: "kept" keeps the painting threads first, as the program does
// at start-up; else the pools keep Qt's default. Either way the time that
// ends idle threads passes before the drawing.
int runChild(bool keep) {
  if (keep && !keepPaintingThreads()) return NotKept;
  applyApplicationLook();
  plakato::testing::IsolatedSettings settings;
  plakato::testing::ScopedDialogs dialogs;
  plakato::testing::FixtureDir dir;
  // A picture far larger than the canvas: reduced, converted and drawn.
  QImage large(3000, 2000, QImage::Format_RGB32);
  large.fill(QColor(200, 30, 30));
  const QString path = dir.path(QStringLiteral("large.png"));
  if (!large.save(path)) return Failed;
  LayoutSession session;
  plakato::testing::WorkspaceWindow made;
  wireMainWindow(made.window, made.workspace, session);
  made.window.show();
  if (!plakato::testing::addDocumentAndWait(&made.window, path)) return Failed;
  made.controls.filePreviewCheck->setChecked(true);
  made.window.grab();
  letIdleThreadsEnd();

  if (!refuseNewThreads()) return NoFilter;
  if (aThreadStarts()) return ThreadStarted;
  std::fputs("no thread can start\n", stdout);
  std::fflush(stdout);

  made.window.selectOnlyFileListRow(0);  // the preview redraws: its thread draws the page
  if (!waitUntilRed([&] { return made.controls.previewCanvas->backdrop(); })) return Failed;
  made.window.grab();  // and the window paints
  if (!isRed(made.controls.previewCanvas->backdrop())) return Failed;
  std::fputs("preview drawn\n", stdout);

  // A preview made now has no thread of its own: it draws on this one.
  diagrams::FilePreviewRenderer here(&made.workspace.openedSources());
  if (here.drawsApart()) return Failed;
  QImage drawnHere;
  QObject::connect(&here, &diagrams::FilePreviewRenderer::drawn,
                   [&drawnHere](quint64, const diagrams::FilePreview& page) { drawnHere = page.picture; });
  here.draw(diagrams::FilePreviewRequest{path, 1, QSize(300, 200)});
  if (!waitUntilRed([&] { return drawnHere; })) return Failed;
  std::fputs("drawn without a thread of its own\n", stdout);
  return Drawn;
}

struct ChildRun {
  bool finished = false;
  int status = -1;
  QString output;
};

// Runs the child in mode: waits for it to write `reached` (none: to end),
// then at most thenMs more for its end.
ChildRun runChildProcess(const QString& mode, const QByteArray& reached, int thenMs) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildVariable), mode);
  // Decoders on one thread each, as in the program under a limit.
  environment.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {});
  ChildRun run;
  if (!child.waitForStarted(plakato::testing::deadlineMs())) return run;
  QByteArray output;
  if (!reached.isEmpty()) {
    const QDeadlineTimer deadline(plakato::testing::deadlineMs(kParentMs));
    while (!output.contains(reached) && child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      child.waitForReadyRead(100);
      output += child.readAllStandardOutput();
    }
  }
  run.finished = child.waitForFinished(thenMs);
  if (!run.finished) {
    child.kill();
    child.waitForFinished();
  }
  run.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  run.output = QString::fromUtf8(output + child.readAllStandardOutput());
  return run;
}

}  // namespace

class PreviewThreadsTest : public QObject {
  Q_OBJECT

 private slots:
  void thePreviewDrawsWhenNoThreadCanStart() {
    const ChildRun run = runChildProcess(QStringLiteral("kept"), {}, plakato::testing::deadlineMs(kParentMs));
    if (run.finished && run.status == NoFilter) QSKIP("no seccomp filter can be installed here");
    QVERIFY2(run.finished, "the preview waited for a thread that could not start");
    QCOMPARE(run.status, int(Drawn));
    QVERIFY(run.output.contains(QStringLiteral("no thread can start")));
    QVERIFY(run.output.contains(QStringLiteral("preview drawn")));
    QVERIFY(run.output.contains(QStringLiteral("drawn without a thread of its own")));
  }

  // The same child without the kept threads: it gets as far as the drawing
  // and waits there (still, 10 s after it got there; a drawing that needed
  // no thread is over within a second), so the case above does test a
  // drawing that needs threads.
  void withoutKeptThreadsTheDrawingWouldWait() {
    const ChildRun run = runChildProcess(QStringLiteral("plain"), "no thread can start", 10000);
    if (run.finished && run.status == NoFilter) QSKIP("no seccomp filter can be installed here");
    QVERIFY(run.output.contains(QStringLiteral("no thread can start")));
    QVERIFY2(!run.finished, "the drawing needed no thread: the case above proves nothing");
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QByteArray mode = qgetenv(kChildVariable);
  if (!mode.isEmpty()) return runChild(mode == "kept");
  PreviewThreadsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_previewthreads.moc"
