// How long the program's waits take, each against its bound: the waits that
// end at a limit of the program's own (the update check that has no answer,
// Ghostscript over an EPS that never ends, the preview's time for such an
// EPS), those that end at a request to end the program, and those that
// must not wait at all (a FIFO where a file is read, a start-up over a FIFO
// or over an update address that may not be used). The tests check that each
// ends, and why; these are the times.
//
//   waits_bench [RUNS]     the median of RUNS (default 3) of each wait, in
//                          ms, beside its bound (OVER beyond it)
//
// A wait is one row of kWaits: a name, its bound and what it times.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/startup.h"
#include "common/regularfile.h"
#include "common/termination.h"
#include "diagrams/filepreviewrenderer.h"
#include "imageread/postscript.h"
#include "indesign/layoutsession.h"
#include "indesign/nolayoutrunner.h"
#include "pdfread/openedsources.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/localhttpserver.h"
#include "support/scripteddialogs.h"
#include "support/specialfiles.h"
#include "update/updatecheck.h"
#include "update/updateserver.h"

using namespace plakato;

namespace {

QByteArray loopingEps() {
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n{ } loop\nshowpage\n";
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Ghostscript runs as a child of this process.
bool ghostscriptRuns() {
  const QByteArray self = QByteArray::number(qint64(QCoreApplication::applicationPid()));
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self && line.contains("(gs)") && fields[0] != "Z") return true;
  }
  return false;
}

double msOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Times the start-up of the program over fresh settings (prepare puts what
// it meets in place there), without a layout application; the main window
// shown and the launch's documents handed over, not listed.
double timedStart(const std::function<void(const testing::IsolatedSettings&)>& prepare,
                  const QStringList& documents = {}) {
  testing::IsolatedSettings settings;
  testing::ScopedDialogs dialogs;
  prepare(settings);
  OpenedSources sources;
  LayoutSession session;
  session.setRunner(std::make_unique<NoLayoutRunner>());
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<Application> app = startApplication(documents, session, sources);
  const double ms = msOf(timer);
  app.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ms;
}

struct Wait {
  const char* name;
  double boundMs;
  std::function<double()> time;  // one run, in ms
};

std::vector<Wait> waits() {
  constexpr int kCheckLimitMs = 300;
  constexpr int kGhostscriptLimitMs = 2000;
  constexpr int kPreviewBudgetMs = 400;
  return {
      {"the update check, no answer, its limit 300 ms", kCheckLimitMs + 1000,
       [] {
         testing::LocalHttpServer server;
         server.answerOthers(testing::LocalHttpServer::silence());
         testing::ScopedDialogs dialogs;
         QElapsedTimer timer;
         timer.start();
         checkForNewerVersion(UpdateServer::fromAddress(server.base()), QStringLiteral("3"), QStringLiteral("221"),
                              kCheckLimitMs);
         return msOf(timer);
       }},
      {"Ghostscript over an EPS that never ends, its limit 2 s", kGhostscriptLimitMs + 10000,
       [] {
         testing::FixtureDir dir;
         put(dir.path("loop.eps"), loopingEps());
         QElapsedTimer timer;
         timer.start();
         imageread::convertPostScriptToPdf(dir.path("loop.eps"), dir.path("loop.pdf"), nullptr, kGhostscriptLimitMs);
         return msOf(timer);
       }},
      {"Ghostscript stopped by a request to end, from the request", 2500,
       [] {
         testing::FixtureDir dir;
         put(dir.path("loop.eps"), loopingEps());
         QElapsedTimer timer;
         std::thread request([&timer] {
           if (!testing::waitUntil(ghostscriptRuns)) return;
           timer.start();
           noteTerminationRequest();
         });
         imageread::convertPostScriptToPdf(dir.path("loop.eps"), dir.path("loop.pdf"), nullptr, 3600 * 1000);
         const double ms = timer.isValid() ? msOf(timer) : -1;
         request.join();
         clearTerminationRequest();
         return ms;
       }},
      {"the preview of an EPS that never ends, 400 ms its time", double(diagrams::kPostScriptPreviewTimeoutMs),
       [] {
         testing::FixtureDir dir;
         put(dir.path("forever.eps"), loopingEps());
         testing::ScopedDialogs dialogs;
         diagrams::FilePreviewRenderer renderer(nullptr, nullptr, diagrams::PreviewTimes{kPreviewBudgetMs});
         bool shown = false;
         QObject::connect(&renderer, &diagrams::FilePreviewRenderer::drawn, [&shown] { shown = true; });
         QElapsedTimer timer;
         timer.start();
         renderer.draw(diagrams::FilePreviewRequest{dir.path("forever.eps"), 1, QSize(300, 200)});
         testing::waitUntil([&] { return shown && renderer.idle(); });
         return msOf(timer);
       }},
      {"a FIFO refused where a regular file is read", 1000,
       [] {
         testing::FixtureDir dir;
         testing::Fifo fifo(dir.path("fifo.xml"));
         QFile file(dir.path("fifo.xml"));
         QElapsedTimer timer;
         timer.start();
         openRegularFile(file);
         return msOf(timer);
       }},
      {"the start-up, its preferences a FIFO", 2000,
       [] {
         std::unique_ptr<testing::Fifo> fifo;
         return timedStart([&fifo](const testing::IsolatedSettings& settings) {
           const QDir folder(settings.dataHome() + QStringLiteral("/Velmora/doririvazi"));
           folder.mkpath(QStringLiteral("."));
           fifo = std::make_unique<testing::Fifo>(folder.filePath(QStringLiteral("doririvazi.xml")));
         });
       }},
      {"the start-up, a FIFO among its documents", 2000,
       [] {
         testing::FixtureDir dir;
         testing::Fifo fifo(dir.path("stream.pdf"));
         testing::writeNumberedPdf(dir.path("a.pdf"), 1);
         return timedStart([](const testing::IsolatedSettings&) {}, {dir.path("stream.pdf"), dir.path("a.pdf")});
       }},
      {"the start-up, its update server never answering", kUpdateCheckTimeoutMs + 1000,
       [] {
         testing::LocalHttpServer server;
         server.answerOthers(testing::LocalHttpServer::silence());
         qputenv("PLAKATO_UPDATE_URL", server.base().toUtf8());
         const double ms = timedStart([](const testing::IsolatedSettings&) {});
         qunsetenv("PLAKATO_UPDATE_URL");
         return ms;
       }},
      {"the start-up, an update address that may not be used", 3000,
       [] {
         qputenv("PLAKATO_UPDATE_URL", "http://updates.example.invalid/");
         const double ms = timedStart([](const testing::IsolatedSettings&) {});
         qunsetenv("PLAKATO_UPDATE_URL");
         return ms;
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  int over = 0;
  for (const Wait& wait : waits()) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(wait.time());
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const bool within = median >= 0 && median <= wait.boundMs;
    over += within ? 0 : 1;
    std::printf("%-60s %9.1f ms  (bound %.0f ms%s)\n", wait.name, median, wait.boundMs, within ? "" : ", OVER");
    std::fflush(stdout);
  }
  return over == 0 ? 0 : 1;
}
