#pragma once
// Reading PDF files (and Illustrator files, which are read as PDF): the page
// count, a page's size and a picture of a page.
//
// Problems are reported as events, each with a code and a message. Every event
// is written to the debug log as "code: message". Codes 116 and 63 pass
// silently; so do warnings once the operator has chosen "Ignore warnings"
// during the same call. Every other event waits for the operator in a dialog
// (through plakato::dialogs()): "Continue" goes on, "Ignore warnings" (offered
// for warnings) goes on and silences the call's further warnings, "Cancel"
// gives the call up (a count of 0, no picture, no size).
//
// A caller may keep the operator's answers beyond one call
// (rememberAnswers(), PdfAnswerMemory): then a file's first question is its
// only one, and its answer holds for every later event of that file, in this
// call and in later ones, until the caller forgets the answers. The file
// preview does so; the file list's count asks per call.
//
// A caller may give a drawing up (setGiveUp()): the reader asks the caller
// between the page's drawing operations and at every read from the file,
// and stops at once when it says so, with no picture, no size, no event and
// no question. The file preview gives up a drawing that a newer one
// replaces, that takes longer than its time, or that the program's end
// interrupts.
//
// A caller may have a page drawn otherwise than the file holds it
// (setPageReplacement()): the file preview draws a page with the
// appearances the export draws on it, so that preview and print agree.
//
// The reader's own codes:
//   1  the file cannot be opened (missing, unreadable, or not
//      a regular file: a FIFO, a device, a folder)            error
//   3  the file is not PDF (or a PDF-compatible Illustrator
//      file), or it is damaged beyond repair                  error
//   4  the file is locked with a password                     error
//   9  the page does not exist                                error
//   12 the page could not be drawn                            error
//   13 the page's objects nest too deep to be drawn (the
//      library would follow them by recursion)                error
//   20 a problem the PDF library met and worked around        warning

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/sourcecost.h"

class QPDFObjectHandle;

namespace Poppler {
class Document;
}

namespace plakato {

enum class PdfEventKind { Error, Warning };

enum PdfEventCode : int {
  kPdfCannotOpen = 1,
  kPdfNotReadable = 3,
  kPdfLocked = 4,
  kPdfNoSuchPage = 9,
  kPdfRenderFailed = 12,
  kPdfNestsTooDeep = 13,
  kPdfLibraryReport = 20,
};

// A page size in points from a picture's pixels and resolution:
// pixels × 72 ÷ dots per inch, in floating point.
QSizeF pageSizeFromPixels(double widthPx, double heightPx, double dpiX, double dpiY);

// A picture of a page and the resolution it was drawn at. The image's dots
// per metre are set too; the exact resolution is kept here because dots per
// metre are whole numbers.
struct PagePicture {
  QImage image;
  double dpiX = 0;
  double dpiY = 0;
  bool isNull() const { return image.isNull(); }
  // The page's size in points as the picture measures it.
  QSizeF sizeInPoints() const;
};

class OpenedSources;     // openedsources.h
class PdfAnswerMemory;   // below
struct OpenedPdf;        // openedpdf.h

class PdfPageReader {
 public:
  enum class Answer { Continue, Cancel };

  // sources: where the export's reader keeps the files it read (the file
  // list's count keeps a readable file there for the run that places it,
  // and the preview finds the page it draws among its pages); none: each
  // call reads the file afresh and keeps nothing.
  explicit PdfPageReader(OpenedSources* sources = nullptr);
  ~PdfPageReader();
  PdfPageReader(const PdfPageReader&) = delete;
  PdfPageReader& operator=(const PdfPageReader&) = delete;

  // The number of pages by the one reading rule of pdfreading.h, read
  // without drawing anything; 0 when the file cannot be read or the operator
  // cancelled. A file that the reader itself opens but the rule refuses (the
  // export's reader cannot open it, its nesting is too deep, its object
  // numbers too high, as qpdf reads them or as this reader's rebuild of a
  // damaged table would take them) raises no event: its reason (Japanese) goes to
  // *refusal; so does the memory reason (kReadingMemoryReason) when memory
  // ran short while it was read. A stop for the program's end
  // (TerminationStop) is thrown. What the file costs a run beyond its pages
  // (its objects, what its pages draw: PdfReading) goes to *cost when it is
  // counted.
  int pageCount(const QString& path, QString* refusal = nullptr, SourceCost* cost = nullptr);

  // The largest picture drawn when the caller names no size of its own: 64 MB
  // at four bytes a pixel.
  static constexpr QSize kLargestPicture{4096, 4096};

  // A picture of page pageNumber (from 1) drawn at dpi dots per inch; a null
  // picture when there is none. A page that would come out larger than
  // fitInto on either side is drawn at the lower resolution at which it fits,
  // so that one huge page never costs a gigabyte; the picture's dpiX and dpiY
  // say at which resolution it was drawn.
  PagePicture renderPage(const QString& path, int pageNumber, double dpi = 72,
                         QSize fitInto = kLargestPicture);

  // The size in points (width, height) of page pageNumber as a viewer shows
  // it, read without drawing the page; nothing when there is no such page.
  std::optional<QSizeF> pageSize(const QString& path, int pageNumber);

  // One event: logs it, asks when it must, and answers. Each call of the three
  // functions above starts with warnings not ignored and nothing cancelled.
  Answer reportEvent(int code, const QString& message, PdfEventKind kind);

  // Keeps the answers of this reader's questions in memory (not owned; none:
  // each call asks anew), as the answers for file: the file the operator
  // chose (an EPS whose conversion is read); empty: the file each call reads.
  void rememberAnswers(PdfAnswerMemory* memory, const QString& file = QString());

  // The drawing (pageSize(), renderPage()) is no longer wanted once givenUp
  // answers true: it is asked often, on the calling thread, and must be
  // cheap. None: every call runs to its end. The count (pageCount()) never
  // gives up.
  void setGiveUp(std::function<bool()> givenUp);
  // Whether the last call stopped because it was given up.
  bool gaveUp() const { return gaveUp_; }

  // The page renderPage() draws in place of the file's own: given the file
  // opened with qpdf, the object of the page and its number (asked once the
  // page is known to exist and to nest within the limits), the bytes of a
  // PDF whose first page is drawn instead, read as the file would be (its
  // reports, the giving up); nothing: the page as the file holds it. What it
  // throws (a stop for the program's end, memory that ran short)
  // renderPage() throws. None: every page as the file holds it.
  using PageReplacement =
      std::function<std::optional<QByteArray>(OpenedPdf& opened, QPDFObjectHandle page, int pageNumber)>;
  void setPageReplacement(PageReplacement replacement);

  // The message of a report of the PDF library, without its "Error: " prefix;
  // a byte position it names is kept as "(at byte N)".
  static QString libraryReportMessage(const QString& report);

 private:
  class ReportCapture;
  class GivingUpBuffer;
  struct Opened;

  // mayGiveUp: the call can be given up (a drawing, when setGiveUp() gave a
  // check).
  void beginCall(const QString& path, bool mayGiveUp);
  Answer handleEvent(int code, const QString& message, PdfEventKind kind, bool log);
  void libraryReport(const QString& report);
  // True once the caller gave the call up (asked at most until it says so).
  bool givingUp();
  // Whether a read of the library's must fail, the call given up; throws
  // DrawingGivenUp once failedReads (the reading device's count) shows the
  // library reading on regardless.
  bool readStopped(int& failedReads);
  // Opens the file for one call; nothing (after an event) when it cannot be
  // read or the operator cancelled.
  Opened open(const QString& path);
  // Whether the file is a regular file with a PDF header (an event when not).
  bool isPdfFile(const QString& path);
  // Loads a file found a PDF file; nothing (after an event) when it cannot be
  // read or the operator cancelled. A file whose table the library would
  // make larger than the reading rule allows (popplertables.h) is not
  // loaded: its reason goes to *refusal when given (the count), else to an
  // event. A call that can be given up reads the file through a device that
  // stops the library at its next read once it is.
  Opened load(const QString& path, QString* refusal = nullptr);
  // Loads the bytes of a page drawn in the file's place, as load() does.
  Opened loadDrawn(const QByteArray& bytes);
  // The library's document of opened, after the reports met while it was
  // loaded (an event when it cannot be read); nothing after an event.
  Opened loaded(Opened opened, const QStringList& reports);
  // The page's index in the document, after an event when it does not exist.
  std::optional<int> pageIndex(const Poppler::Document& document, int pageNumber);
  PagePicture drawPage(const QString& path, int pageNumber, double dpi, QSize fitInto);
  std::optional<QSizeF> measurePage(const QString& path, int pageNumber);
  static bool shouldAbortDrawing(const QVariant& reader);

  OpenedSources* sources_;
  bool ignoreWarnings_ = false;
  bool cancelled_ = false;
  bool collecting_ = false;        // while the file is being opened
  QStringList collectedReports_;   // library reports met while opening
  QString path_;                   // the file of the call under way
  PdfAnswerMemory* memory_ = nullptr;
  QString memoryFile_;
  std::function<bool()> givenUp_;
  bool mayGiveUp_ = false;         // the call under way can be given up
  bool gaveUp_ = false;
  PageReplacement replacement_;
};

// The operator's answers to the PDF page reader's questions, one per file,
// kept beyond one call by a caller that asks once per file (the file
// preview): the first answer given for a file is the answer to every later
// event of that file until forget(). Used from several threads at once.
class PdfAnswerMemory {
 public:
  // The answer given for file, if any.
  std::optional<PdfPageReader::Answer> answerFor(const QString& file) const;
  // Counts forget(): a question asked before the latest forget() is not
  // remembered.
  quint64 generation() const;
  // Keeps answer for file, unless forget() was called since generation()
  // answered `since`.
  void remember(const QString& file, PdfPageReader::Answer answer, quint64 since);
  // Forgets every answer.
  void forget();

 private:
  mutable std::mutex mutex_;
  QHash<QString, PdfPageReader::Answer> answers_;
  quint64 generation_ = 0;
};

}  // namespace plakato
