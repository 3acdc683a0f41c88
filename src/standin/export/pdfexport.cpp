// The stand-in's PDF export: every document page (or spread) becomes one PDF
// page; placed PDF pages, EPS files, images and captions are XObjects drawn
// where the placement puts them, clipped by their frames.
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QPolygonF>
#include <QTemporaryDir>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/atomicfile.h"
#include "common/memoryfailureseam.h"
#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "common/systemerrors.h"
#include "common/termination.h"
#include "pdfread/openedsources.h"
#include "pdfread/writtenstreams.h"
#include "standin/export/exportcheckpoints.h"
#include "standin/export/exportcolours.h"
#include "standin/document/exporter.h"
#include "standin/export/exportpages.h"
#include "standin/export/exportsources.h"
#include "standin/export/pdfpageform.h"
#include "standin/document/placement.h"

namespace plakato::standin {

namespace {

// Writes a number for a content stream: fixed point, at most five decimals,
// no trailing zeros, never "-0".
void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  const double scaled = std::round(value * 1e5);
  // Below a billion points (any page's), the number of hundred-thousandths
  // is written as it is: the digits of the fixed-point text below, found
  // without formatting a double.
  if (std::abs(scaled) < 1e14) {
    long long units = static_cast<long long>(scaled);
    if (units < 0) {
      out += '-';
      units = -units;
    }
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, units / 100000);
    out.append(digits, end);
    int fraction = int(units % 100000);
    if (fraction != 0) {
      char decimals[6] = {'.'};
      int last = 5;
      for (int place = 5; place >= 1; --place, fraction /= 10) decimals[place] = char('0' + fraction % 10);
      while (decimals[last] == '0') --last;
      out.append(decimals, size_t(last + 1));
    }
    return;
  }
  double rounded = scaled / 1e5;
  if (rounded == 0) rounded = 0;  // drops the sign of -0
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 5);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  char* last = end;
  while (last > buffer && last[-1] == '0') --last;
  if (last > buffer && last[-1] == '.') --last;
  out.append(buffer, last);
}

class ContentBuilder {
 public:
  ContentBuilder& text(const char* s) {
    out_ += s;
    return *this;
  }
  ContentBuilder& text(const std::string& s) {
    out_ += s;
    return *this;
  }
  ContentBuilder& number(double v) {
    appendNumber(out_, v);
    out_ += ' ';
    return *this;
  }
  ContentBuilder& rect(const QRectF& r) {  // r in page points, y up (top() is the smaller y)
    number(r.left()).number(r.top()).number(r.width()).number(r.height());
    out_ += "re ";
    return *this;
  }
  ContentBuilder& matrix(const QTransform& m) {
    number(m.m11()).number(m.m12()).number(m.m21()).number(m.m22()).number(m.dx()).number(m.dy());
    out_ += "cm ";
    return *this;
  }
  ContentBuilder& polygon(const QPolygonF& p) {
    for (int i = 0; i < p.size(); ++i) {
      number(p[i].x()).number(p[i].y());
      out_ += i == 0 ? "m " : "l ";
    }
    out_ += "h ";
    return *this;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Hands QPDFWriter's output to an AtomicFile, which only replaces the target
// when everything was written and flushed. The writer hands over many small
// blocks; they are gathered into larger writes. A failed write is not thrown
// from here; the file remembers it, takes nothing more, and the export fails
// with its reason afterwards.
//
// Each block that goes to the file is a check point (exportcheckpoints.h),
// so that writing a long file is given up within a block when the program is
// asked to end. The stop is thrown from here, once: the writer hands its
// output over from its own steps only (the destructors of its pipeline
// stacks finish them, which does nothing here), and whatever it still hands
// over while the stop unwinds is dropped.
class SaveFilePipeline : public Pipeline {
 public:
  explicit SaveFilePipeline(AtomicFile& file)
      : Pipeline("export file", nullptr), file_(file), buffer_(std::make_unique<char[]>(kChunk)) {}
  void write(unsigned char const* data, size_t length) override {
    if (stopped_) return;
    if (used_ + length > kChunk) flush();
    if (length >= kChunk) {
      writeOut(reinterpret_cast<const char*>(data), length);
      return;
    }
    std::memcpy(buffer_.get() + used_, data, length);
    used_ += length;
  }
  // The writer finishes its pipeline after every stream it writes; its
  // output is still gathered, and what is left written by flush() once the
  // writer is done.
  void finish() override {}
  void flush() {
    if (used_ == 0 || stopped_) return;
    writeOut(buffer_.get(), used_);
    used_ = 0;
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  static constexpr size_t kLargestBlock = 4 << 20;  // of one stream written whole
  void writeOut(const char* data, size_t length) {
    for (size_t done = 0; done < length && !stopped_; done += kLargestBlock) {
      if (std::uncaught_exceptions() == 0) {
        try {
          exportCheckPoint(ExportStep::Writing);
        } catch (...) {
          stopped_ = true;
          throw;
        }
      }
      file_.write(data + done, qint64(std::min(kLargestBlock, length - done)));
    }
  }

  AtomicFile& file_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool stopped_ = false;
};

bool overlaps(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// A text frame whose text shows: text filled with "None" paints nothing.
bool isCaption(const Frame& frame) {
  return !frame.graphic && !frame.text.contents.isEmpty() &&
         frame.text.fillSwatch != QLatin1String("None");
}

SwatchColour colourOf(const QString& swatch) {
  const std::optional<SwatchColour> colour = swatchColour(swatch);
  if (!colour) throw ExportError(QStringLiteral("スウォッチ %1 がありません").arg(swatch));
  return *colour;
}

class Export {
 public:
  Export(const Document& document, ExportLayout layout, std::function<QString()> workFolder, OpenedSources& opened)
      : document_(document), layout_(layout), output_(std::make_unique<QPDF>()),
        sources_(std::make_unique<ExportSources>(*output_, std::move(workFolder))) {
    sources_->takeOpenedFrom(opened);
    output_->emptyPDF();
    output_->setSuppressWarnings(true);
  }

  void build() {
    pages_ = exportPages(document_, layout_);
    if (pages_.empty()) throw ExportError(QStringLiteral("書類にページがありません"));
    announce();
    sources_->prepare();
    QPDFPageDocumentHelper pageTree(*output_);
    int pageNumber = 0;
    for (const ExportPage& page : pages_) {
      exportCheckPoint(ExportStep::Placing);
      failIfMemoryRunsOutHere(MemoryFailurePoint::ExportPage, ++pageNumber);
      pageTree.addPage(makePage(page), false);
    }
    sources_->finishCatalog();
  }

  // The placed pages it left out, each with its reason.
  QList<LeftOutPage> leftOutPages() const { return sources_->leftOut().pages(); }

  void write(AtomicFile& file) {
    SaveFilePipeline pipeline(file);
    QPDFWriter writer(*output_);
    writer.setOutputPipeline(&pipeline);
    // Streams of placed files pass through as they are; only new, plain
    // streams (page contents, pixels already deflated) get compressed.
    writer.setDecodeLevel(qpdf_dl_none);
    // Every object on its own, as older RIPs read them: no object streams
    // (and so a plain cross-reference table).
    writer.setObjectStreamMode(qpdf_o_disable);
    PDFVersion version(1, 6);
    version.updateIfGreater(sources_->highestSourceVersion());
    writer.setMinimumPDFVersion(version);
    // The writer holds each stream whole while it writes it, and memory that
    // runs short in there ends the program (the writer cannot pass the
    // failure on): a write whose largest stream cannot fit in what is left
    // fails for memory before it starts.
    if (!writtenStreamsFit(sources_->largestWrittenStream())) throw std::bad_alloc();
    writer.write();
    // A source that changed while it was read: what was read of it is not
    // to be trusted, the export fails.
    if (const QString changed = sources_->changedSource(); !changed.isEmpty()) {
      throw ExportError(QStringLiteral("%1 を読めません：読んでいる間にファイルが変わりました").arg(changed));
    }
    pipeline.flush();
    if (file.failed()) {
      throw ExportError(QStringLiteral("%1 に書き込めません：%2")
                            .arg(readablePath(file.targetPath()), japaneseSystemError(file.errorString())));
    }
  }

 private:
  // What each frame will need, so that every source is prepared before
  // anything is copied from it.
  void announce() {
    for (const ExportPage& page : pages_) {
      exportCheckPoint(ExportStep::Announcing);
      const Spread& spread = document_.spreads().at(page.spreadIndex);
      for (const Frame& frame : spread.frames) {
        if (!overlaps(visibleExtent(frame), page.media)) continue;
        if (frame.graphic) {
          sources_->expectGraphic(*frame.graphic);
        } else if (isCaption(frame) && !captionNumbers_.count(frame.id)) {
          CaptionText caption;
          caption.contents = frame.text.contents;
          caption.pointSize = frame.text.pointSize;
          caption.frameSize = frame.bounds.rect().normalized().size();
          caption.justification = frame.text.justification;
          caption.verticalJustification = frame.text.verticalJustification;
          colourOf(frame.text.fillSwatch);  // an unknown swatch fails before any work
          captionNumbers_[frame.id] = sources_->expectCaption(caption, frame.text.fillSwatch);
        }
      }
    }
  }

  QRectF visibleExtent(const Frame& frame) const {
    const double half = frame.strokeSwatch != QLatin1String("None") && frame.strokeWeightPt > 0
                            ? frame.strokeWeightPt / 2 / kPointsPerMm
                            : 0;
    return frame.bounds.rect().normalized().adjusted(-half, -half, half, half);
  }

  QPDFObjectHandle makePage(const ExportPage& page) {
    const double k = kPointsPerMm;
    const QRectF& media = page.media;
    // Spread mm (y down) -> page points (y up, origin at the media's bottom-left).
    const QTransform spreadToPage(k, 0, 0, -k, -media.left() * k, media.bottom() * k);
    auto toPage = [&](const QRectF& r) { return spreadToPage.mapRect(r); };

    PageResources resources;
    ContentBuilder content;
    const Spread& spread = document_.spreads().at(page.spreadIndex);
    for (const Frame& frame : spread.frames) {
      if (!overlaps(visibleExtent(frame), media)) continue;
      // A frame may copy a whole placed page or decode a picture.
      exportCheckPoint(ExportStep::Placing);
      const QRectF frameRect = frame.bounds.rect().normalized();
      const QRectF framePoints = toPage(frameRect);
      // Everything drawn beside a placed graphic keeps its own state between
      // q and Q: a placed page (a Form XObject) inherits the graphics state
      // at Do, and content that sets no colour of its own must paint in the
      // initial black, not in the white of the paper behind it.
      content.text("q\n");
      const SwatchColour fill = colourOf(frame.fillSwatch);
      if (!fill.none) {
        resources.noteColour(fill);
        content.text("q ").text(fill.fill).text(" ").rect(framePoints).text("f Q\n");
      }
      std::optional<Drawable> drawable;
      QTransform localToSpread;
      if (frame.graphic) {
        // A graphic left out leaves its frame empty: its fill and stroke
        // are drawn, nothing of its source.
        drawable = sources_->graphic(*frame.graphic);
        if (drawable) {
          localToSpread = placeGraphic(frameRect, drawable->naturalSize, frame.graphic->ops,
                                       frame.graphic->referencePoint)
                              .localToSpread;
        }
      } else if (isCaption(frame)) {
        drawable = sources_->caption(captionNumbers_.at(frame.id));
        localToSpread = QTransform::fromTranslate(frameRect.left(), frameRect.top());
      }
      if (drawable) {
        const QTransform localToPage = localToSpread * spreadToPage;
        content.rect(framePoints).text("W n\n");  // the frame clips its content
        if (drawable->paperBehind) {
          const QPolygonF paper =
              localToPage.map(QPolygonF(QRectF(QPointF(0, 0), drawable->naturalSize)));
          content.text("q 0 0 0 0 k ").polygon(paper).text("f Q\n");
        }
        content.text("q ")
            .matrix(drawable->xobjectToLocal * localToPage)
            .text(resources.nameFor(drawable->xobject))
            .text(" Do Q\n");
      }
      content.text("Q\n");
      const SwatchColour stroke = colourOf(frame.strokeSwatch);
      if (!stroke.none && frame.strokeWeightPt > 0) {
        resources.noteColour(stroke);
        content.text("q ").text(stroke.stroke).text(" ").number(frame.strokeWeightPt).text("w 0 j ")
            .rect(framePoints).text("S Q\n");
      }
    }

    auto dict = QPDFObjectHandle::newDictionary();
    if (!pageName_.isInitialized()) pageName_ = QPDFObjectHandle::newName("/Page");
    dict.replaceKey("/Type", pageName_);
    // The page shows its bleed, so its CropBox would be its MediaBox: it is
    // left out, as readers take the MediaBox for a missing CropBox. The
    // BleedBox and the TrimBox are always written, even where one equals the
    // MediaBox (pages cut at the trim): prepress checks look for them
    // explicitly.
    const QPDFObjectHandle mediaBox = boxArray(QRectF(0, 0, media.width() * k, media.height() * k));
    dict.replaceKey("/MediaBox", mediaBox);
    dict.replaceKey("/BleedBox", mediaBox);
    dict.replaceKey("/TrimBox", boxArray(toPage(page.trim)));
    dict.replaceKey("/Resources", resources.dictionary(*sources_));
    // A page that draws nothing has no content stream: an empty one would be
    // given a filter and no bytes by the writer, which readers cannot decode.
    std::string drawn = content.take();
    if (!drawn.empty()) dict.replaceKey("/Contents", contentStream(std::move(drawn)));
    return output_->makeIndirectObject(dict);
  }

  // Pages that show the same (pages of one layout, each with its own
  // placed page as /X1) share one content stream.
  QPDFObjectHandle contentStream(std::string content) {
    auto found = contents_.find(content);
    if (found != contents_.end()) return found->second;
    QPDFObjectHandle stream = output_->newStream(content);
    contents_.emplace(std::move(content), stream);
    return stream;
  }

  // Page boxes as arrays, one (direct) array per distinct rectangle: pages of
  // one size share them instead of holding thousands of equal arrays.
  QPDFObjectHandle boxArray(const QRectF& rect) {
    const auto key = std::make_tuple(rect.left(), rect.top(), rect.width(), rect.height());
    auto found = boxes_.find(key);
    if (found != boxes_.end()) return found->second;
    return boxes_.emplace(key, pdfRectangleArray(rect)).first->second;
  }

  class PageResources {
   public:
    // "/X1", "/X2"… in the order of first use.
    std::string nameFor(QPDFObjectHandle xobject) {
      const QPDFObjGen id = xobject.getObjGen();
      for (const XObjectName& known : xobjects_) {
        if (known.id == id) return known.name;
      }
      xobjects_.push_back({id, "/X" + std::to_string(xobjects_.size() + 1), xobject});
      return xobjects_.back().name;
    }
    void noteColour(const SwatchColour& colour) { registration_ = registration_ || colour.usesRegistration; }
    QPDFObjectHandle dictionary(ExportSources& sources) const {
      auto resources = QPDFObjectHandle::newDictionary();
      if (!xobjects_.empty()) {
        auto xobjects = QPDFObjectHandle::newDictionary();
        for (const XObjectName& entry : xobjects_) xobjects.replaceKey(entry.name, entry.object);
        resources.replaceKey("/XObject", xobjects);
      }
      if (registration_) {
        auto spaces = QPDFObjectHandle::newDictionary();
        spaces.replaceKey(kRegistrationColourSpace, sources.registrationColourSpace());
        resources.replaceKey("/ColorSpace", spaces);
      }
      return resources;
    }

   private:
    struct XObjectName {
      QPDFObjGen id;
      std::string name;
      QPDFObjectHandle object;
    };
    // A page places a few XObjects: a list is quicker than a map here.
    std::vector<XObjectName> xobjects_;
    bool registration_ = false;
  };

  const Document& document_;
  ExportLayout layout_;
  std::unique_ptr<QPDF> output_;
  std::unique_ptr<ExportSources> sources_;
  std::vector<ExportPage> pages_;
  std::map<int, int> captionNumbers_;  // frame id -> caption number
  std::map<std::tuple<double, double, double, double>, QPDFObjectHandle> boxes_;
  std::unordered_map<std::string, QPDFObjectHandle> contents_;
  QPDFObjectHandle pageName_;
};

// Why an export failed, in its own words when the cause (what was thrown,
// or what an ExportError was made from, however deep: causeOf()) is an
// allocation failure or a stop for the program's end; else the text thrown.
QString failureReason(const std::exception& thrown) {
  switch (causeOf(thrown)) {
    case FailureCause::Ending: return QString::fromUtf8(TerminationStop().what());
    case FailureCause::Memory: {
      // The step that ran short (the file it concerns) follows in brackets,
      // as a system's own text does, without what the failure said of
      // itself after it ("…を準備できません：std::bad_alloc"): the reason is
      // the program's words.
      QString reason = QStringLiteral("メモリが足りないため、書き出しを続けられません");
      if (dynamic_cast<const ExportError*>(&thrown)) {
        QString step = QString::fromStdString(thrown.what());
        if (const qsizetype said = step.lastIndexOf(QStringLiteral("：")); said > 0) step.truncate(said);
        reason += QStringLiteral("（%1）").arg(step);
      }
      return reason;
    }
    case FailureCause::Other: break;
  }
  return QString::fromStdString(thrown.what());
}

class QpdfExporter : public PdfExporter {
 public:
  bool exportPdf(Application& application, const Document& document, const QString& path,
                 const QString& presetName, QString* error, QList<LeftOutPage>* leftOut) override {
    OpenedSources& sources = application.openedSources();
    auto fail = [&](const QString& why) {
      if (error) *error = why;
      return false;
    };
    const std::optional<ExportLayout> layout = exportLayoutForPreset(presetName);
    if (!layout) return fail(QStringLiteral("書き出しプリセット %1 がありません").arg(presetName));
    if (path.isEmpty()) return fail(QStringLiteral("書き出し先のファイル名がありません"));
    // The path is named as the file list names files; the file is made by
    // the path's bytes (AtomicFile), whatever its folder's name is encoded in.
    const QString shown = readablePath(path);
    if (isFolder(path)) return fail(QStringLiteral("%1 に書き込めません：フォルダです").arg(shown));
    // The target is replaced only once the whole file is written.
    AtomicFile file(path);
    if (!file.open()) {
      return fail(QStringLiteral("%1 に書き込めません：%2").arg(shown, japaneseSystemError(file.errorString())));
    }
    // Made only when a source needs it; it outlives the writing, which still
    // reads the files converted into it.
    std::unique_ptr<QTemporaryDir> work;
    const auto workFolder = [&work]() {
      if (!work) {
        work = std::make_unique<QTemporaryDir>();
        if (!work->isValid()) throw ExportError(QStringLiteral("作業用の一時フォルダを作れません"));
      }
      return work->path();
    };
    std::unique_ptr<Export> job;
    // Nothing thrown from the libraries (an allocation failure included) or
    // by a stop for the program's end leaves the export: it fails with its
    // reason, and no part of the file is left.
    try {
      job = std::make_unique<Export>(document, *layout, workFolder, sources);
      job->build();
      job->write(file);
    } catch (const std::exception& e) {
      file.cancel();
      if (causeOf(e) == FailureCause::Memory) {
        // Memory ran out: what the export built (its output document, the
        // sources it took over and their objects) is taken apart here and
        // now, and so is all the program keeps of opened files, before
        // anything is said: telling the failure, and keeping the document
        // afterwards, need the memory, and the program that ends after the
        // run keeps the document first.
        job.reset();
        sources.releaseForMemory();
      } else if (job) {
        // Taken apart aside (left to the exit when the program is about to
        // end), before the run that failed goes on.
        sources.free(std::shared_ptr<Export>(std::move(job)));
      }
      return fail(failureReason(e));
    } catch (...) {
      file.cancel();
      return fail(QStringLiteral("書き出しの途中で予期しないエラーが起きました"));
    }
    if (!file.commit()) return fail(QStringLiteral("%1 に書き込めません：%2").arg(shown, japaneseSystemError(file.errorString())));
    if (leftOut) *leftOut = job->leftOutPages();
    if (programEndsWithRun()) {
      // The program ends with this run: the object graphs of a long export
      // (hundreds of thousands of small objects) are not taken apart one by
      // one, the exit frees them at once.
      OpenedSources::leaveToExit(std::shared_ptr<Export>(std::move(job)));
    } else {
      // A program that goes on: the graphs are taken apart on the freeing
      // thread, not on the main thread the windows wait on (a second and
      // more for a long document). Nothing else holds a part of them.
      sources.free(std::shared_ptr<Export>(std::move(job)));
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<PdfExporter> makePdfExporter() { return std::make_unique<QpdfExporter>(); }

}  // namespace plakato::standin
