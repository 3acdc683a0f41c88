// How long the PDF page reader takes to count the pages of a large PDF.
//
//   pdfcount_bench [--pages N] [--runs R] PATH
//
// Writes a numbered PDF of N pages (default 5000) to PATH unless it is there
// already, counts its pages R times (default 15) with a new reader each time,
// and prints the median, the fastest and the slowest time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "pdfread/pdfpagereader.h"
#include "support/fixtures.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int pages = 5000;
  int runs = 15;
  QString path;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--pages") && i + 1 < args.size()) {
      pages = args[++i].toInt();
    } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
      runs = args[++i].toInt();
    } else {
      path = args[i];
    }
  }
  if (path.isEmpty() || pages < 1 || runs < 1) {
    std::fprintf(stderr, "usage: pdfcount_bench [--pages N] [--runs R] PATH\n");
    return 2;
  }
  if (!QFileInfo::exists(path)) {
    QElapsedTimer writing;
    writing.start();
    plakato::testing::writeNumberedPdf(path, pages);
    std::printf("wrote %d pages (%.1f MB) in %.0f ms\n", pages,
                double(QFileInfo(path).size()) / 1e6, double(writing.nsecsElapsed()) / 1e6);
  }

  std::vector<double> times;
  int counted = 0;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    counted = plakato::PdfPageReader().pageCount(path);
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  std::printf("reader counted %d pages: median %.2f ms, fastest %.2f ms, slowest %.2f ms (%d runs)\n",
              counted, times[times.size() / 2], times.front(), times.back(), runs);
  return counted == pages ? 0 : 1;
}
