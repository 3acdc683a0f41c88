#pragma once
// Everything an export draws that comes from outside the document: placed
// PDF/AI pages, EPS files, raster images and caption text, each turned into
// an XObject of the output once and reused wherever it is placed.
//
// Use in three steps: announce every graphic and caption (expect...), then
// prepare() (opens each source once, flattens printable annotations, measures
// content boxes, converts EPS, sets the captions), then ask for drawables
// while the pages are built, and finally finishCatalog().

#include <qpdf/QPDF.hh>
#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "appearances/embeddedfonts.h"
#include "standin/export/captionsheet.h"
#include "standin/document/model.h"
#include "standin/export/pdfpageform.h"
#include "standin/export/spilledstreams.h"

namespace plakato {
class ObjectNesting;
class OpenedSources;
}

namespace plakato::standin {

// A failure that the export reports as its error text. Made while another
// exception is handled (a library's, rewrapped with the file it concerns),
// it keeps that one as its cause (std::nested_exception), so that the export
// can still tell an allocation failure or a stop for the program's end.
class ExportError : public std::runtime_error, public std::nested_exception {
 public:
  explicit ExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// What an exception thrown in an export comes from, however deep an
// ExportError keeps it: an allocation that failed, a stop for the program's
// end, or anything else.
enum class FailureCause { Other, Memory, Ending };
FailureCause causeOf(const std::exception& thrown);

// One XObject ready to be placed.
struct Drawable {
  QPDFObjectHandle xobject;
  QTransform xobjectToLocal;  // XObject space -> the graphic's local mm (top-left origin, y down)
  QSizeF naturalSize;         // mm, as displayed at 100 %
  bool paperBehind = false;   // a placed PDF page with an opaque (white) background
};

class ExportSources {
 public:
  ExportSources(QPDF& output, const QString& workFolder);
  // The folder for converted and measured files is asked for only when a
  // source needs one (an EPS, a content crop, captions); the function throws
  // ExportError when it cannot give one.
  ExportSources(QPDF& output, std::function<QString()> workFolder);
  ~ExportSources();
  ExportSources(const ExportSources&) = delete;
  ExportSources& operator=(const ExportSources&) = delete;

  // Where the PDFs it places were read for placing (the stand-in's page
  // counts): prepare() takes over those of the files it places, when the
  // files have not changed since, instead of reading them again; without
  // it, each is read here.
  void takeOpenedFrom(OpenedSources& opened) { opened_ = &opened; }

  void expectGraphic(const PlacedGraphic& graphic);
  // Returns the caption's number for caption().
  int expectCaption(const CaptionText& caption, const QString& swatch);

  // Throws ExportError. A source that cannot be placed, or one page of it
  // (past what a page may cost, a page read as null, a file changed since
  // it was placed, an EPS that does not convert), is left out with its
  // reason (leftOut()) instead; an allocation that failed while a PDF is
  // read, and a stop for the program's end, fail the export.
  void prepare();

  // What draws the graphic; nothing when it is left out (placed so,
  // refused while its source was prepared, a picture that does not decode:
  // noted in leftOut()). Throws ExportError.
  std::optional<Drawable> graphic(const PlacedGraphic& graphic);
  Drawable caption(int index);  // throws ExportError

  // The placed pages left out so far, each once with its reason.
  const LeftOutPages& leftOut() const { return leftOut_; }

  // The registration colour space of the output (made on first use).
  QPDFObjectHandle registrationColourSpace();

  // Embeds the system fonts the drawn appearances' text is set in
  // (appearances/embeddedfonts.h), copies the first output intents found among the
  // placed PDFs into the output catalog, and the placed PDFs' layers
  // (optional content) with their default visibility. Called once, after
  // every page is built.
  void finishCatalog();

  // The highest PDF version among the opened sources.
  PDFVersion highestSourceVersion() const;

  // The first source whose file changed while the export read it (what was
  // read of it is not to be trusted); empty when none did.
  QString changedSource() const;

  // The bytes of the largest stream of the sources placed that the writer
  // will hold at once (pdfread/writtenstreams.h: a PDF's as its reading
  // measured it, a picture's bytes).
  qint64 largestWrittenStream() const { return largestWritten_; }

 private:
  struct Source;
  Source& sourceFor(const QString& path);
  void prepareSource(const QString& path, Source& source, int number);
  // Refuses the source when what the output copies from its catalog nests
  // too deep.
  static void checkCatalogNesting(const QString& path, QPDF& pdf, ObjectNesting& nesting, bool annotated);
  // Moves what the drawing and flattening of a placed page made (printed:
  // its flattened annotations) out of memory (spilledstreams.h).
  void spillPage(QPDFObjectHandle printed);
  // Lets go of the arrays the marks of page are drawn from (drawnOnly:
  // only of those that now have an appearance).
  static void releaseMarkArrays(QPDFPageObjectHelper page, bool drawnOnly);
  // Notes the text the drawn appearances left out (a character no font
  // has, a font that could not be embedded) with the page it is on.
  void noteLeftOutText();
  // Nothing when the page has no box to place it by (it is left out).
  std::optional<Drawable> pdfPageDrawable(const QString& path, Source& source, int pageIndex, PdfCrop crop);
  // Why page index (0-based) of a PDF source is not placed (Japanese, past
  // a budget of readingbudget.h, damaged, nested too deep); empty when it
  // is. *annotations: how many it lists. *fileDrawn: the points the pages of
  // the source placed so far draw, which a page placed adds to.
  static QString pageRefusal(Source& source, int index, int* annotations, qint64* fileDrawn);
  // Leaves a page, or every page of a source, out with its reason.
  void leaveOutPage(const QString& path, Source& source, int index, const QString& reason);
  void leaveOutSource(const QString& path, Source& source, const QString& reason);
  // The caption sheet's resources in the output, with the registration
  // colour space when asked: one dictionary each, shared by the captions.
  QPDFObjectHandle captionResources(bool registration);

  QPDF& output_;
  QString workFolder();

  OpenedSources* opened_ = nullptr;
  std::function<QString()> makeWorkFolder_;
  std::optional<QString> workFolder_;
  PdfPageForms forms_;
  appearance::AppearanceFonts appearanceFonts_;  // the system fonts of the drawn appearances' text
  SpilledStreams spilled_;  // what the placed pages' drawing made, out of memory
  std::map<QString, std::unique_ptr<Source>> sources_;
  std::vector<CaptionText> captions_;
  std::vector<QString> captionSwatches_;
  std::vector<QRectF> captionBoxes_;
  std::unique_ptr<QPDF> captionSheet_;
  std::vector<std::string> captionContents_;  // each caption's content, cut from the sheet
  QPDFObjectHandle captionResources_, captionResourcesPlain_, captionResourcesRegistration_;
  std::vector<std::optional<Drawable>> captionForms_;
  QPDFObjectHandle registration_;
  LeftOutPages leftOut_;
  qint64 largestWritten_ = 0;
};

}  // namespace plakato::standin
