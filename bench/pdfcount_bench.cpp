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
#include "sourcepdf.h"
#include "support/fixtures.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto source = plakato::bench::sourcePdfFromArguments(app.arguments().mid(1), "pdfcount_bench");
  if (!source) return 2;
  const int pages = source->pages;
  const int runs = source->runs;
  const QString path = source->path;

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
