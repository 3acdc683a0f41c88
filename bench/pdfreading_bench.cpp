// How long the file list's count takes to take or to refuse the files at the
// edges of the reading rule: page trees at and beyond the deepest read, tiny
// damaged files with one huge object number, forms nested in forms.
//
//   pdfreading_bench [--runs R] FOLDER
//
// Writes the files into FOLDER (their names say what they are), counts each R
// times (default 5) with a new reader each time, and prints for each the
// pages counted (0: refused, with the reason), and the median, fastest and
// slowest time. The CPU time of the whole run closes the list.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "pdfread/pagetree.h"
#include "pdfread/pdfpagereader.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

namespace {

struct File {
  const char* name;
  std::function<void(const QString&)> write;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 5;
  QString folder;
  const QStringList args = app.arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
      runs = args[++i].toInt();
    } else {
      folder = args[i];
    }
  }
  if (folder.isEmpty() || runs < 1) {
    std::fprintf(stderr, "usage: pdfreading_bench [--runs R] FOLDER\n");
    return 2;
  }
  using namespace plakato::testing;
  const int deepest = plakato::kDeepestPageTree;
  const std::vector<File> files{
      {"tree-256-levels.pdf", [&](const QString& p) { writeDeepPageTree(p, deepest); }},
      {"tree-257-levels.pdf", [&](const QString& p) { writeDeepPageTree(p, deepest + 1); }},
      {"tree-30000-levels.pdf", [](const QString& p) { writeDeepPageTree(p, 30000); }},
      {"object-30000000000.pdf", [](const QString& p) { writeHugeObjectNumber(p, 30'000'000'000LL); }},
      // Near 30 billion, and folded by poppler's reading to 20,000,000.
      {"object-30084771072.pdf", [](const QString& p) { writeHugeObjectNumber(p, 30'084'771'072LL); }},
      {"object-20000000.pdf", [](const QString& p) { writeHugeObjectNumber(p, 20'000'000); }},
      {"forms-30000-deep.pdf", [](const QString& p) { writeNestedForms(p, 30000); }},
      {"fields-30000-deep.pdf", [](const QString& p) { writeDeepFieldTree(p, 30000); }},
  };
  // Every event dialog answered at once, as in an unattended run.
  ScopedDialogs dialogs;
  const std::clock_t start = std::clock();
  for (const File& file : files) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(file.name));
    file.write(path);
    std::vector<double> times;
    int pages = 0;
    QString refusal;
    for (int run = 0; run < runs; ++run) {
      QElapsedTimer timer;
      timer.start();
      pages = plakato::PdfPageReader().pageCount(path, &refusal);
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-24s %9lld bytes  %s  median %9.2f ms, fastest %9.2f ms, slowest %9.2f ms (%d runs)\n", file.name,
                static_cast<long long>(QFileInfo(path).size()),
                pages > 0 ? qPrintable(QStringLiteral("%1 page(s)").arg(pages)) : "refused",
                times[times.size() / 2], times.front(), times.back(), runs);
    if (!refusal.isEmpty()) std::printf("    %s\n", qPrintable(refusal));
  }
  std::printf("CPU time of the counts and the writing: %.2f s\n", double(std::clock() - start) / CLOCKS_PER_SEC);
  return 0;
}
