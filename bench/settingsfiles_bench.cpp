// How long the template list file takes to write and to read, and how much
// memory that needs, for a list of N templates; and what the windows do
// with such a list.
//
//   settingsfiles_bench --write N   writes N templates to tmplist.xml
//   settingsfiles_bench --read      reads tmplist.xml back
//   settingsfiles_bench --windows   starts the program's windows over the
//                                   settings folder, opens and closes the
//                                   template manager and the start-up
//                                   settings sheet, and quits
//   settingsfiles_bench --touch     the time this machine takes to touch
//                                   256 MB of fresh memory, for scale
//
// All work in the settings folder of XDG_DATA_HOME, as the program does at
// close and at start. Each run is one step in a process of its own, so the
// peak memory it prints (the process's high-water mark) is that step's:
// the write's includes the list it writes, as the program's close does.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/startup.h"
#include "app/startupsettingssheet.h"
#include "indesign/layoutsession.h"
#include "indesign/nolayoutrunner.h"
#include "mainwindow/mainwindow.h"
#include "support/mainwindowcontrols.h"
#include "templates/templatelist.h"
#include "templates/ui/templatemanager.h"
#include "windowtimes.h"
#include "pdfread/openedsources.h"

using namespace plakato;

namespace {

// The process's peak resident memory so far, in MB (VmHWM).
double peakMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return -1;
}

// Template i: the values a template of single pages on A4 holds, its name
// and its output folder made its own.
Template benchTemplate(int i) {
  static const char* const kValues[Template::kColumnCount] = {
      "",    "297", "210", "100", "100", "0", "0", "3",  "4", "3", "0", "1", "1", "A4", "3",
      "0",   "0",   "0",   "0",   "0",   "1", "1", "0",  "0", "0", "0", "1", "0", "0",  "1",
      "0",   "0",   "0",   "1",   "0",   "0", "0", "0",  "1", "0", "1", "[プレス品質]", "", "0", "",
      "0",   "0",   "先頭ファイル名", "_", "日付", "なし", "なし", "なし", "なし", "なし", "なし", "なし"};
  Template t;
  for (int k = 0; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = QString::fromUtf8(kValues[k]);
  t.columns[0] = QStringLiteral("テンプレート %1").arg(i);
  t.columns[42] = QStringLiteral("/Users/operator/出力/%1/pdf").arg(i);
  t.columns[44] = QStringLiteral("/Users/operator/出力/%1/indd").arg(i);
  return t;
}

int usage() {
  std::fprintf(stderr, "usage: settingsfiles_bench --write N | --read | --windows | --touch\n");
  return 2;
}

// The program's windows over the settings folder's lists, each step timed
// with the layout and paint that follow it.
int windows() {
  applyApplicationLook();
  OpenedSources sources;
  LayoutSession session;
  session.setRunner(std::make_unique<NoLayoutRunner>());
  std::unique_ptr<Application> app;
  const double start = bench::timed([&] { app = startApplication({}, session, sources); });
  MainWindow* window = app->mainWindow();
  const testing::MainWindowControls c(window);
  std::printf("  start (lists read, windows shown): %.0f ms\n", start);
  std::printf("  open the template manager: %.0f ms\n", bench::timed([&] { c.templateButton->click(); }));
  auto* manager = window->findChild<TemplateManager*>();
  if (!manager) return 1;
  std::printf("  close it (the list handed back): %.0f ms\n",
              bench::timed([&] { manager->closeButton()->click(); }));
  StartupSettingsSheet* sheet = nullptr;
  const double sheetMs = bench::timed([&] { sheet = app->showStartupSettings(); });
  std::printf("  open the start-up settings (%d templates in its popup): %.0f ms\n",
              sheet->templatePopup()->count(), sheetMs);
  std::printf("  close it: %.0f ms\n", bench::timed([&] { sheet->close(); }));
  std::printf("  quit (lists and preferences written): %.0f ms\n", bench::timed([&] {
                window->close();
                app->close();
              }));
  std::printf("  the windows and the lists freed: %.0f ms\n", bench::timed([&] { app.reset(); }));
  std::printf("  peak memory %.0f MB\n", peakMb());
  return 0;
}

// Fresh memory costs a page fault per page on first touch; on some virtual
// machines that alone takes seconds for the memory a large list needs.
int touch() {
  const size_t size = 256u << 20;
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<char[]> memory(new char[size]);  // not yet touched
  std::memset(memory.get(), 1, size);
  long sum = 0;  // read, so that the first writing counts
  for (size_t i = 0; i < size; i += 4096) sum += memory[i];
  const double first = double(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  std::memset(memory.get(), 2, size);
  for (size_t i = 0; i < size; i += 4096) sum += memory[i];
  const double again = double(timer.nsecsElapsed()) / 1e6;
  std::printf("this machine: 256 MB of fresh memory written in %.0f ms, the same memory again in %.0f ms\n",
              first, again);
  return sum == 3 * long(size / 4096) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Windows need the whole toolkit; the file steps only its core, so that
  // their peak memory is theirs.
  const bool windowed = argc == 2 && std::strcmp(argv[1], "--windows") == 0;
  std::unique_ptr<QCoreApplication> app =
      windowed ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  const QStringList arguments = app->arguments().mid(1);
  if (arguments.isEmpty()) return usage();

  if (arguments[0] == QLatin1String("--write") && arguments.size() == 2) {
    const int count = arguments[1].toInt();
    if (count <= 0) return usage();
    QList<Template> templates;
    templates.reserve(count);
    for (int i = 0; i < count; ++i) templates.append(benchTemplate(i + 1));
    const double listMb = peakMb();

    QElapsedTimer timer;
    timer.start();
    const bool written = writeTemplateList(templates, ListFileAccess::Replace);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!written) {
      std::fprintf(stderr, "the list was not written\n");
      return 1;
    }
    const double fileMb = double(QFileInfo(templateListPath()).size()) / (1024.0 * 1024.0);
    std::printf("write %d templates: %.1f ms, %.2f us per template, file %.1f MB, "
                "peak memory %.0f MB (the list alone %.0f MB)\n",
                count, ms, ms * 1000.0 / count, fileMb, peakMb(), listMb);
    return 0;
  }

  if (arguments[0] == QLatin1String("--read") && arguments.size() == 1) {
    const double fileMb = double(QFileInfo(templateListPath()).size()) / (1024.0 * 1024.0);
    const double startMb = peakMb();
    QElapsedTimer timer;
    timer.start();
    const TemplateListLoad load = readTemplateList();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qsizetype count = load.templates.size();
    if (count == 0) {
      std::fprintf(stderr, "no templates read\n");
      return 1;
    }
    std::printf("read %lld templates: %.1f ms, %.2f us per template, file %.1f MB, "
                "peak memory %.0f MB (before reading %.0f MB)\n",
                static_cast<long long>(count), ms, ms * 1000.0 / double(count), fileMb, peakMb(), startMb);
    return 0;
  }
  if (arguments[0] == QLatin1String("--windows") && arguments.size() == 1) return windows();
  if (arguments[0] == QLatin1String("--touch") && arguments.size() == 1) return touch();
  return usage();
}
