// The stand-in's document window after a run: an N-page PDF imposed through
// the scripts (single pages on A4 with a 3 mm bleed, as bench/impose.sh's
// "single" mode), exported by the run with a preset (or not at all), with the
// document window shown over the stand-in. Once the run is over the window
// hears of the new document and draws it. Prints how long the window held the
// event loop at most while it did so (tests/support/eventloopbeat.h), how
// long after the run's end its pictures were there, and how many exports the
// window asked for.
//
//   standin_window_bench --pages N [--preset P | --no-export] [--after-freeing] [--beat MS]
//
// The run's export is taken apart on the freeing thread (OpenedSources)
// once it is written, while the window draws, as in the program; with
// --after-freeing the bench waits for that first, so that the window's own
// holds are measured apart from what the freeing costs the main thread's
// allocations (the C library's allocator serves both from one arena).
//
// bench/standin_window.sh runs it.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>

#include "common/jobsettings.h"
#include "common/numbers.h"
#include "engines/dispatcher.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "noprogress.h"
#include "standin/document/exporter.h"
#include "standin/script/standinrunner.h"
#include "standin/ui/documentwindow.h"
#include "standin/ui/spreadpictures.h"
#include "support/eventloopbeat.h"
#include "support/fixtures.h"
#include "support/standinapplication.h"

namespace {

using namespace plakato;

constexpr double kPageWidth = 210, kPageHeight = 297, kBleed = 3;

// The program's exporter, counting the exports the window asks for.
class CountingExporter : public standin::PdfExporter {
 public:
  explicit CountingExporter(standin::PdfExporter& exporter) : exporter_(exporter) {}
  bool exportPdf(standin::Application& application, const standin::Document& document, const QString& path,
                 const QString& presetName, QString* error, QList<LeftOutPage>* leftOut) override {
    ++count;
    return exporter_.exportPdf(application, document, path, presetName, error, leftOut);
  }
  std::atomic<int> count{0};

 private:
  standin::PdfExporter& exporter_;
};

int usage() {
  std::fprintf(stderr,
               "usage: standin_window_bench --pages N [--preset P | --no-export] [--after-freeing] [--beat MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::TimedApplication application(argc, argv);
  const QStringList args = application.arguments();
  auto value = [&](const char* name) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
  };
  const int pages = value("--pages").toInt();
  if (pages <= 0) return usage();
  const bool exported = !args.contains(QStringLiteral("--no-export"));
  const QString preset = value("--preset").isEmpty() ? standin::kPresetPress : value("--preset");
  const int beatMs = value("--beat").isEmpty() ? 10 : value("--beat").toInt();
  const bool afterFreeing = args.contains(QStringLiteral("--after-freeing"));

  QTemporaryDir work;
  if (!work.isValid()) return 1;
  const QString source = work.filePath(QStringLiteral("source.pdf"));
  testing::NumberedPdfOptions options;
  options.trimWidthMm = kPageWidth;
  options.trimHeightMm = kPageHeight;
  options.bleedMm = kBleed;
  options.cropMm = kBleed;
  options.mediaMm = kBleed;
  testing::writeNumberedPdf(source, pages, options);

  testing::StandInApplication standIn;
  const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  CountingExporter windowExports(*exporter);
  LayoutSession session;
  session.setRunner(std::make_unique<standin::StandInRunner>(standIn, *exporter));
  if (!session.findApplication()) return 1;
  DocumentWindow window(standIn, windowExports, work.filePath(QStringLiteral("kept")));
  window.resize(820, 560);
  window.show();
  QCoreApplication::processEvents();

  // The run, as the run control makes it: the job through the engine, then
  // the export script.
  Job job;
  job.settings.pageWidthMm = formatNumber(kPageWidth);
  job.settings.pageHeightMm = formatNumber(kPageHeight);
  job.settings.bleed = Bleed::On;
  job.settings.bleedMm = formatNumber(kBleed);
  job.settings.pasteKind = PasteKind::SinglePage;
  for (int n = 1; n <= pages; ++n) {
    job.rows.append(FileListRow{QString::number(n), QStringLiteral("source.pdf"), QString::number(n), source});
  }
  LayoutApplication layout(session);
  bench::NoProgress progress;
  QElapsedTimer clock;
  clock.start();
  if (!impose(job, layout, progress).imposed) {
    std::fprintf(stderr, "the imposition failed\n");
    return 1;
  }
  if (exported) {
    OutputSettings settings;
    settings.presetName = preset;
    settings.pdfFolder = work.path();
    settings.askPdfFolder = QStringLiteral("0");
    if (!layout.exportPdf(QStringLiteral("imposed"), settings)) {
      std::fprintf(stderr, "the run's export failed\n");
      return 1;
    }
  }
  const double runMs = double(clock.nsecsElapsed()) / 1e6;

  // The run's export is taken apart on the freeing thread, beside what the
  // main thread does next; measured apart, it is waited for here first.
  if (afterFreeing) standIn.openedSources().releaseForMemory();

  // The run is over: the window draws the document while the loop runs.
  testing::Beat beat(beatMs);
  QElapsedTimer sinceRun;
  sinceRun.start();
  double drawnMs = -1;
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    SpreadPictureModel* pictures = window.pictures();
    const bool drawn = pictures->rowCount() == pages && pictures->hasPages();
    if (drawn && drawnMs < 0) drawnMs = double(sinceRun.nsecsElapsed()) / 1e6;
    // Some time more for the pictures in view to be painted.
    if (drawnMs >= 0 && double(sinceRun.nsecsElapsed()) / 1e6 > drawnMs + 500) loop.quit();
  });
  QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
  beat.start();
  watch.start();
  loop.exec();
  beat.stop();

  std::printf("%d pages, the run's export %s%s: run %.0f ms; then the window held the event loop at most %.1f ms"
              " (late by at most %.1f ms, %d beats of %d ms); its pictures were there after %.0f ms;"
              " exports by the window: %d\n",
              pages, exported ? qPrintable(preset) : "none",
              !exported ? "" : afterFreeing ? " (drawn once it was freed)" : " (freed beside the drawing)", runMs,
              beat.longestHoldMs(), beat.longestDelayMs(), beat.firings(), beatMs, drawnMs,
              windowExports.count.load());
  return drawnMs < 0 ? 1 : 0;
}
