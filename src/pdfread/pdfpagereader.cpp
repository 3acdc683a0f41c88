#include "pdfread/pdfpagereader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <poppler-qt6.h>

#include <cmath>
#include <mutex>
#include <new>

#include "common/dialogs.h"
#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "pdfread/objectnesting.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"

namespace plakato {

namespace {

// Codes that the reader answers without asking.
bool isSilentCode(int code) { return code == 116 || code == 63; }

constexpr double kMetresPerInch = 0.0254;

void logLine(const QString& line) { qDebug().noquote() << line; }

// The reader the PDF library's reports of this thread go to; none: the
// debug log. Each thread has its own: the file list's pages are counted on a
// worker thread while the preview draws on the main thread, each with a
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

void PdfPageReader::beginCall() {
  ignoreWarnings_ = false;
  cancelled_ = false;
  collecting_ = false;
  collectedReports_.clear();
}

PdfPageReader::Answer PdfPageReader::reportEvent(int code, const QString& message,
                                                 PdfEventKind kind) {
  return handleEvent(code, message, kind, true);
}

void PdfPageReader::libraryReport(const QString& report) {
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
  const QString line = QStringLiteral("%1: %2").arg(code).arg(message);
  if (log) logLine(line);
  if (cancelled_) return Answer::Cancel;
  if (isSilentCode(code)) return Answer::Continue;
  const bool warning = kind == PdfEventKind::Warning;
  if (warning && ignoreWarnings_) return Answer::Continue;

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
  if (answer == dialog.cancelButton) {
    cancelled_ = true;
    return Answer::Cancel;
  }
  if (warning && answer == 1) ignoreWarnings_ = true;
  return Answer::Continue;
}

std::unique_ptr<Poppler::Document> PdfPageReader::open(const QString& path) {
  if (!isPdfFile(path)) return nullptr;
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

std::unique_ptr<Poppler::Document> PdfPageReader::load(const QString& path) {
  collecting_ = true;
  collectedReports_.clear();
  // poppler opens the file by its Qt path, as UTF-8: a name that is not is
  // handed over as a descriptor opened by its bytes.
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(DescriptorPath(path).name());
  collecting_ = false;
  const QStringList reports = collectedReports_;
  collectedReports_.clear();

  if (!document) {
    QString message = QStringLiteral("The file %1 is not a PDF file, or it is damaged beyond repair.")
                          .arg(path);
    if (!reports.isEmpty()) message += QStringLiteral(" (%1)").arg(reports.last());
    handleEvent(kPdfNotReadable, message, PdfEventKind::Error, true);
    return nullptr;
  }
  if (document->isLocked()) {
    // The library's own report (a wrong password) says no more than this.
    handleEvent(kPdfLocked,
                QStringLiteral("The file %1 is locked with a password and cannot be read.").arg(path),
                PdfEventKind::Error, true);
    return nullptr;
  }
  for (const QString& report : reports) {
    if (handleEvent(kPdfLibraryReport, report, PdfEventKind::Warning, false) == Answer::Cancel) {
      return nullptr;
    }
  }
  return document;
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

int PdfPageReader::pageCount(const QString& path, QString* refusal) {
  beginCall();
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
  const std::unique_ptr<Poppler::Document> document = load(path);
  if (!document || cancelled_) return 0;
  reading = agreeWithPreview(std::move(reading), *document);
  if (!reading.readable()) {
    if (refusal) *refusal = reading.refusal;
    return 0;
  }
  return reading.pages;
}

PagePicture PdfPageReader::renderPage(const QString& path, int pageNumber, double dpi, QSize fitInto) {
  beginCall();
  ReportCapture capture(this);
  const std::unique_ptr<Poppler::Document> document = open(path);
  if (!document || cancelled_) return {};
  const std::optional<int> index = pageIndex(*document, pageNumber);
  if (!index) return {};
  // Drawing follows some of what the page refers to by recursion: a page
  // that nests too deep is not drawn at all.
  if (!pageNestingProblem(path, pageNumber, sources_).isEmpty()) {
    handleEvent(kPdfNestsTooDeep,
                QStringLiteral("Page %1 of %2 cannot be drawn: its objects nest more than %3 levels deep.")
                    .arg(pageNumber)
                    .arg(path)
                    .arg(kDeepestNesting),
                PdfEventKind::Error, true);
    return {};
  }
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  const std::unique_ptr<Poppler::Page> page = document->page(*index);
  if (page) dpi = resolutionThatFits(page->pageSizeF(), dpi, fitInto);
  QImage image = page ? page->renderToImage(dpi, dpi) : QImage();
  if (cancelled_) return {};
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
  beginCall();
  ReportCapture capture(this);
  const std::unique_ptr<Poppler::Document> document = open(path);
  if (!document || cancelled_) return std::nullopt;
  const std::optional<int> index = pageIndex(*document, pageNumber);
  if (!index) return std::nullopt;
  const std::unique_ptr<Poppler::Page> page = document->page(*index);
  if (!page || cancelled_) return std::nullopt;
  return page->pageSizeF();
}

}  // namespace plakato
