#include "pdfread/pdfpagereader.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <poppler-qt6.h>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <mutex>
#include <new>
#include <utility>

#include "common/dialogs.h"
#include "common/regularfile.h"
#include "pdfread/objectnesting.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"
#include "pdfread/popplerload.h"

namespace plakato {

namespace {

// Codes that the reader answers without asking.
bool isSilentCode(int code) { return code == 116 || code == 63; }

// Thrown from a read of the file when the library reads on after the call
// was given up. The library stops a drawing from outside only at its check
// between the operators of a content stream, which some pages never reach,
// but it reads the file as it draws. Once the call is given up, each read
// first fails: the library takes that as a file cut short and gets out
// through its own paths, letting go of what it holds (a content stream
// being parsed ends there). A tiling pattern of a tiny step reads on
// regardless, its pattern's content anew for each of millions of cells
// inside one operator: after kFailedReadsBeforeThrow failed reads this is
// thrown. The library as installed is built without exception tables, so
// the throw passes its frames without running their destructors: the
// drawing's output device and its bitmap (about the picture's size: some
// hundred kilobytes at the preview's canvas, megabytes for a page drawn at
// full size) are never freed, and a lock of the document held there is
// destroyed still locked with the document, dropped on the way out. Caught
// by the reader's public functions alone.
struct DrawingGivenUp {};
// How many reads fail once a call is given up before the next one throws:
// far more than the library makes on its way out (one or two), few enough
// that the tiny step throws within some milliseconds.
constexpr int kFailedReadsBeforeThrow = 1024;

constexpr double kMetresPerInch = 0.0254;

void logLine(const QString& line) { qDebug().noquote() << line; }

// The reader the PDF library's reports of this thread go to; none: the
// debug log. Each thread has its own: the file list's pages are counted on
// the reading thread while the preview draws on its own thread, each with a
// reader of its own.
thread_local PdfPageReader* listeningReader = nullptr;

// The resolution at which a page of pageSize points, drawn at dpi, fits into
// fitInto pixels: dpi itself when it already does.
double resolutionThatFits(const QSizeF& pageSize, double dpi, const QSize& fitInto) {
  if (!(dpi > 0) || pageSize.isEmpty() || fitInto.isEmpty()) return dpi;
  // One pixel to spare on either side: the library rounds the picture's
  // size up.
  const double widest = (fitInto.width() - 1) * 72.0 / pageSize.width();
  const double tallest = (fitInto.height() - 1) * 72.0 / pageSize.height();
  return std::max(std::min({dpi, widest, tallest}), 1e-3);
}

}  // namespace

// Routes the PDF library's reports met on this thread to one reader for as
// long as it lives. The library has one report function for the whole
// process, installed once and never changed, so that no thread changes it
// while another reports through it; it passes each report to the reader
// listening on the thread the report is made on.
class PdfPageReader::ReportCapture {
 public:
  explicit ReportCapture(PdfPageReader* reader) : previous_(listeningReader) {
    static std::once_flag installed;
    std::call_once(installed, [] { Poppler::setDebugErrorFunction(&forward, QVariant()); });
    listeningReader = reader;
  }
  ~ReportCapture() { listeningReader = previous_; }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

 private:
  // Reports while no reader listens go to the debug log, as the library
  // itself would write them.
  static void forward(const QString& report, const QVariant&) {
    if (listeningReader) {
      listeningReader->libraryReport(report);
    } else {
      logLine(report);
    }
  }

  PdfPageReader* previous_;
};

// The bytes of a page drawn in the file's place (setPageReplacement()), read
// as the file is: each read first asks the reader.
class PdfPageReader::GivingUpBuffer : public QBuffer {
 public:
  GivingUpBuffer(const QByteArray& bytes, PdfPageReader& reader) : reader_(reader) { setData(bytes); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (reader_.readStopped(failedReads_)) return -1;
    return QBuffer::readData(data, maxSize);
  }

 private:
  PdfPageReader& reader_;
  int failedReads_ = 0;
};

// A document opened for one call, with the device it is read through (the
// document goes first).
struct PdfPageReader::Opened {
  std::unique_ptr<QIODevice> file;
  std::unique_ptr<Poppler::Document> document;
  explicit operator bool() const { return document != nullptr; }
};

QSizeF pageSizeFromPixels(double widthPx, double heightPx, double dpiX, double dpiY) {
  return QSizeF(widthPx / (dpiX / 72.0), heightPx / (dpiY / 72.0));
}

QSizeF PagePicture::sizeInPoints() const {
  if (image.isNull()) return QSizeF();
  return pageSizeFromPixels(image.width(), image.height(), dpiX, dpiY);
}

PdfPageReader::PdfPageReader(OpenedSources* sources) : sources_(sources) {}
PdfPageReader::~PdfPageReader() = default;

QString PdfPageReader::libraryReportMessage(const QString& report) {
  static const QRegularExpression pattern(
      QStringLiteral("^(?:[A-Za-z ]*Error|[A-Za-z ]*Warning)(?: \\((-?[0-9]+)\\))?: (.*)$"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(report);
  if (!match.hasMatch()) return report;
  QString message = match.captured(2).trimmed();
  if (!match.captured(1).isEmpty()) {
    message += QStringLiteral(" (at byte %1)").arg(match.captured(1));
  }
  return message;
}

void PdfPageReader::beginCall(const QString& path, bool mayGiveUp) {
  ignoreWarnings_ = false;
  cancelled_ = false;
  collecting_ = false;
  collectedReports_.clear();
  path_ = path;
  mayGiveUp_ = mayGiveUp && givenUp_ != nullptr;
  gaveUp_ = false;
}

void PdfPageReader::rememberAnswers(PdfAnswerMemory* memory, const QString& file) {
  memory_ = memory;
  memoryFile_ = file;
}

void PdfPageReader::setGiveUp(std::function<bool()> givenUp) { givenUp_ = std::move(givenUp); }

bool PdfPageReader::givingUp() {
  if (!gaveUp_ && mayGiveUp_ && givenUp_()) gaveUp_ = true;
  return gaveUp_;
}

bool PdfPageReader::readStopped(int& failedReads) {
  if (!givingUp()) return false;
  if (++failedReads > kFailedReadsBeforeThrow) throw DrawingGivenUp();
  return true;
}

void PdfPageReader::setPageReplacement(PageReplacement replacement) { replacement_ = std::move(replacement); }

bool PdfPageReader::shouldAbortDrawing(const QVariant& reader) {
  return static_cast<PdfPageReader*>(reader.value<void*>())->givingUp();
}

PdfPageReader::Answer PdfPageReader::reportEvent(int code, const QString& message,
                                                 PdfEventKind kind) {
  return handleEvent(code, message, kind, true);
}

void PdfPageReader::libraryReport(const QString& report) {
  if (givingUp()) return;  // see handleEvent()
  const QString message = libraryReportMessage(report);
  if (collecting_) {
    // While the file is opened the reports are held: if it cannot be opened
    // at all they explain the one error that follows, otherwise they are
    // shown as warnings once it is open.
    logLine(QStringLiteral("%1: %2").arg(kPdfLibraryReport).arg(message));
    collectedReports_ << message;
    return;
  }
  handleEvent(kPdfLibraryReport, message, PdfEventKind::Warning, true);
}

PdfPageReader::Answer PdfPageReader::handleEvent(int code, const QString& message,
                                                 PdfEventKind kind, bool log) {
  // A call given up reports and asks nothing more: what goes wrong on its
  // way out (the reads of the file fail) is the giving up's own doing.
  if (givingUp()) {
    cancelled_ = true;
    return Answer::Cancel;
  }
  const QString line = QStringLiteral("%1: %2").arg(code).arg(message);
  if (log) logLine(line);
  if (cancelled_) return Answer::Cancel;
  if (isSilentCode(code)) return Answer::Continue;
  const bool warning = kind == PdfEventKind::Warning;
  if (warning && ignoreWarnings_) return Answer::Continue;
  // The file's answer, when the caller keeps one: its first question is its
  // only one.
  const QString file = memoryFile_.isEmpty() ? path_ : memoryFile_;
  const bool remembering = memory_ && !file.isEmpty();
  quint64 since = 0;
  if (remembering) {
    if (const std::optional<Answer> given = memory_->answerFor(file)) {
      if (*given == Answer::Cancel) cancelled_ = true;
      return *given;
    }
    since = memory_->generation();
  }

  ButtonDialog dialog;
  dialog.message = warning ? QStringLiteral("A warning occurred while processing your PDF code.")
                           : QStringLiteral("An error occurred while processing your PDF code.");
  dialog.explanation = line;
  dialog.icon = DialogIcon::Caution;
  dialog.buttons << QStringLiteral("Continue");
  if (warning) dialog.buttons << QStringLiteral("Ignore warnings");
  dialog.buttons << QStringLiteral("Cancel");
  dialog.defaultButton = 0;
  dialog.cancelButton = int(dialog.buttons.size()) - 1;

  const int answer = dialogs().choose(dialog);
  const Answer given = answer == dialog.cancelButton ? Answer::Cancel : Answer::Continue;
  if (remembering) memory_->remember(file, given, since);
  if (given == Answer::Cancel) {
    cancelled_ = true;
    return Answer::Cancel;
  }
  if (warning && answer == 1) ignoreWarnings_ = true;
  return Answer::Continue;
}

PdfPageReader::Opened PdfPageReader::open(const QString& path) {
  if (!isPdfFile(path)) return {};
  return load(path);
}

bool PdfPageReader::isPdfFile(const QString& path) {
  // Only a regular file is opened: a FIFO or a device in its place would
  // block the program for good.
  QFile file(path);
  QString reason;
  if (!openRegularFile(file, &reason)) {
    handleEvent(kPdfCannotOpen, QStringLiteral("Cannot open the file %1: %2").arg(path, reason),
                PdfEventKind::Error, true);
    return false;
  }
  // Read as PDF only with the PDF header near its start, as the stand-in
  // places it: the library would open some files without one, which then
  // could never be placed.
  if (!hasPdfHeader(file.read(kPdfHeaderSearchBytes))) {
    if (QFileInfo(path).suffix().compare(QLatin1String("ai"), Qt::CaseInsensitive) == 0) {
      // An Illustrator file can be read only when it was saved PDF-compatible:
      // then it begins like a PDF file.
      handleEvent(kPdfNotReadable,
                  QStringLiteral("The Illustrator file %1 was saved without PDF compatibility and "
                                 "cannot be read. Save it again in Illustrator with \"Create PDF "
                                 "Compatible File\" on.")
                      .arg(path),
                  PdfEventKind::Error, true);
    } else {
      handleEvent(kPdfNotReadable,
                  QStringLiteral("The file %1 is not a PDF file: it has no PDF header (%PDF-) in its "
                                 "first %2 bytes.")
                      .arg(path)
                      .arg(kPdfHeaderSearchBytes),
                  PdfEventKind::Error, true);
    }
    return false;
  }
  return true;
}

PdfPageReader::Opened PdfPageReader::load(const QString& path, QString* refusal) {
  // poppler sizes its table by numbers qpdf's reading does not weigh (its
  // sections' free entries, a rebuild's lines): it is handed a file only as
  // popplertables.h decides. A call that can be given up reads the file
  // through a device that stops the library at its next read once it is.
  std::function<bool()> failRead;
  if (mayGiveUp_) failRead = [this, failedReads = 0]() mutable { return readStopped(failedReads); };
  collecting_ = true;
  collectedReports_.clear();
  PopplerOpening opening = openInPoppler(path, [this] { return givingUp(); }, std::move(failRead));
  collecting_ = false;
  const QStringList reports = std::exchange(collectedReports_, {});
  if (opening.gaveUp || givingUp()) return {};
  if (!opening.refusal.isEmpty()) {
    if (refusal) {
      *refusal = opening.refusal;
    } else {
      handleEvent(kPdfNotReadable,
                  QStringLiteral("The file %1 is damaged: its cross-reference table would number its objects beyond "
                                 "what a file of its size may use (%2).")
                      .arg(path, opening.refusal),
                  PdfEventKind::Error, true);
    }
    return {};
  }
  Opened opened;
  opened.file = std::move(opening.file);
  opened.document = std::move(opening.document);
  return loaded(std::move(opened), reports);
}

PdfPageReader::Opened PdfPageReader::loadDrawn(const QByteArray& bytes) {
  collecting_ = true;
  collectedReports_.clear();
  Opened opened;
  auto buffer = std::make_unique<GivingUpBuffer>(bytes, *this);
  if (buffer->open(QIODevice::ReadOnly)) opened.document = Poppler::Document::load(buffer.get());
  opened.file = std::move(buffer);
  collecting_ = false;
  const QStringList reports = std::exchange(collectedReports_, {});
  return loaded(std::move(opened), reports);
}

PdfPageReader::Opened PdfPageReader::loaded(Opened opened, const QStringList& reports) {
  const QString& path = path_;
  std::unique_ptr<Poppler::Document>& document = opened.document;
  if (!document) {
    QString message = QStringLiteral("The file %1 is not a PDF file, or it is damaged beyond repair.")
                          .arg(path);
    if (!reports.isEmpty()) message += QStringLiteral(" (%1)").arg(reports.last());
    handleEvent(kPdfNotReadable, message, PdfEventKind::Error, true);
    return {};
  }
  if (document->isLocked()) {
    // The library's own report (a wrong password) says no more than this.
    handleEvent(kPdfLocked,
                QStringLiteral("The file %1 is locked with a password and cannot be read.").arg(path),
                PdfEventKind::Error, true);
    return {};
  }
  for (const QString& report : reports) {
    if (handleEvent(kPdfLibraryReport, report, PdfEventKind::Warning, false) == Answer::Cancel) {
      return {};
    }
  }
  return opened;
}

std::optional<int> PdfPageReader::pageIndex(const Poppler::Document& document, int pageNumber) {
  const int count = document.numPages();
  if (pageNumber < 1 || pageNumber > count) {
    handleEvent(kPdfNoSuchPage,
                QStringLiteral("Page %1 does not exist; the file has %2 pages.").arg(pageNumber).arg(count),
                PdfEventKind::Error, true);
    return std::nullopt;
  }
  return pageNumber - 1;
}

int PdfPageReader::pageCount(const QString& path, QString* refusal, SourceCost* cost) {
  // The count runs to its end: it reads without drawing.
  beginCall(path, false);
  ReportCapture capture(this);
  if (refusal) refusal->clear();
  if (!isPdfFile(path)) return 0;
  // The export's reader first: it refuses a damaged file at once where this
  // reader may work for long (object numbers near the end of its range).
  PdfReading reading;
  try {
    reading = sources_ ? sources_->readForList(path) : readPdf(path);
  } catch (const std::bad_alloc&) {
    if (refusal) *refusal = kReadingMemoryReason;
    return 0;
  }
  if (!reading.readable() && !reading.wantsPassword) {
    if (refusal) *refusal = reading.refusal;
    return 0;
  }
  // A file locked with a password is this reader's to report, as before.
  // A file this reader would number beyond the rule's bound is refused by
  // the rule's reason, as one qpdf numbers so.
  QString tooHigh;
  const Opened opened = load(path, &tooHigh);
  if (!tooHigh.isEmpty() && refusal) *refusal = tooHigh;
  if (!opened || cancelled_) return 0;
  reading = agreeWithPreview(std::move(reading), *opened.document);
  if (!reading.readable()) {
    if (refusal) *refusal = reading.refusal;
    return 0;
  }
  if (cost) {
    cost->pdfObjects = reading.objects;
    cost->pdfObjectsReached = reading.objectsReached;
    cost->pdfObjectStreamMarkItems = reading.objectStreamMarkItems;
    cost->drawnPages = reading.drawnPages;
    cost->largestWrittenStream = reading.largestWrittenStream;
  }
  return reading.pages;
}

PagePicture PdfPageReader::renderPage(const QString& path, int pageNumber, double dpi, QSize fitInto) {
  beginCall(path, true);
  ReportCapture capture(this);
  try {
    return drawPage(path, pageNumber, dpi, fitInto);
  } catch (const DrawingGivenUp&) {
    gaveUp_ = true;
    return {};
  }
}

PagePicture PdfPageReader::drawPage(const QString& path, int pageNumber, double dpi, QSize fitInto) {
  if (givingUp()) return {};
  const Opened opened = open(path);
  if (!opened || cancelled_) return {};
  Poppler::Document* document = opened.document.get();
  std::optional<int> index = pageIndex(*document, pageNumber);
  if (!index) return {};
  // Drawing follows some of what the page refers to by recursion: a page
  // that nests too deep is not drawn at all. One that does not may be
  // drawn otherwise than the file holds it.
  std::optional<QByteArray> replaced;
  FoundPage replace;
  if (replacement_) {
    replace = [this, &replaced, pageNumber](OpenedPdf& file, QPDFObjectHandle page) {
      replaced = replacement_(file, page, pageNumber);
    };
  }
  if (!pageNestingProblem(path, pageNumber, sources_, replace).isEmpty()) {
    handleEvent(kPdfNestsTooDeep,
                QStringLiteral("Page %1 of %2 cannot be drawn: its objects nest more than %3 levels deep.")
                    .arg(pageNumber)
                    .arg(path)
                    .arg(kDeepestNesting),
                PdfEventKind::Error, true);
    return {};
  }
  if (givingUp()) return {};
  Opened drawn;
  if (replaced) {
    drawn = loadDrawn(*replaced);
    if (!drawn || cancelled_) return {};
    document = drawn.document.get();
    index = 0;
  }
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  const std::unique_ptr<Poppler::Page> page = document->page(*index);
  if (page) dpi = resolutionThatFits(page->pageSizeF(), dpi, fitInto);
  // The library asks between the operators of a content stream whether to
  // stop; the reads of the file ask too (GivingUpFile, GivingUpBuffer).
  QImage image = !page ? QImage()
                 : mayGiveUp_ ? page->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                                                  &shouldAbortDrawing, QVariant::fromValue<void*>(this))
                            : page->renderToImage(dpi, dpi);
  // A drawing stopped on the way is not the page; one that no look gave up
  // is drawn whole.
  if (cancelled_ || gaveUp_) return {};
  if (image.isNull()) {
    handleEvent(kPdfRenderFailed,
                QStringLiteral("Page %1 of %2 could not be drawn.").arg(pageNumber).arg(path),
                PdfEventKind::Error, true);
    return {};
  }
  const int dotsPerMetre = int(std::lround(dpi / kMetresPerInch));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  return PagePicture{image, dpi, dpi};
}

std::optional<QSizeF> PdfPageReader::pageSize(const QString& path, int pageNumber) {
  beginCall(path, true);
  ReportCapture capture(this);
  try {
    return measurePage(path, pageNumber);
  } catch (const DrawingGivenUp&) {
    gaveUp_ = true;
    return std::nullopt;
  }
}

std::optional<QSizeF> PdfPageReader::measurePage(const QString& path, int pageNumber) {
  if (givingUp()) return std::nullopt;
  const Opened opened = open(path);
  if (!opened || cancelled_) return std::nullopt;
  const std::optional<int> index = pageIndex(*opened.document, pageNumber);
  if (!index) return std::nullopt;
  const std::unique_ptr<Poppler::Page> page = opened.document->page(*index);
  if (!page || cancelled_ || givingUp()) return std::nullopt;
  return page->pageSizeF();
}

// ---------------------------------------------------------------------------
// The answers kept per file

std::optional<PdfPageReader::Answer> PdfAnswerMemory::answerFor(const QString& file) const {
  const std::lock_guard lock(mutex_);
  const auto found = answers_.constFind(file);
  if (found == answers_.constEnd()) return std::nullopt;
  return *found;
}

quint64 PdfAnswerMemory::generation() const {
  const std::lock_guard lock(mutex_);
  return generation_;
}

void PdfAnswerMemory::remember(const QString& file, PdfPageReader::Answer answer, quint64 since) {
  const std::lock_guard lock(mutex_);
  if (since == generation_ && !answers_.contains(file)) answers_.insert(file, answer);
}

void PdfAnswerMemory::forget() {
  const std::lock_guard lock(mutex_);
  answers_.clear();
  ++generation_;
}

}  // namespace plakato
