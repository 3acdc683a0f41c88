// How long the file list's count takes to take or to refuse the files at the
// edges of the reading rule: page trees at and beyond the deepest read, tiny
// damaged files with one huge object number (in their table, or in a stream
// where only poppler's rebuild of a damaged table takes it), forms nested in
// forms.
//
//   pdfreading_bench [--runs R] FOLDER
//
// Writes the files into FOLDER (their names say what they are), counts each R
// times (default 5) with a new reader each time, and prints for each the
// pages counted (0: refused, with the reason), and the median, fastest and
// slowest time. The CPU time of the whole run closes the list. Then the
// scan of a file's bytes as poppler reads its cross-reference data (its
// sections, and its rebuild's lines), which every way into poppler makes
// first (popplertables.h), on a file of 20,000 numbered pages and on one
// holding 64 MB of a picture's bytes, and its speed.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "pdfread/pagetree.h"
#include "pdfread/pdfpagereader.h"
#include "pdfread/popplertables.h"
#include "pdfread/rebuiltobjects.h"
#include "support/fixtures.h"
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
      // "20000000 0 obj" in a content stream, a broken startxref (found by
      // the PDF reading fuzzer).
      {"rebuilt-table-20000000.pdf",
       [](const QString& p) {
         QFile::remove(p);
         QFile::copy(QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/rebuilt-table-20000000.pdf"), p);
       }},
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

  // The scan before poppler opens a file: once through its bytes.
  const QString numbered = QDir(folder).filePath(QStringLiteral("numbered-20000.pdf"));
  writeNumberedPdf(numbered, 20000);
  const QString picture = QDir(folder).filePath(QStringLiteral("stream-64MB.pdf"));
  {
    // A stream of bytes as a compressed picture holds them: any byte, line
    // ends among them by chance.
    QByteArray bytes = "%PDF-1.4\n1 0 obj\n<</Length 67108864>>\nstream\n";
    quint32 state = 12345;
    bytes.reserve(bytes.size() + (64 << 20) + 64);
    for (int i = 0; i < (64 << 20); ++i) {
      state = state * 1664525u + 1013904223u;
      bytes += char(state >> 24);
    }
    bytes += "\nendstream\nendobj\n";
    writeBytes(picture, bytes);
  }
  std::printf("\nthe bytes read as poppler reads its cross-reference data (its sections, and its rebuild's lines), "
              "before poppler opens a file:\n");
  for (const QString& path : {numbered, picture}) {
    std::vector<double> times;
    qint64 highest = 0;
    for (int run = 0; run < runs; ++run) {
      // A version of the file of its own each run: a scan's finding is kept
      // for the version it read.
      QFile file(path);
      file.open(QIODevice::ReadWrite);
      file.setFileTime(QDateTime::currentDateTime().addSecs(run), QFileDevice::FileModificationTime);
      file.close();
      QElapsedTimer timer;
      timer.start();
      const std::shared_ptr<const plakato::PopplerTables> tables = plakato::popplerTables(path);
      highest = tables ? plakato::highestRebuiltObjectNumber(path).value_or(-1) : -1;
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double megabytes = double(QFileInfo(path).size()) / (1 << 20);
    std::printf("%-24s %9.1f MB  highest number %lld  median %8.2f ms (%.0f MB/s), fastest %8.2f ms, slowest %8.2f ms\n",
                qPrintable(QFileInfo(path).fileName()), megabytes, static_cast<long long>(highest),
                times[times.size() / 2], megabytes / (times[times.size() / 2] / 1000), times.front(), times.back());
  }
  return 0;
}
