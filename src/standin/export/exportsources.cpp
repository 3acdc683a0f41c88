#include "standin/export/exportsources.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/Pl_String.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <new>
#include <set>

#include "common/systemerrors.h"
#include "common/numbers.h"
#include "common/termination.h"
#include "common/memoryfailure.h"
#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "pdfread/annotationappearance.h"
#include "pdfread/objectnesting.h"
#include "pdfread/openedpdf.h"
#include "pdfread/openedsources.h"
#include "pdfread/pagerefusals.h"
#include "pdfread/pdffileinput.h"
#include "pdfread/pdfreading.h"
#include "pdfread/readingbudget.h"
#include "appearances/pageappearances.h"
#include "appearances/text.h"
#include "standin/export/annotationflattening.h"
#include "standin/export/contentbox.h"
#include "standin/export/exportcolours.h"
#include "imageread/postscript.h"
#include "standin/export/exportcheckpoints.h"
#include "standin/export/rasterimages.h"
#include "pdfread/contentkind.h"

namespace plakato::standin {

struct ExportSources::Source {
  ContentKind kind = ContentKind::Unknown;
  // 0-based pages to be placed (PDF); a page left out is taken out
  // (its reason is in the export's left-out pages).
  std::set<int> pages;
  std::set<int> visibleLayerPages;      // pages placed with a content crop
  std::set<int> allLayerPages;
  std::unique_ptr<QPDF> pdf;            // PDF, or the PDF made of an EPS
  std::shared_ptr<PdfFileInput> input;  // what qpdf reads the file through
  std::unique_ptr<ObjectNesting> nesting;  // what has been measured of it
  std::vector<QPDFPageObjectHelper> pdfPages;
  std::map<int, QRectF> visibleLayerBoxes, allLayerBoxes;
  // The printed annotations of each placed page that has any, flattened
  // into a form of the source (annotationflattening.h).
  std::map<int, QPDFObjectHandle> printedAnnotations;
  // The points the drawing of each page's annotations passes through
  // (0-based pages), as the reading counted them (pdfreading.h): the pages
  // without any are not in it.
  std::map<int, qint64> drawnPoints;
  // What its pages' content streams decode to, as far as it was measured.
  ContentSizes contentSizes{kMostDecodedContentBytes};
  // The form of each (page, box) placed so far.
  std::map<std::tuple<int, double, double, double, double>, Drawable> forms;
  std::optional<Drawable> raster;
  bool used = false;                    // something of it reached the output
  // Not empty: the whole source is left out (it could not be read, opened,
  // converted or decoded), why.
  QString refusal;
};

namespace {

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

std::unique_ptr<QPDF> openPdf(const QString& path) {
  try {
    return plakato::openPdf(path).pdf;
  } catch (const PdfOpenError& e) {
    throw ExportError(QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    throw ExportError(QStringLiteral("%1 を読めません：%2").arg(path, qpdfProblem(e)));
  }
}

// A PDF the export places, read by the one rule the file list and the
// stand-in's placing read it by (pdfreading.h): taken over from sources when
// they kept it unchanged, else read here; refused with its reason. What
// its pages draw, as the reading counted it, goes to *drawnPoints, the
// largest stream the writer will hold of it, if larger, to *largestWritten.
OpenedPdf openToPlace(const QString& path, OpenedSources* sources, std::map<int, qint64>* drawnPoints,
                      qint64* largestWritten) {
  // (A regular file: the source's own was checked, a conversion is the
  // export's own, and the reading opens no other kind.)
  OpenedSources::Taken taken;
  if (sources) {
    taken = sources->takeToExport(path);
  } else {
    taken.reading = readPdf(path, &taken.opened);
  }
  if (!taken.reading.readable()) throw ExportError(QStringLiteral("%1 を読めません：%2").arg(path, taken.reading.refusal));
  if (!taken.opened) {
    throw ExportError(QStringLiteral("%1 を読めません：読んでいる間にファイルが変わりました").arg(path));
  }
  *largestWritten = std::max(*largestWritten, taken.reading.largestWrittenStream);
  drawnPoints->clear();
  for (const PageDrawingCost& page : taken.reading.drawnPages) {
    if (page.points > 0) (*drawnPoints)[page.page - 1] = page.points;
  }
  return std::move(*taken.opened);
}

// The reasons a picture or an EPS is left out when memory runs short.
const QString kOutOfMemoryToDecode = QStringLiteral("メモリが足りないため、画像を読み込めません");
const QString kOutOfMemoryToConvert = QStringLiteral("メモリが足りないため、変換できません");

// Whether what a source's preparing threw leaves the source out: not a
// stop for the program's end (nor anything while the program is asked to
// end), and not an allocation that failed while a
// PDF was read (what qpdf made of the file then is not to be trusted, and
// the export fails); a picture's or an EPS's memory is given back with it.
bool mayLeaveOut(const std::exception& thrown, ContentKind kind) {
  // A conversion given up because the program is ending is the export's
  // end too, in the conversion's words.
  if (terminationRequested()) return false;
  switch (causeOf(thrown)) {
    case FailureCause::Ending: return false;
    case FailureCause::Memory: return kind != ContentKind::Pdf;
    case FailureCause::Other: break;
  }
  return true;
}

// A source's refusal as a left-out page names it, which names its file
// already: without the path it begins with ("<path> を読めません：…" gives
// its reason alone, "<path> が見つかりません" "ファイルが見つかりません"), any
// other mention of the path shortened to the file's name.
QString leftOutReason(QString text, const QString& path) {
  const QString name = fileName(path);
  text.replace(QDir::toNativeSeparators(path), name);
  text.replace(path, name);
  static const QRegularExpression kVerb(
      QStringLiteral("^(.+?) を(?:読めません|変換できません|配置できません|準備できません)：(.+)$"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch verb = kVerb.match(text);
  if (verb.hasMatch() && !verb.captured(1).contains(u'：')) return verb.captured(2);
  const QString named = name + u' ';
  if (text.startsWith(named) && (text.mid(named.size()).startsWith(u'が') || text.mid(named.size()).startsWith(u'に'))) {
    return QStringLiteral("ファイル") + text.mid(named.size());
  }
  return text;
}

// Text left out of a drawn appearance, as the run names it after the pages
// left out: the part of the page it belongs to, what was left out and why.
// Characters no font has would show in the message as empty boxes too: they
// are named by their numbers alone (the first five); those of a font that
// could not be embedded, which the machine has, as they are (the first
// twenty).
QString codePoint(char32_t c) {
  return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

LeftOutPage leftOutTextOf(const QString& path, const appearance::AppearanceFonts::LeftOut& note) {
  const std::u32string& characters = note.characters;
  if (!note.font.empty()) {
    constexpr size_t kShown = 20;
    const std::u32string shown = characters.substr(0, kShown);
    QString quoted = QString::fromUcs4(shown.data(), qsizetype(shown.size()));
    if (characters.size() > kShown) quoted += QStringLiteral("…");
    return LeftOutPage{path, note.page + 1,
                       QStringLiteral("「%1」（フォント %2 を埋め込めません）").arg(quoted, QString::fromStdString(note.font)),
                       note.part};
  }
  constexpr size_t kNumbered = 5;
  QStringList numbers;
  for (size_t i = 0; i < characters.size() && i < kNumbered; ++i) numbers << codePoint(characters[i]);
  if (characters.size() > kNumbered) numbers << QStringLiteral("…");
  // The part's name (a note's beginning, a field's name) may hold characters
  // no font has too: numbered, one after another apart by 、.
  QString part = note.part;
  if (!note.tooManyMarks) {
    part.clear();
    bool numbered = false;
    for (const char32_t c : note.part.toStdU32String()) {
      const bool lacking = characters.find(c) != std::u32string::npos;
      if (lacking && numbered) part += u'、';
      part += lacking ? codePoint(c) : QString::fromUcs4(&c, 1);
      numbered = lacking;
    }
  }
  // Marks beyond those a character may carry are named as such: a font may
  // well have them.
  const QString why = note.tooManyMarks
                          ? QStringLiteral("1 文字に付く結合記号が %1 を超えています").arg(appearance::kMostNonStarters)
                          : QStringLiteral("どのフォントにもありません");
  return LeftOutPage{path, note.page + 1, QStringLiteral("%1（%2）").arg(numbers.join(QStringLiteral("、")), why), part};
}

}  // namespace

FailureCause causeOf(const std::exception& thrown) {
  if (isMemoryFailure(thrown)) return FailureCause::Memory;
  if (dynamic_cast<const TerminationStop*>(&thrown)) return FailureCause::Ending;
  const auto* nested = dynamic_cast<const std::nested_exception*>(&thrown);
  if (!nested || !nested->nested_ptr()) return FailureCause::Other;
  try {
    std::rethrow_exception(nested->nested_ptr());
  } catch (const std::exception& cause) {
    return causeOf(cause);
  } catch (...) {
  }
  return FailureCause::Other;
}

ExportSources::ExportSources(QPDF& output, const QString& workFolder)
    : output_(output), workFolder_(workFolder), forms_(output), spilled_([this] { return this->workFolder(); }) {}

ExportSources::ExportSources(QPDF& output, std::function<QString()> workFolder)
    : output_(output), makeWorkFolder_(std::move(workFolder)), forms_(output),
      spilled_([this] { return this->workFolder(); }) {}

QString ExportSources::workFolder() {
  if (!workFolder_) workFolder_ = makeWorkFolder_();
  return *workFolder_;
}

ExportSources::~ExportSources() = default;

ExportSources::Source& ExportSources::sourceFor(const QString& path) {
  std::unique_ptr<Source>& source = sources_[path];
  if (!source) source = std::make_unique<Source>();
  return *source;
}

void ExportSources::expectGraphic(const PlacedGraphic& graphic) {
  // Left out when it was placed: nothing of the file is read.
  if (!graphic.leftOut.isEmpty()) {
    leftOut_.note(LeftOutPage{graphic.file, graphic.page, graphic.leftOut});
    return;
  }
  Source& source = sourceFor(graphic.file);
  const int index = graphic.page - 1;
  source.pages.insert(index);
  if (graphic.crop == PdfCrop::ContentVisibleLayers) source.visibleLayerPages.insert(index);
  if (graphic.crop == PdfCrop::ContentAllLayers) source.allLayerPages.insert(index);
}

int ExportSources::expectCaption(const CaptionText& caption, const QString& swatch) {
  captions_.push_back(caption);
  captionSwatches_.push_back(swatch);
  return int(captions_.size()) - 1;
}

void ExportSources::prepareSource(const QString& path, Source& source, int number) {
  if (!pathExists(path)) throw ExportError(QStringLiteral("%1 が見つかりません").arg(path));
  // A FIFO or a device in a source's place would block the export for good.
  if (!isRegularFile(path)) {
    throw ExportError(QStringLiteral("%1 を読めません：%2").arg(path, kNotRegularFileReason));
  }
  source.kind = contentKindOfFile(path);
  std::optional<OpenedPdf> opened;
  switch (source.kind) {
    case ContentKind::Unknown:
      throw ExportError(QStringLiteral("%1 を配置できません：%2").arg(path, kUnplaceableKindReason));
    case ContentKind::PostScript: {
      const QString converted = QDir(workFolder()).filePath(QStringLiteral("postscript-%1.pdf").arg(number));
      QString why;
      if (!imageread::convertPostScriptToPdf(path, converted, &why)) throw ExportError(why);
      // (a file of the export's own, read here and never kept)
      opened = openToPlace(converted, nullptr, &source.drawnPoints, &largestWritten_);
      // An EPS is one page, placed whole, whatever page and crop were asked for.
      source.pages = {0};
      source.visibleLayerPages.clear();
      source.allLayerPages.clear();
      break;
    }
    case ContentKind::Pdf:
      // Opened (and read by the rule, its page tree put right) when it was
      // placed, unless the file changed since.
      opened = openToPlace(path, opened_, &source.drawnPoints, &largestWritten_);
      break;
    default: return;  // raster images are read when first drawn
  }
  source.pdf = std::move(opened->pdf);
  source.input = std::move(opened->input);
  source.nesting = std::move(opened->nesting);
  try {
    // The page tree was put right when the file was read: qpdf lists the
    // leaves the reading counted, without a node met twice or recursion.
    source.pdfPages = QPDFPageDocumentHelper(*source.pdf).getAllPages();
  } catch (const std::exception& e) {
    throw ExportError(QStringLiteral("%1 を読めません：%2").arg(path, qpdfProblem(e)));
  }
  if (source.pdfPages.empty()) throw ExportError(QStringLiteral("%1 にページがありません").arg(path));
  // Page by page: a page that cannot be placed is left out, its reason
  // noted, and the rest of the file is prepared without it; what prints of
  // the annotations of one that can is drawn where it has no appearance and
  // flattened, and what that made is moved out of memory (spillPage())
  // before the next page is drawn: the export's memory does not grow with
  // the pages it draws.
  ObjectNesting& nesting = *source.nesting;
  bool catalogChecked = false, annotated = false, flattened = false;
  std::optional<appearance::PageAppearances> drawing;
  qint64 fileDrawn = 0;
  for (auto next = source.pages.begin(); next != source.pages.end();) {
    const int index = *next;
    exportCheckPoint(ExportStep::Preparing);
    int annotations = 0;
    const QString refusal = pageRefusal(source, index, &annotations, &fileDrawn);
    if (!refusal.isEmpty()) {
      next = source.pages.erase(next);
      leaveOutPage(path, source, index, refusal);
      continue;
    }
    ++next;
    // What the output copies from the catalog, looked at once a page of it
    // is placed: for flattened form fields the form's resources too.
    if (!catalogChecked || (annotations > 0 && !annotated)) {
      checkCatalogNesting(path, *source.pdf, nesting, annotations > 0);
      catalogChecked = true;
    }
    annotated = annotated || annotations > 0;
    if (annotations == 0) continue;
    try {
      // Printable annotations become part of the page, as in print output;
      // those without an appearance get one first, as a reader draws them,
      // and so do the form fields a reader lays out itself. A stop for the
      // program's end, or memory that ran out, ends the export; a field
      // that cannot be drawn keeps what it had (or prints nothing), and the
      // rest of the page is still placed.
      if (!drawing) {
        drawing.emplace(*source.pdf, appearanceFonts_, [] { exportCheckPoint(ExportStep::Preparing); },
                        [](const std::exception& e) { return causeOf(e) != FailureCause::Other; });
      }
      drawing->draw(source.pdfPages[size_t(index)], index);
      // What prints is flattened into a form of each page's own; the page's
      // content and resources stay as they are.
      QPDFObjectHandle printed = printedAnnotations(*source.pdf, source.pdfPages[size_t(index)],
                                                    [] { exportCheckPoint(ExportStep::Preparing); });
      if (printed.isStream()) {
        source.printedAnnotations[index] = printed;
        flattened = true;
      }
      spillPage(printed);
      releaseMarkArrays(source.pdfPages[size_t(index)], true);
    } catch (const ExportError&) {
      throw;
    } catch (const std::exception& e) {
      throw ExportError(QStringLiteral("%1 を準備できません：%2").arg(path, qpdfProblem(e)));
    }
  }
  if (source.pages.empty()) return;  // nothing of it is placed
  if (flattened) {
    // qpdf read every object of the file when the export made its first one
    // there (its next free number is found so): the marks of the pages not
    // placed go too, nothing draws them.
    for (QPDFPageObjectHelper& page : source.pdfPages) releaseMarkArrays(page, false);
  }
  try {
    const bool measured = !source.visibleLayerPages.empty() || !source.allLayerPages.empty();
    // The file is rendered as it stands to be measured: the text drawn in
    // its appearances needs its fonts whole.
    if (annotated && measured) appearanceFonts_.completeStandIns(*source.pdf);
    const auto measure = [&](const std::set<int>& pages, bool allLayers) {
      if (pages.empty()) return std::map<int, QRectF>();
      QDir folder(workFolder());
      const QString sub = QStringLiteral("measure-%1-%2").arg(number).arg(allLayers ? 1 : 0);
      folder.mkpath(sub);
      return measureContentBoxes(*source.pdf, source.pdfPages, std::vector<int>(pages.begin(), pages.end()),
                                 source.printedAnnotations, allLayers, folder.filePath(sub));
    };
    source.visibleLayerBoxes = measure(source.visibleLayerPages, false);
    source.allLayerBoxes = measure(source.allLayerPages, true);
  } catch (const ExportError&) {
    throw;
  } catch (const std::exception& e) {
    throw ExportError(QStringLiteral("%1 を準備できません：%2").arg(path, qpdfProblem(e)));
  }
}

QString ExportSources::pageRefusal(Source& source, int index, int* annotations, qint64* fileDrawn) {
  if (index < 0 || index >= int(source.pdfPages.size())) {
    return pageBeyondTheFileReason(qint64(source.pdfPages.size()));
  }
  // A damaged page object that qpdf reads as null (or as anything but a
  // dictionary) keeps its place among the pages, but it is no page: it is
  // refused, never placed as an empty page.
  QPDFObjectHandle page = source.pdfPages[size_t(index)].getObjectHandle();
  if (!page.isDictionary()) return brokenPageObjectReason(page);
  // Beyond its copy, a page costs the export work that has a budget no
  // real page reaches (readingbudget.h): past one the page is refused,
  // not placed for minutes. Each annotation is drawn or looked up,
  // flattened and copied, and what those without an appearance draw is as
  // long as their arrays; the content streams of a page that has several
  // are decoded, to be joined.
  *annotations = listedAnnotations(page);
  if (*annotations > kMostAnnotationsOnAPage) return tooManyAnnotationsReason(*annotations);
  // What its annotations draw was counted when the file was read, and is
  // not read again here: reading a mark parses all its arrays.
  const auto counted = source.drawnPoints.find(index);
  const qint64 drawn = counted != source.drawnPoints.end() ? counted->second : 0;
  if (drawn > kMostDrawnPointsOnAPage) return tooMuchDrawingReason(drawn);
  if (*fileDrawn + drawn > kMostDrawnPointsInAFile) return tooMuchDrawingInTheFileReason(*fileDrawn + drawn);
  QString refusal;
  try {
    // A stream the pages share is decoded once for them all.
    if (!source.contentSizes.within(source.pdfPages[size_t(index)], [] { exportCheckPoint(ExportStep::Measuring); })) {
      return contentTooLargeReason();
    }
    // What the output copies of the page (by qpdf, which follows references
    // by recursion): its parts in its form, the whole page where its content
    // is measured.
    const bool whole = source.visibleLayerPages.count(index) > 0 || source.allLayerPages.count(index) > 0;
    refusal = placedPageNestingProblem(*source.nesting, page, whole);
  } catch (const std::exception& e) {
    // What qpdf throws while it reads the page is the page's refusal; an
    // allocation that failed or a stop for the program's end fails the
    // export.
    if (causeOf(e) != FailureCause::Other) throw;
    return QStringLiteral("ページを読めません（%1）").arg(qpdfProblem(e));
  }
  if (refusal.isEmpty()) *fileDrawn += drawn;
  return refusal;
}

void ExportSources::leaveOutPage(const QString& path, Source& source, int index, const QString& reason) {
  source.visibleLayerPages.erase(index);
  source.allLayerPages.erase(index);
  leftOut_.note(LeftOutPage{path, index + 1, reason});
}

void ExportSources::leaveOutSource(const QString& path, Source& source, const QString& reason) {
  source.refusal = reason;
  for (int index : source.pages) leftOut_.note(LeftOutPage{path, index + 1, reason});
  source.pages.clear();
  source.visibleLayerPages.clear();
  source.allLayerPages.clear();
}

void ExportSources::checkCatalogNesting(const QString& path, QPDF& pdf, ObjectNesting& nesting, bool annotated) {
  QString deep;
  try {
    for (const QPDFObjectHandle& part : catalogPartsCopied(pdf, annotated)) {
      deep = nesting.problemUnder(part);
      if (!deep.isEmpty()) break;
    }
  } catch (const std::exception& e) {
    throw ExportError(QStringLiteral("%1 を準備できません：%2").arg(path, qpdfProblem(e)));
  }
  if (!deep.isEmpty()) throw ExportError(QStringLiteral("%1 を配置できません：%2").arg(path, deep));
}

void ExportSources::spillPage(QPDFObjectHandle printed) {
  if (!printed.isStream()) return;
  // The appearances the flattened form draws (those the export drew are
  // held in memory) and the form itself.
  QPDFObjectHandle resources = printed.getDict().getKey("/Resources");
  QPDFObjectHandle appearances = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
  if (appearances.isDictionary()) {
    for (auto& [name, appearance] : appearances.ditems()) {
      exportCheckPoint(ExportStep::Preparing);
      spilled_.spill(appearance);
    }
  }
  spilled_.spill(printed);
}

void ExportSources::releaseMarkArrays(QPDFPageObjectHelper page, bool drawnOnly) {
  // Nothing copies an annotation into the output (what prints of it is in
  // its page's flattened form), and a page that lists one again prints the
  // appearance it now has: the arrays a mark is drawn from, once drawn,
  // are let go with what qpdf made of them (some hundreds of bytes a
  // number).
  QPDFObjectHandle object = page.getObjectHandle();
  QPDFObjectHandle annotations = object.isDictionary() ? object.getKey("/Annots") : QPDFObjectHandle();
  if (!annotations.isArray()) return;
  const int count = annotations.getArrayNItems();
  for (int index = 0; index < count; ++index) {
    exportCheckPoint(ExportStep::Preparing);
    QPDFObjectHandle annotation = annotations.getArrayItem(index);
    if (!annotation.isDictionary()) continue;
    // Most annotations (a form's widgets) hold none: those are passed by
    // before their appearance is looked up.
    constexpr const char* kMarkArrays[] = {"/QuadPoints", "/InkList", "/Vertices"};
    if (std::none_of(std::begin(kMarkArrays), std::end(kMarkArrays),
                     [&](const char* key) { return annotation.hasKey(key); })) {
      continue;
    }
    if (drawnOnly && normalAppearance(annotation).isNull()) continue;
    for (const char* key : kMarkArrays) annotation.removeKey(key);
  }
}

void ExportSources::noteLeftOutText() {
  for (const appearance::AppearanceFonts::LeftOut& note : appearanceFonts_.takeLeftOut()) {
    for (const auto& [path, source] : sources_) {
      if (source->pdf.get() != note.pdf) continue;
      // A page left out whole is named for that alone.
      if (source->refusal.isEmpty() && source->pages.count(note.page)) leftOut_.note(leftOutTextOf(path, note));
      break;
    }
  }
}

void ExportSources::prepare() {
  int number = 0;
  for (auto& [path, source] : sources_) {
    exportCheckPoint(ExportStep::Preparing);
    // A source that cannot be placed leaves its pages out, and the export
    // goes on with the other sources.
    try {
      prepareSource(path, *source, ++number);
    } catch (const ExportError& e) {
      if (!mayLeaveOut(e, source->kind)) throw;
      leaveOutSource(path, *source,
                     causeOf(e) == FailureCause::Memory ? kOutOfMemoryToConvert
                                                        : leftOutReason(QString::fromStdString(e.what()), path));
    } catch (const std::bad_alloc& e) {
      if (!mayLeaveOut(e, source->kind)) throw;
      leaveOutSource(path, *source, kOutOfMemoryToConvert);
    }
    // Text the drawn appearances left out, noted with the page it is on once
    // the source is known to be placed.
    noteLeftOutText();
  }
  if (!captions_.empty()) {
    const QString sheet = QDir(workFolder()).filePath(QStringLiteral("captions.pdf"));
    QString why;
    if (!writeCaptionSheet(sheet, captions_, &captionBoxes_, &why)) throw ExportError(why);
    std::unique_ptr<QPDF> captionSheet = openPdf(sheet);
    try {
      QPDFPageObjectHelper page = QPDFPageDocumentHelper(*captionSheet).getAllPages().at(0);
      std::string content;
      Pl_String into("caption sheet", nullptr, content);
      page.pipeContents(&into);
      captionContents_ = cutCaptionContents(content, captions_.size());
      QPDFObjectHandle resources = page.getAttribute("/Resources", false);
      captionResources_ = forms_.copyFromSource(
          *captionSheet, resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
    } catch (const std::exception& e) {
      throw ExportError(QStringLiteral("キャプションを組めません：%1").arg(QString::fromStdString(e.what())));
    }
    captionSheet_ = std::move(captionSheet);
    captionForms_.assign(captions_.size(), std::nullopt);
  }
}

std::optional<Drawable> ExportSources::pdfPageDrawable(const QString& path, Source& source, int pageIndex,
                                                       PdfCrop crop) {
  QPDFPageObjectHelper page = source.pdfPages.at(size_t(pageIndex));
  std::optional<QRectF> box;
  if (crop == PdfCrop::ContentVisibleLayers || crop == PdfCrop::ContentAllLayers) {
    const auto& measured =
        crop == PdfCrop::ContentVisibleLayers ? source.visibleLayerBoxes : source.allLayerBoxes;
    auto found = measured.find(pageIndex);
    box = found != measured.end() ? std::optional<QRectF>(found->second) : pageBoxForCrop(page, crop);
  } else {
    box = pageBoxForCrop(page, crop);
  }
  if (!box) {
    // Left out in this box alone: the page may be placed in another.
    leftOut_.note(LeftOutPage{path, pageIndex + 1, QStringLiteral("使えるページボックスがありません")});
    return std::nullopt;
  }
  const auto key = std::make_tuple(pageIndex, box->left(), box->top(), box->width(), box->height());
  auto cached = source.forms.find(key);
  if (cached != source.forms.end()) return cached->second;
  Drawable drawable;
  try {
    const auto printed = source.printedAnnotations.find(pageIndex);
    drawable.xobject = forms_.makeForm(*source.pdf, page, *box,
                                       printed != source.printedAnnotations.end() ? printed->second
                                                                                  : QPDFObjectHandle());
  } catch (const std::exception& e) {
    throw ExportError(QStringLiteral("%2 の %1 ページ目を写せません：%3")
                          .arg(pageIndex + 1)
                          .arg(path, qpdfProblem(e)));
  }
  drawable.xobjectToLocal =
      pageSpaceToLocal(*box, pageRotation(page), pageUserUnit(page), &drawable.naturalSize);
  source.used = true;
  source.forms.emplace(key, drawable);
  return drawable;
}

std::optional<Drawable> ExportSources::graphic(const PlacedGraphic& graphic) {
  if (!graphic.leftOut.isEmpty()) return std::nullopt;  // noted when it was announced
  auto found = sources_.find(graphic.file);
  if (found == sources_.end() || !found->second) {
    throw ExportError(QStringLiteral("%1 が書き出しのために準備されていません").arg(graphic.file));
  }
  Source& source = *found->second;
  if (!source.refusal.isEmpty()) return std::nullopt;
  if (source.kind == ContentKind::Pdf) {
    if (!source.pages.count(graphic.page - 1)) return std::nullopt;  // left out
    std::optional<Drawable> drawable = pdfPageDrawable(graphic.file, source, graphic.page - 1, graphic.crop);
    if (drawable) drawable->paperBehind = !graphic.transparentBackground;
    return drawable;
  }
  if (source.kind == ContentKind::PostScript) {
    if (!source.pages.count(0)) return std::nullopt;  // left out
    return pdfPageDrawable(graphic.file, source, 0, PdfCrop::Media);
  }
  if (!source.raster) {
    // A picture that cannot be read or decoded is left out, every frame of
    // it, with its reason.
    QFile file(graphic.file);
    QString reason;
    if (!openRegularFile(file, &reason)) {
      leaveOutSource(graphic.file, source, QStringLiteral("読めません：%1").arg(japaneseSystemError(reason)));
      return std::nullopt;
    }
    try {
      const QByteArray bytes = file.readAll();
      // Its stream holds about as many bytes (a JPEG's as they are, any
      // other picture's deflated).
      largestWritten_ = std::max(largestWritten_, qint64(bytes.size()));
      const RasterImage image = makeRasterImage(output_, bytes);
      if (image.resolution.storedMadeNoSense) {
        qWarning("plakato: %s: the stored resolution of %s x %s dpi makes no sense; placed at 72 dpi",
                 qPrintable(graphic.file), qPrintable(formatNumber(image.resolution.storedX)),
                 qPrintable(formatNumber(image.resolution.storedY)));
      }
      // A complaint after which the decoder still read the whole picture
      // does not stop the placing; it is told.
      for (const QString& complaint : image.complaints) {
        qWarning("plakato: %s: placed although the decoder complained: %s", qPrintable(graphic.file),
                 qPrintable(complaint));
      }
      // An image fills the unit square, its first row at the top, turned as
      // its orientation says: the image's own bytes stay as stored.
      source.raster = Drawable{image.image, imageSpaceToLocal(image.orientation, image.naturalSize),
                               image.naturalSize, false};
    } catch (const std::exception& e) {
      if (!mayLeaveOut(e, source.kind)) throw;
      leaveOutSource(graphic.file, source,
                     causeOf(e) == FailureCause::Memory ? kOutOfMemoryToDecode : QString::fromStdString(e.what()));
      return std::nullopt;
    }
    source.used = true;
  }
  return *source.raster;
}

QPDFObjectHandle ExportSources::registrationColourSpace() {
  if (!registration_.isInitialized()) registration_ = makeRegistrationColourSpace(output_);
  return registration_;
}

Drawable ExportSources::caption(int index) {
  if (index < 0 || size_t(index) >= captionForms_.size()) throw ExportError(QStringLiteral("そのキャプションはありません"));
  if (captionForms_[size_t(index)]) return *captionForms_[size_t(index)];
  const std::optional<SwatchColour> colour = swatchColour(captionSwatches_[size_t(index)]);
  if (!colour) {
    throw ExportError(QStringLiteral("スウォッチ %1 がありません").arg(captionSwatches_[size_t(index)]));
  }
  const QRectF box = captionBoxes_.at(size_t(index));
  Drawable drawable;
  try {
    // The caption's own part of the sheet, in its swatch, as a form that
    // shares the sheet's resources (its fonts) with every other caption.
    const std::string& cut = captionContents_.at(size_t(index));
    std::string content;
    content.reserve(colour->fill.size() + colour->stroke.size() + 2 + cut.size());
    content.append(colour->fill).append(" ").append(colour->stroke).append("\n").append(cut);
    drawable.xobject =
        forms_.makeFormOf(output_.newStream(content), box, captionResources(colour->usesRegistration));
  } catch (const std::exception& e) {
    throw ExportError(QStringLiteral("キャプションを組めません：%1").arg(QString::fromStdString(e.what())));
  }
  drawable.xobjectToLocal = pageSpaceToLocal(box, 0, 1, &drawable.naturalSize);
  captionForms_[size_t(index)] = drawable;
  return drawable;
}

QPDFObjectHandle ExportSources::captionResources(bool registration) {
  QPDFObjectHandle& shared = registration ? captionResourcesRegistration_ : captionResourcesPlain_;
  if (shared.isInitialized()) return shared;
  QPDFObjectHandle resources = captionResources_.shallowCopy();
  if (registration) {
    QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
    spaces = spaces.isDictionary() ? spaces.shallowCopy() : QPDFObjectHandle::newDictionary();
    spaces.replaceKey(kRegistrationColourSpace, registrationColourSpace());
    resources.replaceKey("/ColorSpace", spaces);
  }
  shared = output_.makeIndirectObject(resources);
  return shared;
}

void ExportSources::finishCatalog() {
  // The system fonts the drawn appearances' text is set in, subset to every
  // glyph drawn, once for the output.
  appearanceFonts_.finish(output_, [this](QPDF& source, QPDFObjectHandle object) {
    return forms_.copyFromSource(source, object);
  });
  // A font that could not be embedded left its text out.
  noteLeftOutText();
  QPDFObjectHandle root = output_.getRoot();
  std::vector<QPDFObjectHandle> layers, hidden, order;
  for (auto& [path, source] : sources_) {
    if (!source->used || !source->pdf) continue;
    QPDF& pdf = *source->pdf;
    QPDFObjectHandle sourceRoot = pdf.getRoot();
    QPDFObjectHandle intents = sourceRoot.getKey("/OutputIntents");
    if (!root.hasKey("/OutputIntents") && intents.isArray() && intents.getArrayNItems() > 0) {
      root.replaceKey("/OutputIntents", forms_.copyFromSource(pdf, intents));
    }
    QPDFObjectHandle properties = sourceRoot.getKey("/OCProperties");
    if (!properties.isDictionary()) continue;
    QPDFObjectHandle groups = properties.getKey("/OCGs");
    if (!groups.isArray()) continue;
    QPDFObjectHandle defaults = properties.getKey("/D");
    std::set<QPDFObjGen> on, off;
    const bool baseOff = defaults.isDictionary() && defaults.getKey("/BaseState").isNameAndEquals("/OFF");
    const auto collect = [&](const char* key, std::set<QPDFObjGen>& into) {
      QPDFObjectHandle list = defaults.isDictionary() ? defaults.getKey(key) : QPDFObjectHandle();
      if (!list.isArray()) return;
      for (QPDFObjectHandle item : list.aitems()) into.insert(item.getObjGen());
    };
    collect("/ON", on);
    collect("/OFF", off);
    for (QPDFObjectHandle group : groups.aitems()) {
      if (!group.isIndirect()) continue;
      QPDFObjectHandle copied = forms_.copyFromSource(pdf, group);
      layers.push_back(copied);
      const bool isOff = baseOff ? !on.count(group.getObjGen()) : off.count(group.getObjGen()) > 0;
      if (isOff) hidden.push_back(copied);
    }
    QPDFObjectHandle sourceOrder = defaults.isDictionary() ? defaults.getKey("/Order") : QPDFObjectHandle();
    if (sourceOrder.isArray()) {
      QPDFObjectHandle copied = forms_.copyFromSource(pdf, sourceOrder);
      for (QPDFObjectHandle item : copied.aitems()) order.push_back(item);
    }
  }
  if (layers.empty()) return;
  auto properties = QPDFObjectHandle::newDictionary();
  properties.replaceKey("/OCGs", QPDFObjectHandle::newArray(layers));
  auto defaults = QPDFObjectHandle::newDictionary();
  defaults.replaceKey("/OFF", QPDFObjectHandle::newArray(hidden));
  if (!order.empty()) defaults.replaceKey("/Order", QPDFObjectHandle::newArray(order));
  properties.replaceKey("/D", defaults);
  root.replaceKey("/OCProperties", properties);
}

QString ExportSources::changedSource() const {
  for (const auto& [path, source] : sources_) {
    if (source->input && source->input->changed()) return path;
  }
  return QString();
}

PDFVersion ExportSources::highestSourceVersion() const {
  PDFVersion highest;
  for (const auto& [path, source] : sources_) {
    if (!source->pdf) continue;
    const std::string version = source->pdf->getPDFVersion();
    const size_t dot = version.find('.');
    if (dot == std::string::npos) continue;
    highest.updateIfGreater(PDFVersion(std::atoi(version.substr(0, dot).c_str()),
                                       std::atoi(version.substr(dot + 1).c_str()),
                                       source->pdf->getExtensionLevel()));
  }
  return highest;
}


}  // namespace plakato::standin
