#include "pdfread/pdfreading.h"

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/memoryfailure.h"
#include "common/numbers.h"
#include "common/regularfile.h"
#include "common/termination.h"
#include "pdfread/annotationappearance.h"
#include "pdfread/formfields.h"
#include "pdfread/objectnesting.h"
#include "pdfread/objectstreams.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pagerefusals.h"
#include "pdfread/pdffileinput.h"
#include "pdfread/pagetree.h"
#include "pdfread/readingbudget.h"
#include "pdfread/openedsources.h"
#include "pdfread/writtenstreams.h"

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
      if (!deep.isEmpty()) return QStringLiteral("%1 ページ目：%2").arg(groupedNumber(qint64(index) + 1), deep);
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

QString objectNumberTooHighReason(qint64 highest, qint64 allowed) {
  return QStringLiteral("オブジェクト番号 %1 が大きすぎます（この大きさのファイルでは %2 までです）")
      .arg(groupedNumber(highest), groupedNumber(allowed));
}

std::vector<QPDFObjectHandle> catalogPartsCopied(QPDF& pdf, bool formResources) {
  QPDFObjectHandle root = pdf.getRoot();
  std::vector<QPDFObjectHandle> parts{root.getKey("/OutputIntents"), root.getKey("/OCProperties")};
  if (formResources) {
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (form.isDictionary()) parts.push_back(form.getKey("/DR"));
  }
  return parts;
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
  return objectNumberTooHighReason(highest, allowed);
}

}  // namespace

namespace {

// The annotations of a file's pages as the export would draw them
// (annotationDrawingCost), counted in a reading of the file of their own:
// each annotation is read there, counted and let go at once, and that
// reading is dropped once the pages are counted. Neither the counting nor
// the reading kept for the run holds what an annotation's arrays parse to
// (an ink path of 250,000 points is some 100 MB of qpdf's objects; 60
// pages of them, kept, came to gigabytes). The reading kept reads the
// form's fields and widgets, for the form's measure (formfields.h): what
// that walk of the form has read there is counted there, not read a second
// time (read twice, a page of 1,000 fields cost its export a tenth more).
class AnnotationCount {
 public:
  AnnotationCount(OpenedPdf& opened, FormFieldWalk& fields) : opened_(opened), form_(fields) {
    QPDFObjectHandle form = opened.pdf->getRoot().getKey("/AcroForm");
    QPDFObjectHandle renew = form.isDictionary() ? form.getKey("/NeedAppearances") : QPDFObjectHandle();
    renewed_ = renew.isBool() && renew.getBoolValue();
  }

  // What the annotations page lists would draw, each listing counted (page
  // and its annotations: of the reading's file). The widgets among them go
  // to *widgets, as the page lists them.
  PageDrawingCost count(QPDFObjectHandle page, std::vector<QPDFObjectHandle>* widgets) {
    PageDrawingCost cost;
    QPDFObjectHandle annotations = page.getKey("/Annots");
    if (!annotations.isArray()) return cost;
    const int listed = annotations.getArrayNItems();
    for (int index = 0; index < listed; ++index) {
      stopIfTerminationRequested();
      QPDFObjectHandle annotation = annotations.getArrayItem(index);
      Counted counted;
      if (annotation.isIndirect()) {
        // (isIndirect() and getObjGen() read nothing of the object)
        const QPDFObjGen object = annotation.getObjGen();
        const auto found = counted_.find(object);
        if (found != counted_.end()) {
          counted = found->second;
        } else if (form_.formProblem().isEmpty() && form_.read(object)) {
          counted = countOf(annotation);  // read by the form's walk already
          counted_.emplace(object, counted);
        } else {
          QPDFObjectHandle read = counting().getObject(object);
          counted = countOf(read);
          measureAppearance(*countingStreams_, read);
          counting().replaceObject(object, QPDFObjectHandle::newNull());
          counted_.emplace(object, counted);
        }
      } else {
        // Written into the page or its list: read with them already.
        counted = countOf(annotation);
        measureAppearance(keptStreams_, annotation);
      }
      cost.annotations += counted.cost.annotations;
      cost.textBytes += counted.cost.textBytes;
      cost.points += counted.cost.points;
      cost.numbers += counted.cost.numbers;
      cost.printed += counted.cost.printed;
      cost.systemFonts = cost.systemFonts || counted.cost.systemFonts;
      if (counted.widget) widgets->push_back(annotation);
    }
    return cost;
  }

  // Whether the counting's reading met a file changed since the reading was
  // opened.
  bool changed() const { return counting_ && (counting_->changed() || !(counting_->version == opened_.version)); }
  QPDF* countingPdf() const { return counting_ ? counting_->pdf.get() : nullptr; }
  // The largest stream of the printing annotations' appearances counted,
  // which the export flattens into their pages (writtenstreams.h).
  qint64 largestAppearanceStream() const {
    return std::max(keptStreams_.largest(), countingStreams_ ? countingStreams_->largest() : 0);
  }
  // The annotations counted that are objects of their own.
  qint64 annotationObjects() const { return qint64(counted_.size()); }

 private:
  struct Counted {
    PageDrawingCost cost;
    bool widget = false;
  };
  Counted countOf(QPDFObjectHandle annotation) const {
    Counted counted{annotationDrawingCost(annotation, renewed_), false};
    counted.widget = annotation.isDictionary() && annotation.getKey("/Subtype").isNameAndEquals("/Widget");
    return counted;
  }
  QPDF& counting() {
    if (!counting_) {
      counting_ = openPdf(opened_.input->path());
      countingStreams_.emplace(*counting_->pdf);
    }
    return *counting_->pdf;
  }
  static void measureAppearance(WrittenStreams& streams, QPDFObjectHandle annotation) {
    if (annotation.isDictionary() && prints(annotation)) streams.measureUnder(normalAppearance(annotation));
  }

  OpenedPdf& opened_;
  FormFieldWalk& form_;
  bool renewed_ = false;
  std::optional<OpenedPdf> counting_;
  std::map<QPDFObjGen, Counted> counted_;
  WrittenStreams keptStreams_{*opened_.pdf};
  std::optional<WrittenStreams> countingStreams_;
};

// Why the pages cannot be placed, from what their structure shows before
// anything it names is drawn or copied (readingbudget.h): a page read as no
// page, a page whose /Annots lists more annotations than a page may have, a
// page whose annotations without an appearance would draw more points than a
// page may (by the lengths of their arrays), or than the file may with the
// pages before it, a page of several content streams whose declared lengths
// together pass what a page's content may come to. Empty when none. What
// each page draws goes to *drawn (its pages with something to draw), its
// widgets to *widgets (one array of them a page).
QString pageCostProblem(const PageTreeWalk& tree, AnnotationCount& annotations, QList<PageDrawingCost>* drawn,
                        std::vector<QPDFObjectHandle>* widgets) {
  if (!tree.notPages.empty()) {
    const int leaf = tree.notPages.front();
    QPDFObjectHandle read = tree.pages[size_t(leaf - 1)];
    return QStringLiteral("%1 ページ目を読めません：%2").arg(groupedNumber(leaf), brokenPageObjectReason(read));
  }
  qint64 fileDrawn = 0;
  for (size_t index = 0; index < tree.pages.size(); ++index) {
    stopIfTerminationRequested();
    QPDFObjectHandle page = tree.pages[index];
    const QString pageNumber = groupedNumber(qint64(index) + 1);
    const int listed = listedAnnotations(page);
    if (listed > kMostAnnotationsOnAPage) {
      return QStringLiteral("%1 ページ目：%2").arg(pageNumber, tooManyAnnotationsReason(listed));
    }
    if (listed > 0) {
      std::vector<QPDFObjectHandle> pageWidgets;
      PageDrawingCost cost = annotations.count(page, &pageWidgets);
      if (cost.points > kMostDrawnPointsOnAPage) {
        return QStringLiteral("%1 ページ目：%2").arg(pageNumber, tooMuchDrawingReason(cost.points));
      }
      fileDrawn += cost.points;
      if (fileDrawn > kMostDrawnPointsInAFile) {
        return QStringLiteral("%1 ページ目：%2").arg(pageNumber, tooMuchDrawingInTheFileReason(fileDrawn));
      }
      if (cost.annotations > 0 || cost.numbers > 0 || cost.printed > 0) {
        cost.page = int(index) + 1;
        drawn->append(cost);
      }
      if (!pageWidgets.empty()) widgets->push_back(QPDFObjectHandle::newArray(pageWidgets));
    }
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (!contents.isArray() || contents.getArrayNItems() < 2) continue;
    if (contentBytes(page) > kMostDecodedContentBytes) {
      return QStringLiteral("%1 ページ目：%2").arg(pageNumber, contentTooLargeReason());
    }
  }
  return QString();
}

// The content streams the pages name, as objects of their own (none of
// them is read).
qint64 contentStreams(const std::vector<QPDFObjectHandle>& pages) {
  qint64 streams = 0;
  for (size_t index = 0; index < pages.size(); ++index) {
    if (index % 4096 == 0) stopIfTerminationRequested();
    QPDFObjectHandle page = pages[index];
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isIndirect()) {
      ++streams;
    } else if (contents.isArray()) {
      streams += contents.getArrayNItems();
    }
  }
  return streams;
}

// Where what the export copies from the catalog (the output intents, the
// layers, the form's default resources) nests deeper than its copy can
// follow; empty when it does not.
QString catalogNestingProblem(QPDF& pdf, ObjectNesting& nesting) {
  for (QPDFObjectHandle part : catalogPartsCopied(pdf, true)) {
    const QString deep = nesting.problemUnder(part);
    if (!deep.isEmpty()) return QStringLiteral("文書のカタログ：%1").arg(deep);
  }
  return QString();
}

// The largest stream the export's writer would hold of what the pages
// bring (writtenstreams.h), and of what it copies from the catalog into its
// own (the output intents, the layers, the form's default resources).
qint64 largestWrittenStream(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages) {
  WrittenStreams streams(pdf);
  for (const QPDFObjectHandle& page : pages) streams.measurePage(page);
  for (QPDFObjectHandle part : catalogPartsCopied(pdf, true)) streams.measureUnder(part);
  return streams.largest();
}

}  // namespace

PdfReading readOpenedPdf(OpenedPdf& opened, std::vector<QPDFObjGen>* pages) {
  PdfReading reading;
  QPDF& pdf = *opened.pdf;
  // Memory that ran short while qpdf read comes before whatever the reading
  // found: qpdf reads an object it could not make as null, and a page read
  // so is no damage of the file.
  const auto checked = [&]() -> PdfReading& {
    if (memoryRanShort(pdf)) throw std::bad_alloc();
    return reading;
  };
  try {
    const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
    reading.objects = qint64(table.size());
    reading.refusal = objectNumberProblem(opened, table);
    if (!reading.readable()) return checked();
    if (reading.objects > kMostObjectsPerSource) {
      reading.refusal = QStringLiteral("オブジェクトが多すぎます（%1 個あり、1 つのファイルで読めるのは %2 個までです）")
                            .arg(groupedNumber(reading.objects), groupedNumber(kMostObjectsPerSource));
      return checked();
    }
    // What qpdf parses of the object streams as it reads any object of
    // them, counted before it reads one.
    const ObjectStreamMarks streamMarks = countObjectStreamMarks(opened, table);
    reading.refusal = objectStreamMarksProblem(streamMarks);
    if (!reading.readable()) return checked();
    reading.objectStreamMarkItems = streamMarks.markItems;
    PageTreeWalk tree = walkPageTree(pdf);
    if (!tree.walkable()) {
      reading.refusal = tree.problem;
      return checked();
    }
    if (tree.leaves == 0) {
      reading.refusal = QStringLiteral("ページがありません");
      return checked();
    }
    std::vector<QPDFObjectHandle> widgets;
    FormFieldWalk form(pdf);
    qint64 appearances = 0;
    qint64 reached = 0;
    {
      AnnotationCount annotations(opened, form);
      reading.refusal = pageCostProblem(tree, annotations, &reading.drawnPages, &widgets);
      appearances = annotations.largestAppearanceStream();
      reached += annotations.annotationObjects();
      if (QPDF* counting = annotations.countingPdf(); counting && memoryRanShort(*counting)) throw std::bad_alloc();
      if (annotations.changed()) reading.refusal = QStringLiteral("読んでいる間にファイルが変わりました");
    }
    if (!reading.readable()) return checked();
    reached += qint64(tree.pages.size() + tree.listings.size()) + contentStreams(tree.pages);
    reading.pages = tree.leaves;
    reading.firstDoubtfulPage = tree.firstDoubtfulLeaf;
    if (pages) {
      pages->clear();
      pages->reserve(tree.pages.size());
      for (const QPDFObjectHandle& page : tree.pages) pages->push_back(page.getObjGen());
    }
    putPageTreeRight(pdf, tree);
    const QString fields = form.problem(widgets);
    if (!fields.isEmpty()) {
      reading.refusal = fields;
      return checked();
    }
    reading.refusal = resourceNestingProblem(tree.pages, *opened.nesting);
    if (reading.readable()) reading.refusal = catalogNestingProblem(pdf, *opened.nesting);
    if (reading.readable()) reading.largestWrittenStream = std::max(appearances, largestWrittenStream(pdf, tree.pages));
    reading.objectsReached = std::min(reading.objects, reached + qint64(opened.nesting->objectsMet()));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const TerminationStop&) {
    throw;
  } catch (const std::exception& e) {
    // qpdf may have turned the stop, or an allocation that failed, into a
    // failure of its own.
    stopIfTerminationRequested();
    if (isMemoryFailure(e)) throw std::bad_alloc();
    reading.refusal = QStringLiteral("ファイルが壊れているため読めません（%1）").arg(qpdfProblem(e));
  }
  checked();
  stopIfTerminationRequested();
  if (opened.changed()) reading.refusal = QStringLiteral("読んでいる間にファイルが変わりました");
  return reading;
}

PdfReading readPdf(const QString& path, std::optional<OpenedPdf>* opened, std::vector<QPDFObjGen>* pages) {
  OpenedPdf file;
  try {
    file = openPdf(path);
  } catch (const PdfOpenError& e) {
    PdfReading reading;
    reading.refusal = QString::fromStdString(e.what());
    return reading;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const TerminationStop&) {
    throw;
  } catch (const std::exception& e) {
    stopIfTerminationRequested();  // (as above)
    if (isMemoryFailure(e)) throw std::bad_alloc();
    return refusedOpening(e);
  }
  const PdfReading reading = readOpenedPdf(file, pages);
  if (reading.readable() && opened) *opened = std::move(file);
  return reading;
}

QString pageNestingProblem(const QString& path, int pageNumber, const OpenedSources* sources,
                           const FoundPage& found) {
  if (pageNumber < 1) return QString();
  OpenedPdf opened;
  QPDFObjectHandle page;
  try {
    opened = openPdf(path);
    QPDF& pdf = *opened.pdf;
    if (const std::optional<QPDFObjGen> known =
            sources ? sources->pageObject(path, opened.version, pageNumber) : std::nullopt) {
      page = pdf.getObject(*known);
    } else {
      const PageTreeWalk tree = walkPageTree(pdf, pageNumber);
      if (!tree.walkable() || tree.leaves < pageNumber) return tree.problem;
      page = tree.pages[size_t(pageNumber - 1)];
    }
    const QString problem = opened.nesting->problemUnder(page);
    if (!problem.isEmpty()) return problem;
  } catch (const std::exception&) {
    // (what cannot be read, or memory that ran short, the reader meets
    // again and says so itself)
    return QString();
  }
  if (found) found(opened, page);
  return QString();
}

PdfReading agreeWithPreview(PdfReading reading, const Poppler::Document& document) {
  if (!reading.readable() || reading.firstDoubtfulPage == 0) return reading;
  if (previewPages(document) >= reading.pages) return reading;
  reading.refusal = QStringLiteral(
                        "%1 ページ目のページオブジェクトが壊れていて、プレビューと書き出しでページの番号がずれます")
                        .arg(groupedNumber(reading.firstDoubtfulPage));
  return reading;
}

}  // namespace plakato
