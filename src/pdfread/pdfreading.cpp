#include "pdfread/pdfreading.h"

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "common/regularfile.h"
#include "pdfread/formfields.h"
#include "pdfread/objectnesting.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pagetree.h"
#include "pdfread/pdffileinput.h"
#include "pdfread/plainobjects.h"

namespace plakato {

namespace {

constexpr qint64 kFewestObjectNumbers = qint64(1) << 20;
constexpr qint64 kMostObjectNumbers = qint64(1) << 23;

// The highest object number the file's cross-reference data (table) names:
// its objects, and the /Size of its trailer, which the preview's reader makes
// room for too.
qint64 highestObjectNumber(QPDF& pdf, const std::map<QPDFObjGen, QPDFXRefEntry>& table) {
  qint64 highest = 0;
  if (!table.empty()) highest = table.rbegin()->first.getObj();
  QPDFObjectHandle size = pdf.getTrailer().getKey("/Size");
  if (size.isInteger()) highest = std::max<qint64>(highest, size.getIntValue() - 1);
  return highest;
}

// The page objects of the files whose page trees were walked last, each
// kept for one version of its file (size and times): the preview finds the
// page it draws among them without walking the tree again. The file list's
// pages are counted on a worker thread while the preview reads here on the
// main thread: one lock guards the files.
class PageObjects {
 public:
  static PageObjects& instance() {
    static PageObjects objects;
    return objects;
  }

  // The pages of the file at path as it was at version, read before the
  // file was opened.
  void remember(const QString& path, const FileVersion& version, std::vector<QPDFObjGen> pages) {
    const std::lock_guard lock(mutex_);
    // (not std::erase_if: this file is compiled as C++17 with clang 14, cmake/qpdfheaders.cmake)
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const File& file) { return file.path == path; }),
                 files_.end());
    if (files_.size() >= kFiles) files_.erase(files_.begin());
    files_.push_back(File{path, version, std::move(pages)});
  }

  // The object of page pageNumber (1-based) of the file at path as it is at
  // version; nothing when that version is not known, the page is beyond its
  // last or has no object number.
  std::optional<QPDFObjGen> page(const QString& path, const FileVersion& version, int pageNumber) const {
    const std::lock_guard lock(mutex_);
    for (const File& file : files_) {
      if (file.path != path) continue;
      if (!(file.version == version)) return std::nullopt;
      if (pageNumber < 1 || size_t(pageNumber) > file.pages.size()) return std::nullopt;
      const QPDFObjGen id = file.pages[size_t(pageNumber - 1)];
      if (!id.isIndirect()) return std::nullopt;
      return id;
    }
    return std::nullopt;
  }

 private:
  static constexpr size_t kFiles = 16;
  struct File {
    QString path;
    FileVersion version;  // of the file whose tree was walked
    std::vector<QPDFObjGen> pages;
  };

  mutable std::mutex mutex_;
  std::vector<File> files_;
};

// The opened files that a FreedAfterReading on this thread frees when it
// ends; null when none lives on this thread.
thread_local std::vector<OpenedPdf>* freedLater = nullptr;

// The files readPdfPages found readable, each opened file kept with its
// reading for the version of the file it read (pdfreading.h). The adding
// thread keeps them, the main thread's placing takes them, and a file whose
// plain tree alone was read is read whole on a thread of its own in between
// (readKeptPdfWhole): one lock guards the files, and a file is used by one
// thread at a time, the one that holds it; a placing that asks for a file
// being read whole waits for it. The store lives as long as the program and
// is never taken apart on the way out.
class ReadFiles {
 public:
  static ReadFiles& instance() {
    static auto* const files = new ReadFiles();
    return *files;
  }

  // The reading of path kept for version, if any.
  std::optional<PdfReading> reading(const QString& path, const FileVersion& version) const {
    const std::lock_guard lock(mutex_);
    for (const File& file : files_) {
      if (file.path == path && file.version == version) return file.reading;
    }
    return std::nullopt;
  }

  // Keeps opened with its reading in place of what was kept for path; what
  // goes to make room goes to *letGo, to be freed where the caller may.
  // whole: whether qpdf read the file whole (its page tree put right and
  // everything measured), rather than its plain tree alone (readPlain).
  void keep(const QString& path, OpenedPdf opened, const PdfReading& reading, bool whole,
            std::vector<OpenedPdf>* letGo) {
    const std::lock_guard lock(mutex_);
    dropWhere([&](const File& file) { return file.path == path; }, letGo);
    const FileVersion version = opened.version;
    files_.push_back(File{path, version, std::move(opened), reading, whole});
    int pages = 0;
    for (const File& file : files_) pages += file.reading.pages;
    while (files_.size() > kFiles || (pages > kMostPagesKept && !files_.empty())) {
      pages -= files_.front().reading.pages;
      letGo->push_back(std::move(files_.front().opened));
      files_.erase(files_.begin());
    }
    taken_.notify_all();  // a file let go is waited for no more
  }

  // The file kept for path at version, taken out with its reading, when
  // the file is still that version; nothing otherwise (what was kept for
  // another version stays until a newer reading lets it go). A file being
  // read whole is waited for.
  struct Taken {
    OpenedPdf opened;
    PdfReading reading;
    bool whole;
  };
  std::optional<Taken> take(const QString& path, const FileVersion& version) {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto it = std::find_if(files_.begin(), files_.end(),
                                   [&](const File& file) { return file.path == path && file.version == version; });
      if (it == files_.end()) return std::nullopt;
      if (it->readingWhole) {
        taken_.wait(lock);
        continue;
      }
      if (it->opened.changed()) return std::nullopt;
      Taken taken{std::move(it->opened), it->reading, it->whole};
      files_.erase(it);
      return taken;
    }
  }

  // The file kept for path whose plain tree alone was read, taken out to be
  // read whole; it stays listed, as being read whole, until it is given back.
  std::optional<Taken> takeToReadWhole(const QString& path) {
    const std::lock_guard lock(mutex_);
    for (File& file : files_) {
      if (file.path != path || file.whole || file.readingWhole) continue;
      file.readingWhole = true;
      return Taken{std::move(file.opened), file.reading, false};
    }
    return std::nullopt;
  }

  // The file taken by takeToReadWhole, read whole: kept again with that
  // reading when it is readable, let go (to *letGo) when it is not or when
  // it was let go meanwhile.
  void giveBack(const QString& path, OpenedPdf opened, const PdfReading& reading, std::vector<OpenedPdf>* letGo) {
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(files_.begin(), files_.end(), [&](const File& file) {
      return file.path == path && file.readingWhole && file.version == opened.version;
    });
    if (it != files_.end() && reading.readable() && !opened.changed()) {
      it->opened = std::move(opened);
      it->reading = reading;
      it->whole = true;
      it->readingWhole = false;
    } else {
      if (it != files_.end()) files_.erase(it);
      letGo->push_back(std::move(opened));
    }
    taken_.notify_all();
  }

 private:
  static constexpr size_t kFiles = 8;
  struct File {
    QString path;
    FileVersion version;
    OpenedPdf opened;  // none while it is being read whole
    PdfReading reading;
    bool whole = true;
    bool readingWhole = false;
  };
  template <typename Test>
  void dropWhere(Test test, std::vector<OpenedPdf>* letGo) {
    for (auto it = files_.begin(); it != files_.end();) {
      if (test(*it)) {
        letGo->push_back(std::move(it->opened));
        it = files_.erase(it);
      } else {
        ++it;
      }
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable taken_;  // a file read whole is given back, or let go
  std::vector<File> files_;
};

// Where forms inside forms (and whatever else the pages' resources nest)
// go deeper than the export's copy can follow: a reason naming the first
// such page, empty when there is none. The resources many pages share are
// measured once; the pages' other parts (content streams, annotations) are
// measured where they are followed, by the export and before a page is drawn.
QString resourceNestingProblem(const std::vector<QPDFObjectHandle>& pages, ObjectNesting& nesting) {
  for (size_t index = 0; index < pages.size(); ++index) {
    QPDFObjectHandle page = pages[index];
    if (!page.isDictionary()) continue;
    for (QPDFObjectHandle part : {QPDFPageObjectHelper(page).getAttribute("/Resources", false), page.getKey("/Group")}) {
      const QString deep = nesting.problemUnder(part);
      if (!deep.isEmpty()) return QStringLiteral("%1 ページ目：%2").arg(index + 1).arg(deep);
    }
  }
  return QString();
}

// The preview reader's pages as it reaches them: its walk of the page tree
// stops for good where it cannot go on, so the pages it gives are the first
// ones, and a search finds how many there are.
int previewPages(const Poppler::Document& document) {
  int reached = 0;
  int unreached = std::max(0, document.numPages()) + 1;
  while (unreached - reached > 1) {
    const int middle = reached + (unreached - reached) / 2;
    if (document.page(middle - 1)) {
      reached = middle;
    } else {
      unreached = middle;
    }
  }
  return reached;
}

}  // namespace

qint64 highestObjectNumberAllowed(qint64 fileBytes) {
  return std::clamp(fileBytes, kFewestObjectNumbers, kMostObjectNumbers);
}

QString qpdfProblem(const std::exception& problem) {
  const auto* exc = dynamic_cast<const QPDFExc*>(&problem);
  if (!exc) return QString::fromStdString(problem.what());
  QString text = QString::fromStdString(exc->getMessageDetail());
  QStringList where;
  if (!exc->getObject().empty()) where << QString::fromStdString(exc->getObject());
  if (exc->getFilePosition() > 0) where << QStringLiteral("at byte %1").arg(exc->getFilePosition());
  if (!where.isEmpty()) text += QStringLiteral(" (%1)").arg(where.join(QStringLiteral(", ")));
  return text;
}

namespace {

// A file qpdf cannot open, refused with the reason it gives.
PdfReading refusedOpening(const std::exception& problem) {
  PdfReading reading;
  const auto* exc = dynamic_cast<const QPDFExc*>(&problem);
  if (exc && exc->getErrorCode() == qpdf_e_password) {
    reading.wantsPassword = true;
    reading.refusal = QStringLiteral("パスワードで保護されているため読めません（%1）").arg(qpdfProblem(problem));
  } else if (exc && exc->getErrorCode() == qpdf_e_unsupported) {
    // An encryption (or another feature) the export's reader does not know.
    reading.refusal = QStringLiteral("対応していない形式のため読めません（%1）").arg(qpdfProblem(problem));
  } else {
    reading.refusal = QStringLiteral("ファイルが壊れているため読めません（%1）").arg(qpdfProblem(problem));
  }
  return reading;
}

// Why the file's object numbers are refused (its cross-reference data:
// table); empty when they are not.
QString objectNumberProblem(const OpenedPdf& opened, const std::map<QPDFObjGen, QPDFXRefEntry>& table) {
  const qint64 highest = highestObjectNumber(*opened.pdf, table);
  const qint64 allowed = highestObjectNumberAllowed(opened.version.size);
  if (highest <= allowed) return QString();
  return QStringLiteral("オブジェクト番号 %1 が大きすぎます（この大きさのファイルでは %2 までです）")
      .arg(highest)
      .arg(allowed);
}

std::optional<PdfReading> readPlainTree(OpenedPdf& opened, std::map<QPDFObjGen, QPDFXRefEntry> table,
                                        std::vector<QPDFObjGen>* listed);

// The file list's reading of a file whose page tree is written the plain way
// (walkPlainPageTree, pagetree.h): the same reading as readOpened's, the
// same refusals for the same reasons, without qpdf making objects of its
// pages. The tree is not put right: the stand-in placing the file reads it
// whole first (readPdfPagesToPlace). Nothing when the tree is not plain, or
// anything on the way is not as plain as the reading expects. Nor when qpdf
// warned, when it opened the file or while it looked at the objects the
// reading asked it for, or its table of objects changed meanwhile:
// *disturbed then says so. A damaged file can make qpdf rebuild its table of
// objects, after which it reads some objects from elsewhere, and qpdf adds
// to its table the numbers an object stream names (raising the highest
// number the table holds); what qpdf reads then depends on what it read
// before, and only the whole reading's order, from the file opened afresh,
// gives the whole reading.
std::optional<PdfReading> readPlain(OpenedPdf& opened, std::vector<QPDFObjGen>* listed, bool* disturbed) {
  QPDF& pdf = *opened.pdf;
  *disturbed = false;
  if (pdf.numWarnings() > 0) return std::nullopt;
  std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
  const size_t entries = table.size();
  std::optional<PdfReading> reading = readPlainTree(opened, std::move(table), listed);
  *disturbed = pdf.numWarnings() > 0 || pdf.getXRefTable().size() != entries;
  if (!reading || *disturbed) {
    // (what it listed before it gave up is the whole reading's to list)
    listed->clear();
    return std::nullopt;
  }
  return reading;
}

std::optional<PdfReading> readPlainTree(OpenedPdf& opened, std::map<QPDFObjGen, QPDFXRefEntry> table,
                                        std::vector<QPDFObjGen>* listed) {
  PdfReading reading;
  QPDF& pdf = *opened.pdf;
  try {
    reading.refusal = objectNumberProblem(opened, table);
    if (!reading.readable()) return reading;
    PlainObjects objects(pdf, opened.input, std::move(table));
    const std::optional<PlainPageTree> tree = walkPlainPageTree(
        pdf, objects, [&](const std::string& text) { return PlainObjects::value(pdf, text).isNull(); });
    if (!tree || (tree->problem.isEmpty() && tree->leaves == 0)) return std::nullopt;
    if (!tree->problem.isEmpty()) {
      reading.refusal = tree->problem;
      return reading;
    }
    reading.pages = tree->leaves;
    *listed = tree->pages;
    std::vector<QPDFObjectHandle> annotations;
    for (const PlainPageTree::Parts& parts : tree->parts) {
      if (parts.annotations >= 0) annotations.push_back(PlainObjects::value(pdf, tree->texts[size_t(parts.annotations)]));
    }
    // A form whose fields lead into the page tree walks it as the whole
    // reading has put it right: left to that reading.
    bool pageTreeRead = false;
    reading.refusal = formFieldProblem(pdf, annotations, &pageTreeRead);
    if (pageTreeRead) return std::nullopt;
    if (!reading.readable()) return reading;
    // The pages' resources and groups as resourceNestingProblem measures
    // them, each value written alike measured once.
    std::vector<std::optional<QString>> measured(tree->texts.size());
    const auto problemOf = [&](int text) {
      if (text < 0) return QString();
      std::optional<QString>& problem = measured[size_t(text)];
      if (!problem) problem = opened.nesting->problemUnder(PlainObjects::value(pdf, tree->texts[size_t(text)]));
      return *problem;
    };
    for (size_t index = 0; index < tree->parts.size() && reading.readable(); ++index) {
      for (int part : {tree->parts[index].resources, tree->parts[index].group}) {
        const QString deep = problemOf(part);
        if (!deep.isEmpty()) {
          reading.refusal = QStringLiteral("%1 ページ目：%2").arg(index + 1).arg(deep);
          break;
        }
      }
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (opened.changed()) reading.refusal = QStringLiteral("読んでいる間にファイルが変わりました");
  return reading;
}

std::atomic<qint64> filesReadWhole{0};

// The reading of a file that qpdf has opened: its page tree put right, its
// pages, as the file lists them, go to *listed once they are found.
PdfReading readOpened(OpenedPdf& opened, std::vector<QPDFObjGen>* listed) {
  filesReadWhole.fetch_add(1, std::memory_order_relaxed);
  PdfReading reading;
  QPDF& pdf = *opened.pdf;
  try {
    reading.refusal = objectNumberProblem(opened, pdf.getXRefTable());
    if (!reading.readable()) return reading;
    PageTreeWalk tree = walkPageTree(pdf);
    if (!tree.walkable()) {
      reading.refusal = tree.problem;
      return reading;
    }
    if (tree.leaves == 0) {
      reading.refusal = QStringLiteral("ページがありません");
      return reading;
    }
    reading.pages = tree.leaves;
    reading.firstDoubtfulPage = tree.firstDoubtfulLeaf;
    listed->reserve(tree.pages.size());
    for (const QPDFObjectHandle& page : tree.pages) listed->push_back(page.getObjGen());
    putPageTreeRight(pdf, tree);
    std::vector<QPDFObjectHandle> annotations;
    for (QPDFObjectHandle page : tree.pages) {
      if (page.isDictionary()) annotations.push_back(page.getKey("/Annots"));
    }
    const QString fields = formFieldProblem(pdf, annotations);
    if (!fields.isEmpty()) {
      reading.refusal = fields;
      return reading;
    }
    reading.refusal = resourceNestingProblem(tree.pages, *opened.nesting);
  } catch (const std::exception& e) {
    reading.refusal = QStringLiteral("ファイルが壊れているため読めません（%1）").arg(qpdfProblem(e));
  }
  if (opened.changed()) reading.refusal = QStringLiteral("読んでいる間にファイルが変わりました");
  return reading;
}

// The opened file at path read whole (readOpened), its pages remembered for
// the preview.
PdfReading readWhole(const QString& path, OpenedPdf& opened) {
  std::vector<QPDFObjGen> listed;
  const PdfReading reading = readOpened(opened, &listed);
  if (!listed.empty() && !opened.changed()) PageObjects::instance().remember(path, opened.version, std::move(listed));
  return reading;
}

// The file at path opened into *opened; the refusal when it cannot be.
std::optional<PdfReading> opening(const QString& path, OpenedPdf* opened) {
  try {
    *opened = openPdf(path);
  } catch (const PdfOpenError& e) {
    PdfReading reading;
    reading.refusal = QString::fromStdString(e.what());
    return reading;
  } catch (const std::exception& e) {
    return refusedOpening(e);
  }
  return std::nullopt;
}

// The file at path opened and read, its pages remembered for the preview;
// the opened file goes to *kept when it is readable and kept is not null,
// else to the files read (ReadFiles) when it is readable.
PdfReading openAndRead(const QString& path, std::optional<OpenedPdf>* kept) {
  OpenedPdf opened;
  if (std::optional<PdfReading> refused = opening(path, &opened)) return *refused;
  std::vector<QPDFObjGen> listed;
  // The file list's reading takes a plain tree without qpdf's objects; the
  // placing reads the file whole.
  std::optional<PdfReading> plain;
  if (!kept) {
    bool disturbed = false;
    plain = readPlain(opened, &listed, &disturbed);
    if (disturbed) {
      // The whole reading starts from the file opened afresh, as it would
      // have without the attempt.
      FreedAfterReading::free(std::move(opened));
      if (std::optional<PdfReading> refused = opening(path, &opened)) return *refused;
    }
  }
  const bool whole = !plain;
  const PdfReading reading = plain ? *plain : readOpened(opened, &listed);
  if (!listed.empty() && !opened.changed()) PageObjects::instance().remember(path, opened.version, std::move(listed));
  if (reading.readable() && kept) {
    *kept = std::move(opened);
  } else if (reading.readable() && !opened.changed()) {
    std::vector<OpenedPdf> letGo;
    ReadFiles::instance().keep(path, std::move(opened), reading, whole, &letGo);
    for (OpenedPdf& file : letGo) FreedAfterReading::free(std::move(file));
  } else {
    FreedAfterReading::free(std::move(opened));
  }
  return reading;
}

}  // namespace

struct FreedAfterReading::Held {
  std::vector<OpenedPdf> files;
  std::vector<OpenedPdf>* outer = nullptr;
};

FreedAfterReading::FreedAfterReading() : held_(std::make_unique<Held>()) {
  held_->outer = freedLater;
  freedLater = &held_->files;
}

FreedAfterReading::~FreedAfterReading() {
  freedLater = held_->outer;
  // held_ goes here, and the files with it.
}

void FreedAfterReading::free(OpenedPdf opened) {
  if (freedLater) freedLater->push_back(std::move(opened));
  // else opened goes here
}

PdfReading readPdfPages(const QString& path) {
  // A version read before reads as it did.
  if (const std::optional<FileVersion> version = regularFileVersion(path)) {
    if (std::optional<PdfReading> known = ReadFiles::instance().reading(path, *version)) return *known;
  }
  return openAndRead(path, nullptr);
}

PdfReading readPdfPagesToPlace(const QString& path, const FileVersion& version, std::optional<OpenedPdf>* opened) {
  if (auto read = ReadFiles::instance().take(path, version)) {
    if (read->whole) {
      *opened = std::move(read->opened);
      return read->reading;
    }
    // Its plain tree alone was read: the file, opened once, is read whole
    // now, and this reading stands.
    const PdfReading reading = readWhole(path, read->opened);
    if (reading.readable()) {
      *opened = std::move(read->opened);
    } else {
      FreedAfterReading::free(std::move(read->opened));
    }
    return reading;
  }
  std::optional<OpenedPdf> kept;
  const PdfReading reading = openAndRead(path, &kept);
  // Kept only when it read the version the caller knows the file by.
  if (kept && kept->version == version) *opened = std::move(kept);
  return reading;
}

qint64 pdfFilesReadWhole() { return filesReadWhole.load(std::memory_order_relaxed); }

void readKeptPdfWhole(const QString& path) {
  std::optional<ReadFiles::Taken> taken = ReadFiles::instance().takeToReadWhole(path);
  if (!taken) return;
  const PdfReading reading = readWhole(path, taken->opened);
  std::vector<OpenedPdf> letGo;
  ReadFiles::instance().giveBack(path, std::move(taken->opened), reading, &letGo);
  for (OpenedPdf& file : letGo) FreedAfterReading::free(std::move(file));
}

QString pageNestingProblem(const QString& path, int pageNumber) {
  if (pageNumber < 1) return QString();
  try {
    OpenedPdf opened = openPdf(path);
    QPDF& pdf = *opened.pdf;
    QPDFObjectHandle page;
    if (const std::optional<QPDFObjGen> known = PageObjects::instance().page(path, opened.version, pageNumber)) {
      page = pdf.getObject(*known);
    } else {
      const PageTreeWalk tree = walkPageTree(pdf);
      if (!tree.walkable()) return tree.problem;
      std::vector<QPDFObjGen> listed;
      for (const QPDFObjectHandle& leaf : tree.pages) listed.push_back(leaf.getObjGen());
      PageObjects::instance().remember(path, opened.version, listed);
      if (tree.leaves < pageNumber) return QString();
      page = tree.pages[size_t(pageNumber - 1)];
    }
    return opened.nesting->problemUnder(page);
  } catch (const std::exception&) {
    return QString();
  }
}

PdfReading agreeWithPreview(PdfReading reading, const Poppler::Document& document) {
  if (!reading.readable() || reading.firstDoubtfulPage == 0) return reading;
  if (previewPages(document) >= reading.pages) return reading;
  reading.refusal = QStringLiteral(
                        "%1 ページ目のページオブジェクトが壊れていて、プレビューと書き出しでページの番号がずれます")
                        .arg(reading.firstDoubtfulPage);
  return reading;
}

}  // namespace plakato
