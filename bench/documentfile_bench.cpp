// How long the stand-in's document file takes to write and to read, and how
// much memory that needs, for a document of N single pages with one placed
// page each, as the single-page imposition leaves it.
//
//   documentfile_bench --write N PATH   builds the document, then takes its
//                                       text (serialize) and saves it to
//                                       PATH; then QJsonDocument writes the
//                                       same text, for comparison
//   documentfile_bench --read PATH      opens the document saved at PATH
//
// Each step runs three times; its time is the median, its peak memory the
// largest high-water mark of the process while it ran, less the memory the
// process held when it began (the document, for the writing steps): what the
// step itself needs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

#include "indesign/scripttexts.h"
#include "standin/document/documentfile.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/standinapplication.h"

using namespace plakato;
using namespace plakato::standin;

namespace {

class NoExport : public PdfExporter {
 public:
  bool exportPdf(Application&, const Document&, const QString&, const QString&, QString*,
                 QList<plakato::LeftOutPage>*) override {
    return true;
  }
};

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return -1;
}

// One step: its time and the memory it needed above what the process held
// before it (the high-water mark is reset to the resident memory first).
struct Step {
  double ms = 0;
  double peakMb = 0;
  double heldMb = 0;
};

Step measuredOnce(const std::function<void()>& step) {
  malloc_trim(0);  // what an earlier step freed goes back to the system
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
  refs.close();
  Step s;
  s.heldMb = statusMb("VmRSS:");
  QElapsedTimer timer;
  timer.start();
  step();
  s.ms = double(timer.nsecsElapsed()) / 1e6;
  s.peakMb = statusMb("VmHWM:") - s.heldMb;
  return s;
}

// The step run three times, each after `prepare`: the median time, the
// largest peak.
Step measured(const std::function<void()>& step, const std::function<void()>& prepare = [] {}) {
  std::vector<Step> steps;
  for (int i = 0; i < 3; ++i) {
    prepare();
    steps.push_back(measuredOnce(step));
  }
  std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });
  Step s = steps[steps.size() / 2];
  for (const Step& other : steps) s.peakMb = std::max(s.peakMb, other.peakMb);
  return s;
}

void print(const char* what, const Step& s) {
  std::printf("  %-30s %8.0f ms, peak memory %5.0f MB above the %.0f MB held before\n", what, s.ms, s.peakMb,
              s.heldMb);
}

// The document of `pages` single pages (A4, 3 mm of bleed) that the
// single-page imposition makes, with page i of a PDF placed on page i: the
// document script and one placement run through the stand-in, the placed
// frame then repeated on every page.
std::unique_ptr<Document> placedDocument(int pages) {
  plakato::testing::FixtureDir dir;
  const QString pdf = dir.path(QStringLiteral("source.pdf"));
  plakato::testing::writeNumberedPdf(pdf, 1);
  plakato::testing::StandInApplication app;
  NoExport exporter;
  StandInRunner runner(app, exporter);
  const QString name = Application::kName;
  if (runner.run(composeSinglePageDocument(name, SinglePageDocumentRequest{pages, 210, 297, 3}).source) != "true") {
    return nullptr;
  }
  PlacementRequest p;
  p.file = pdf;
  p.sourcePage = 1;
  p.target = 1;
  p.crop = 3;
  p.frame = FrameEdges{-3, -3, 213, 300};
  p.scaleX = p.scaleY = 100;
  p.placeOn = PlaceOn::Page;
  if (runner.run(composePlacement(name, p).source) != "true") return nullptr;

  auto document = std::make_unique<Document>(*app.activeDocument);
  const Frame placed = document->spreads()[0].frames[0];
  for (int i = 1; i < document->spreads().size(); ++i) {
    Frame frame = placed;
    frame.pageId = document->spreads()[i].pages[0].id;
    frame.graphic->file = QStringLiteral("/Users/operator/入稿/%1.pdf").arg(i + 1);
    frame.graphic->page = i + 1;
    document->addFrame(i, frame);
  }
  return document;
}

int usage() {
  std::fprintf(stderr, "usage: documentfile_bench --write N PATH | --read PATH\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  const QStringList arguments = qt.arguments().mid(1);

  if (arguments.size() == 3 && arguments[0] == QLatin1String("--write")) {
    const int pages = arguments[1].toInt();
    const QString path = arguments[2];
    if (pages < 1 || pages > Document::kMaxPages) return usage();
    std::unique_ptr<Document> document = placedDocument(pages);
    if (!document) {
      std::fprintf(stderr, "the document could not be made\n");
      return 1;
    }
    std::printf("a document of %d pages, one placed page each (%.0f MB in memory):\n", pages,
                statusMb("VmRSS:"));
    qsizetype length = 0;
    print("its text (serialize)", measured([&] { length = DocumentFile::serialize(*document).size(); }));
    QString error;
    bool saved = false;
    print("save", measured([&] { saved = DocumentFile::save(*document, path, &error); }));
    if (!saved || document->hasUnsavedChanges()) {
      std::fprintf(stderr, "the document was not saved: %s\n", qPrintable(error));
      return 1;
    }
    std::printf("  file %.1f MB (%lld bytes of text)\n", double(QFileInfo(path).size()) / (1024.0 * 1024.0),
                static_cast<long long>(length));

    // The same text written by QJsonDocument, from its own tree of the text
    // made beforehand: only the writing is timed, the least a file written
    // through QJsonDocument takes (building the tree from the document comes
    // on top).
    QJsonDocument tree;
    QByteArray written;
    const Step qjson = measured([&] { written = tree.toJson(QJsonDocument::Indented); }, [&] {
      written = QByteArray();
      if (tree.isNull()) tree = QJsonDocument::fromJson(DocumentFile::serialize(*document));
    });
    std::printf("the same text through QJsonDocument (its tree made beforehand):\n");
    print("its text (toJson)", qjson);
    std::printf("  the same bytes as the document file's own writer: %s\n",
                written == DocumentFile::serialize(*document) ? "yes" : "no");
    return 0;
  }

  if (arguments.size() == 2 && arguments[0] == QLatin1String("--read")) {
    std::unique_ptr<Document> document;
    QString error;
    const Step step = measured([&] { document = DocumentFile::load(arguments[1], &error); },
                               [&] { document.reset(); });
    if (!document) {
      std::fprintf(stderr, "the document was not read: %s\n", qPrintable(error));
      return 1;
    }
    std::printf("reading it back:\n");
    print("open", step);
    std::printf("  %d pages, %lld frames\n", document->pageCount(),
                static_cast<long long>(document->frames().size()));
    return 0;
  }
  return usage();
}
