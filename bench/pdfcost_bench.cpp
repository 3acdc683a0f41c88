// What one source can make a run cost: memory and time of the whole way a
// PDF goes, added to the file list by the program's page counter, imposed as
// single pages by the engine with every script run by the stand-in, and
// exported. Each case writes its files once and runs in a process of its own,
// so that bench/pdfcost.sh reads its peak memory and time from the system.
//
//   pdfcost_bench --list                   the cases, one a line: name, what it is,
//                                          and "copy" where bench/pdfcost.sh
//                                          compares it with qpdf's copy
//   pdfcost_bench --make CASE FOLDER       writes the case's files into FOLDER
//   pdfcost_bench CASE FOLDER              adds them and, where the list takes
//                                          pages, imposes and exports them
//                                          (FOLDER/out.pdf); prints what the
//                                          run took beyond what the process
//                                          held when it began
//   pdfcost_bench --files CASE FOLDER      the case's files, one a line
//
// A case is one row of kCases: a name, what it shows, and the function that
// writes its files. A new case is one more row.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/jobsettings.h"
#include "common/memorylimits.h"
#include "common/termination.h"
#include "pdfread/readingbudget.h"
#include "engines/dispatcher.h"
#include "engines/progress.h"
#include "noprogress.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/script/standinrunner.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"
#include "support/rasterfixtures.h"
#include "workspace/documentadding.h"
#include "workspace/filelistmodel.h"
#include "support/standinapplication.h"

namespace {

using Writer = std::function<QStringList(const QString& folder)>;

struct Case {
  const char* name;
  const char* what;
  Writer write;
  bool againstCopy = false;  // compared with qpdf's copy of the same file
};

QString in(const QString& folder, const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); }

// One file written by an oddpdfs.h maker.
Writer one(const char* name, std::function<void(const QString&)> write) {
  return [name, write](const QString& folder) {
    const QString path = in(folder, name);
    if (!QFileInfo::exists(path)) write(path);
    return QStringList{path};
  };
}

// An image-heavy PDF of about `megabytes` MB, as a photo book is: A4 pages,
// each filled by one photograph (3000 x 2100 pixels of noise, some 10 MB as
// a JPEG). Written object by object, never whole in memory.
void writeImagePdf(const QString& path, int megabytes, std::uint32_t noiseStart) {
  constexpr int kWidth = 3000, kHeight = 2100;
  const QByteArray photo = plakato::testing::noiseJpeg(kWidth, kHeight, noiseStart);
  const int pages = std::max(1, int(qint64(megabytes) * 1024 * 1024 / photo.size()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  std::vector<qint64> offsets;
  const auto object = [&](const QByteArray& text) {
    offsets.push_back(file.pos());
    file.write(QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + text);
  };
  file.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  QByteArray kids;
  for (int n = 0; n < pages; ++n) kids += QByteArray::number(3 + 3 * n) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>\nendobj\n");
  for (int n = 0; n < pages; ++n) {
    const int page = 3 + 3 * n;
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im " +
           QByteArray::number(page + 2) + " 0 R >> >> /Contents " + QByteArray::number(page + 1) +
           " 0 R >>\nendobj\n");
    const QByteArray draw = "q 595 0 0 417 0 212 cm /Im Do Q";
    object("<< /Length " + QByteArray::number(draw.size()) + " >>\nstream\n" + draw + "\nendstream\nendobj\n");
    object("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(kWidth) + " /Height " +
           QByteArray::number(kHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           QByteArray::number(photo.size()) + " >>\nstream\n");
    file.write(photo);
    file.write("\nendstream\nendobj\n");
  }
  const qint64 xref = file.pos();
  file.write("xref\n0 " + QByteArray::number(qint64(offsets.size()) + 1) + "\n0000000000 65535 f \n");
  for (qint64 offset : offsets) file.write(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
  file.write("trailer\n<< /Size " + QByteArray::number(qint64(offsets.size()) + 1) + " /Root 1 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n");
}

Writer imageSources(int count, int megabytes) {
  return [count, megabytes](const QString& folder) {
    QStringList files;
    for (int i = 1; i <= count; ++i) {
      const QString path = QDir(folder).filePath(QStringLiteral("photos%1.pdf").arg(i));
      if (!QFileInfo::exists(path)) writeImagePdf(path, megabytes, std::uint32_t(i) * 2654435761u);
      files << path;
    }
    return files;
  };
}

Writer numbered(int pages) {
  return [pages](const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("numbered%1.pdf").arg(pages));
    if (!QFileInfo::exists(path)) plakato::testing::writeNumberedPdf(path, pages);
    return QStringList{path};
  };
}

// Copies of one numbered file under names of their own: the file list keeps
// the reading of the last one it read (openedsources.h keeps the objects of
// one such file), so the run reads the others again.
Writer numberedCopies(int copies, int pages) {
  return [copies, pages](const QString& folder) {
    const QStringList first = numbered(pages)(folder);
    QStringList files = first;
    for (int i = 2; i <= copies; ++i) {
      const QString path = QDir(folder).filePath(QStringLiteral("numbered%1-%2.pdf").arg(pages).arg(i));
      if (!QFileInfo::exists(path)) QFile::copy(first.first(), path);
      files << path;
    }
    return files;
  };
}

using namespace plakato::testing;

// The most a page's one mark may draw within the budget of drawn points
// (readingbudget.h; counted as pagerefusals.h counts it): quadrilaterals of a
// squiggle, points of an ink's one path, vertices of a polygon.
constexpr int kSquiggleQuadsAtBudget =
    int(plakato::kMostDrawnPointsOnAPage / (4 + plakato::kMostSquiggleStrokes + 1));
constexpr int kInkPointsAtBudget = int(plakato::kMostDrawnPointsOnAPage - 1);
constexpr int kPolygonVerticesAtBudget = int(plakato::kMostDrawnPointsOnAPage);

Writer mark(const char* name, DrawnMark kind, int count, int pages = 1, MarkArrays arrays = MarkArrays::Shared) {
  return one(name, [=](const QString& p) { writeLargeMark(p, kind, count, pages, MarkPrinting::DrawnByTheExport, arrays); });
}

// The pages of a file whose marks, each at the budget of a page, together
// come to the budget of the file.
constexpr int kPagesAtFileBudget = int(plakato::kMostDrawnPointsInAFile / plakato::kMostDrawnPointsOnAPage);

// A page with `count` text and choice fields without appearances, by
// turns a multi-line note in Latin and in Japanese, a right-aligned value
// in Hebrew, a centred one in Arabic and a list box, in a grid over the page.
void writeManyFields(const QString& path, int count) {
  const std::string kinds[] = {
      "/FT /Tx /Ff 4096 /V (Special notes: cover matte PP laminate, body text on recycled paper.)",
      "/FT /Tx /Ff 4096 /V " + pdfTextString(QStringLiteral("特記事項：表紙はマットPP加工。本文は再生紙に印刷します。")),
      "/FT /Tx /Q 2 /V " + pdfTextString(QStringLiteral("שלום עולם")),
      "/FT /Tx /Q 1 /V " + pdfTextString(QStringLiteral("مرحبا بالعالم")),
      "/FT /Ch /Opt [(A4) (A3) (B5) (B4)] /V (B5)",
  };
  AnnotatedPage page;
  for (int i = 0; i < count; ++i) {
    const int x = (i % 5) * 60, y = (i / 5) % 10 * 30;
    page.annotations.push_back("/Subtype /Widget /F 4 /T (f" + std::to_string(i) + ") /Rect [" + std::to_string(x) +
                               " " + std::to_string(y) + " " + std::to_string(x + 58) + " " + std::to_string(y + 28) +
                               "] /DA (/Helv 6 Tf 0 g) " + kinds[i % 5]);
  }
  page.form = "/DA (/Helv 0 Tf 0 g)";
  writeAnnotatedPage(path, page);
}

// A page with one multi-line field holding `count` Japanese characters, in
// a box tall enough to show them all.
void writeLongJapaneseField(const QString& path, int count) {
  writeTextField(path, "notes", 4096, count / 26 * 10 + 100, QStringLiteral("校正済み。").repeated(count / 5));
}

const std::vector<Case> kCases = {
    {"links-700", "one page with 700 link annotations naming it in /P",
     one("links.pdf", [](const QString& p) { writeAnnotatedPage(p, 700, "/Link"); })},
    {"squares-3000", "one page with 3,000 squares naming it in /P",
     one("squares.pdf", [](const QString& p) { writeAnnotatedPage(p, 3000, "/Square"); })},
    {"field-ring-1349", "13 pages whose text field and its widgets tie 1,349 objects by /Parent and /Kids",
     one("fields.pdf", [](const QString& p) { writeFieldRing(p, 1349, 13); })},
    {"empty-node-twice", "3 pages and an empty page-tree node listed twice",
     one("emptynode.pdf", writeRepeatedEmptyNode)},
    {"page-300000-times", "one page object listed 300,000 times in /Kids (1.8 MB)",
     one("repeated300000.pdf", [](const QString& p) { writeRepeatedPage(p, 300000); })},
    {"page-1000000-times", "one page object listed 1,000,000 times in /Kids (6 MB)",
     one("repeated1000000.pdf", [](const QString& p) { writeRepeatedPage(p, 1000000); })},
    {"forms-30000", "forms inside forms 30,000 deep",
     one("forms.pdf", [](const QString& p) { writeNestedForms(p, 30000); })},
    {"actions-30000", "a link whose actions chain 30,000 deep by /Next",
     one("actions.pdf", [](const QString& p) { writeActionChain(p, 30000); })},
    {"content-1gib", "a page whose second content stream inflates to 1 GiB of spaces (about 1 MB in the file)",
     one("content-1gib.pdf", [](const QString& p) { writeLongContentStream(p, qint64(1) << 30); })},
    {"content-4gib", "a page whose second content stream inflates to 4 GiB of spaces (about 4 MB), past the budget",
     one("content-4gib.pdf", [](const QString& p) { writeLongContentStream(p, qint64(4) << 30); })},
    {"shared-content-30", "30 pages sharing a content stream that inflates to 4 GiB of spaces (4 MB), past the budget",
     one("shared-content-30.pdf", [](const QString& p) { writeSharedLongContent(p, 30, qint64(4) << 30); })},
    {"annotations-30000", "a page with 30,000 printable squares, half of them without an appearance",
     one("annotations-30000.pdf", [](const QString& p) { writeManyAnnotations(p, 30000); })},
    {"annotations-50000", "a page with 50,000 printable squares, the budget of annotations on a page",
     one("annotations-50000.pdf", [](const QString& p) { writeManyAnnotations(p, 50000); })},
    {"annotations-100000", "a page with 100,000 printable squares, past the budget of annotations on a page",
     one("annotations-100000.pdf", [](const QString& p) { writeManyAnnotations(p, 100000); })},
    {"annotations-1000000", "a page with 1,000,000 printable squares (a file of some 126 MB), refused when added",
     one("annotations-1000000.pdf", [](const QString& p) { writeManyAnnotations(p, 1000000); })},
    {"annotations-2000000", "a page with 2,000,000 printable squares, refused when added",
     one("annotations-2000000.pdf", [](const QString& p) { writeManyAnnotations(p, 2000000); })},
    {"freetext-japanese-10000",
     "a page with 10,000 free texts in Japanese without an appearance (some 20,000 kanji set in an embedded subset)",
     one("freetext-japanese-10000.pdf", [](const QString& p) { writeManyJapaneseFreeTexts(p, 10000); })},
    {"squiggle-at-budget",
     "a squiggly underline of the most quadrilaterals a page may draw (248 of 1,000 strokes each)",
     mark("squiggle-budget.pdf", DrawnMark::Squiggle, kSquiggleQuadsAtBudget), true},
    {"ink-at-budget", "ink of the most points a page may draw (249,999 in one path)",
     mark("ink-budget.pdf", DrawnMark::Ink, kInkPointsAtBudget), true},
    {"polygon-at-budget", "a polygon of the most vertices a page may draw (250,000)",
     mark("polygon-budget.pdf", DrawnMark::Polygon, kPolygonVerticesAtBudget), true},
    {"squiggle-pages-at-budget",
     "pages each with a squiggly underline of its own at the budget of a page, as many as a file's budget takes (4)",
     mark("squiggle-pages.pdf", DrawnMark::Squiggle, kSquiggleQuadsAtBudget, kPagesAtFileBudget, MarkArrays::OwnEach),
     true},
    {"ink-pages-at-budget",
     "pages each with ink of its own at the budget of a page, as many as a file's budget takes (4 of 249,999 points)",
     mark("ink-pages.pdf", DrawnMark::Ink, kInkPointsAtBudget, kPagesAtFileBudget, MarkArrays::OwnEach), true},
    {"squiggle-files-at-budget",
     "10 files of pages each with a squiggly underline at the budget of a page, each file at the budget of a file",
     [](const QString& folder) {
       QStringList files;
       for (int i = 1; i <= 10; ++i) {
         const QString path = QDir(folder).filePath(QStringLiteral("squiggles%1.pdf").arg(i));
         if (!QFileInfo::exists(path)) {
           writeLargeMark(path, DrawnMark::Squiggle, kSquiggleQuadsAtBudget, kPagesAtFileBudget,
                          MarkPrinting::DrawnByTheExport, MarkArrays::OwnEach);
         }
         files << path;
       }
       return files;
     },
     true},
    {"squiggle-10000-quads", "a squiggly underline of 10,000 quadrilaterals (10 million strokes), refused when added",
     mark("squiggle-10000.pdf", DrawnMark::Squiggle, 10000)},
    {"ink-2000000", "ink of 2,000,000 points, refused when added",
     mark("ink-2000000.pdf", DrawnMark::Ink, 2000000)},
    {"fields-1000",
     "a page with 1,000 text and choice fields without appearances (multi-line Latin and Japanese notes, Hebrew and "
     "Arabic values, list boxes)",
     one("fields-1000.pdf", [](const QString& p) { writeManyFields(p, 1000); })},
    {"field-japanese-4m", "a page with one multi-line field of 4,000,000 Japanese characters (16 MB)",
     one("field-japanese-4m.pdf", [](const QString& p) { writeLongJapaneseField(p, 4000000); })},
    {"numbered-10000", "10,000 numbered pages", numbered(10000)},
    {"numbered-50000", "50,000 numbered pages", numbered(50000)},
    {"numbered-131072", "131,072 numbered pages, the most one file may have (readingbudget.h)", numbered(131072)},
    {"numbered-2x50000", "2 copies of a file of 50,000 numbered pages, one read again by the run",
     numberedCopies(2, 50000)},
    {"numbered-20x5000", "20 copies of a file of 5,000 numbered pages, 12 read again by the run",
     numberedCopies(20, 5000)},
    {"photos-5x200", "five image-heavy sources of 200 MB each", imageSources(5, 200)},
};

// What the process holds now, from /proc/self/status: its address space
// (VmSize), its peak (VmPeak), its data segment (VmData, what RLIMIT_DATA
// counts), its resident memory (VmRSS) and that one's peak (VmHWM).
struct Held {
  qint64 addressSpace = 0, addressSpacePeak = 0, data = 0, resident = 0, residentPeak = 0;
};

Held heldNow() {
  QFile file(QStringLiteral("/proc/self/status"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  const auto field = [&text](const char* name) { return plakato::procFieldBytes(text, name).value_or(0); };
  return Held{field("VmSize"), field("VmPeak"), field("VmData"), field("VmRSS"), field("VmHWM")};
}

// The most the run takes beyond what the process held when it was asked
// for, as the memory check before a run counts it (common/memorylimits.h):
// address space, data and resident memory. Sampled every few milliseconds,
// and from the peaks the system keeps (the resident one reset when the run
// starts, the address space's when the run goes past it).
class RunMemory {
 public:
  RunMemory() : before_(heldNow()), most_(before_) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    sampler_ = std::thread([this] {
      while (!stop_) {
        take(heldNow());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~RunMemory() { finish(); }

  void finish() {
    if (!sampler_.joinable()) return;
    stop_ = true;
    sampler_.join();
    const Held after = heldNow();
    take(after);
    if (after.addressSpacePeak > before_.addressSpacePeak) {
      most_.addressSpace = std::max(most_.addressSpace, after.addressSpacePeak);
    }
    most_.resident = std::max(most_.resident, after.residentPeak);
  }

  // One line each: "address space  1234 MB held,  +2345 MB at most in the
  // run (24.0 KB a page)".
  void print(int pages) const {
    const auto line = [pages](const char* what, qint64 held, qint64 most) {
      const double grown = double(std::max<qint64>(0, most - held));
      std::fprintf(stderr, "  %-13s %7.0f MB held, %+7.0f MB at most in the run (%.1f KB a page)\n", what,
                   double(held) / 1048576.0, grown / 1048576.0, pages > 0 ? grown / 1024.0 / pages : 0.0);
    };
    std::fprintf(stderr, "run of %d pages, beyond what the process held when it was asked for:\n", pages);
    line("address space", before_.addressSpace, most_.addressSpace);
    line("data", before_.data, most_.data);
    line("resident", before_.resident, most_.resident);
  }

 private:
  void take(const Held& now) {
    std::lock_guard<std::mutex> lock(mutex_);
    most_.addressSpace = std::max(most_.addressSpace, now.addressSpace);
    most_.data = std::max(most_.data, now.data);
    most_.resident = std::max(most_.resident, now.resident);
  }

  Held before_;
  Held most_;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

const Case* findCase(const QString& name) {
  for (const Case& c : kCases) {
    if (name == QLatin1String(c.name)) return &c;
  }
  return nullptr;
}

// Adds the files to a file list as the program adds documents, then imposes
// what it lists as single pages on A4 with 3 mm of bleed and exports it.
int run(const QStringList& files, const QString& folder) {
  QElapsedTimer timer;
  timer.start();
  // One owner of the opened sources for the list and the stand-in, as in
  // the program: the run takes over what the adding read.
  plakato::OpenedSources sources;
  plakato::FileListModel list;
  plakato::StandardPageCounter counter(nullptr, &sources);
  for (const QString& file : files) plakato::addDocumentToList(list, file, counter);
  list.renumber();
  const qint64 added = timer.elapsed();
  std::fprintf(stderr, "listed %d rows in %lld ms\n", list.count(), added);
  if (list.count() == 0) return 0;

  plakato::Job job;
  job.settings.pageWidthMm = QStringLiteral("210");
  job.settings.pageHeightMm = QStringLiteral("297");
  job.settings.bleed = plakato::Bleed::On;
  job.settings.bleedMm = QStringLiteral("3");
  job.settings.pasteKind = plakato::PasteKind::SinglePage;
  job.rows = list.rows();
  plakato::standin::Application application(sources);
  const std::unique_ptr<plakato::standin::PdfExporter> exporter = plakato::standin::makePdfExporter();
  plakato::LayoutSession session;
  session.setRunner(std::make_unique<plakato::standin::StandInRunner>(application, *exporter));
  if (!session.findApplication()) {
    std::fprintf(stderr, "the stand-in does not answer\n");
    return 1;
  }
  plakato::LayoutApplication layout(session);
  plakato::bench::NoProgress progress;
  // What the run takes from here, as the check before a run weighs it.
  RunMemory runMemory;
  if (!plakato::impose(job, layout, progress).imposed) {
    std::fprintf(stderr, "the imposition failed\n");
    return 1;
  }
  const qint64 imposed = timer.elapsed();
  plakato::OutputSettings settings;
  settings.presetName = QStringLiteral("[プレス品質]");
  settings.pdfFolder = folder;
  settings.askPdfFolder = QStringLiteral("0");
  const bool exported = layout.exportPdf(QStringLiteral("out"), settings);
  runMemory.finish();
  std::fprintf(stderr, "imposed in %lld ms, %s in %lld ms%s%s\n", imposed - added,
               exported ? "exported" : "export FAILED", timer.elapsed() - imposed,
               exported ? "" : ": ", exported ? "" : qPrintable(layout.lastFailureReason()));
  runMemory.print(list.count());
  // A page past what it may cost is left out, the rest exported.
  const QString leftOut = plakato::leftOutPagesText(layout.takeLeftOutPages());
  if (!leftOut.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(leftOut));
  return exported ? 0 : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: pdfcost_bench --list\n"
               "       pdfcost_bench [--make | --files] CASE FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = application.arguments().mid(1);
  if (args.size() == 1 && args[0] == QLatin1String("--list")) {
    for (const Case& c : kCases) std::printf("%s\t%s\t%s\n", c.name, c.what, c.againstCopy ? "copy" : "");
    return 0;
  }
  QString step;
  if (!args.isEmpty() && args[0].startsWith(QLatin1String("--"))) step = args.takeFirst();
  if (args.size() != 2) return usage();
  const Case* chosen = findCase(args[0]);
  if (!chosen) return usage();
  const QString folder = QDir(args[1]).absolutePath();
  QDir().mkpath(folder);
  const QStringList files = chosen->write(folder);
  if (step == QLatin1String("--make")) return 0;
  if (step == QLatin1String("--files")) {
    for (const QString& file : files) std::printf("%s\n", qPrintable(file));
    return 0;
  }
  if (!step.isEmpty()) return usage();
  // The program ends with this run, as an unattended run that quits does.
  plakato::setProgramEndsWithRun(true);
  return run(files, folder);
}
