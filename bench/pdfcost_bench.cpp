// What a costly PDF makes a run spend: one case's files written, added to the
// file list and imposed as single pages with their export, in a process of
// its own, so that bench/pdfcost.sh can read its peak memory and its time.
//
//   pdfcost_bench CASE FOLDER   writes the case's files into FOLDER (an
//                               existing folder), adds them to a file list as
//                               the main window does, imposes every row as
//                               single pages on A4 and exports them into
//                               FOLDER/output.pdf with "[プレス品質]"
//   pdfcost_bench --list        the cases, one a line, with what each holds
//
// It prints the rows listed, the outcome (the export's reason where it
// failed: a refusal is an outcome, not a failure of the benchmark) and the
// time of each step. The run ends the program, as an unattended run that
// quits does (setProgramEndsWithRun).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/jobsettings.h"
#include "common/termination.h"
#include "engines/dispatcher.h"
#include "engines/progress.h"
#include "noprogress.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/script/standinrunner.h"
#include "support/oddpdfs.h"
#include "workspace/documentadding.h"
#include "workspace/filelistmodel.h"

namespace {

using namespace plakato;

// One case: its name, what it holds, and the maker of its files (their
// paths, in the order they are added).
struct CostCase {
  const char* name;
  const char* holds;
  std::function<QStringList(const QDir&)> write;
};

QStringList one(const QDir& folder, const char* name, const std::function<void(const QString&)>& write) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  write(path);
  return {path};
}

const CostCase kCases[] = {
    {"content-1gib", "a page whose second content stream inflates to 1 GiB of spaces (about 1 MB in the file)",
     [](const QDir& folder) {
       return one(folder, "content-1gib.pdf",
                  [](const QString& path) { testing::writeLongContentStream(path, qint64(1) << 30); });
     }},
    {"content-4gib",
     "a page whose second content stream inflates to 4 GiB of spaces (about 4 MB in the file), past the budget",
     [](const QDir& folder) {
       return one(folder, "content-4gib.pdf",
                  [](const QString& path) { testing::writeLongContentStream(path, qint64(4) << 30); });
     }},
    {"annotations-30000", "a page with 30,000 printable squares, half of them without an appearance",
     [](const QDir& folder) {
       return one(folder, "annotations-30000.pdf", [](const QString& path) { testing::writeManyAnnotations(path, 30000); });
     }},
    {"annotations-50000", "a page with 50,000 printable squares, the budget of annotations on a page",
     [](const QDir& folder) {
       return one(folder, "annotations-50000.pdf",
                  [](const QString& path) { testing::writeManyAnnotations(path, 50000); });
     }},
    {"annotations-100000", "a page with 100,000 printable squares, past the budget of annotations on a page",
     [](const QDir& folder) {
       return one(folder, "annotations-100000.pdf",
                  [](const QString& path) { testing::writeManyAnnotations(path, 100000); });
     }},
};

const CostCase* findCase(const QString& name) {
  for (const CostCase& c : kCases) {
    if (name == QLatin1String(c.name)) return &c;
  }
  return nullptr;
}

int usage() {
  std::fprintf(stderr, "usage: pdfcost_bench CASE FOLDER\n       pdfcost_bench --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 1 && args[0] == QLatin1String("--list")) {
    for (const CostCase& c : kCases) std::printf("%s\t%s\n", c.name, c.holds);
    return 0;
  }
  if (args.size() != 2) return usage();
  const CostCase* chosen = findCase(args[0]);
  const QDir folder(args[1]);
  if (!chosen || !folder.exists()) return usage();
  setProgramEndsWithRun(true);

  QElapsedTimer timer;
  timer.start();
  const QStringList files = chosen->write(folder);
  const qint64 written = timer.restart();

  standin::Application application;
  const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  LayoutSession session;
  session.setRunner(std::make_unique<standin::StandInRunner>(application, *exporter));
  if (!session.findApplication()) {
    std::fprintf(stderr, "the stand-in does not answer\n");
    return 1;
  }
  FileListModel list;
  StandardPageCounter counter(&session);
  for (const QString& file : files) addDocumentToList(list, file, counter);
  const qint64 added = timer.restart();

  Job job;
  job.settings.pageWidthMm = QStringLiteral("210");
  job.settings.pageHeightMm = QStringLiteral("297");
  job.settings.pasteKind = PasteKind::SinglePage;
  job.rows = list.rows();
  LayoutApplication layout(session);
  bench::NoProgress progress;
  bool exported = false;
  QString outcome;
  if (job.rows.isEmpty()) {
    outcome = QStringLiteral("nothing listed");
  } else if (!impose(job, layout, progress).imposed) {
    outcome = QStringLiteral("not imposed: ") + layout.lastFailureReason().simplified();
  } else {
    OutputSettings output;
    output.presetName = QStringLiteral("[プレス品質]");
    output.pdfFolder = folder.absolutePath();
    output.askPdfFolder = QStringLiteral("0");
    exported = layout.exportPdf(QStringLiteral("output"), output);
    outcome = exported ? QStringLiteral("exported")
                       : QStringLiteral("export failed: ") + layout.lastFailureReason().simplified();
  }
  const qint64 run = timer.elapsed();
  std::printf("%s: %lld rows listed, %s; files %lld ms, adding %lld ms, imposing and export %lld ms\n", chosen->name,
              static_cast<long long>(list.rows().size()), qPrintable(outcome), static_cast<long long>(written),
              static_cast<long long>(added), static_cast<long long>(run));
  return 0;
}
