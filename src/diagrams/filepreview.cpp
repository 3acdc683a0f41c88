#include "diagrams/filepreview.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/numbers.h"
#include "common/pictures.h"
#include "common/regularfile.h"
#include "diagrams/exportedpage.h"
#include "pdfread/contentkind.h"
#include "pdfread/pdfpagereader.h"
#include "imageread/postscript.h"
#include "imageread/rasterfacts.h"

namespace plakato::diagrams {

namespace {

// A page is drawn at the resolution at which it fits the canvas; this only
// bounds the resolution of pages of a few points.
constexpr double kLargestPreviewDpi = 2400;

// Points truncated to a whole number. A length a hair below a whole number
// of points (a resolution stored in fixed point gives 143.99999 for 144) is
// that number.
std::uint32_t wholePoints(double points) {
  const double whole = std::floor(points + 1e-4);
  if (!(whole > 0)) return 0;
  if (whole >= double(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return std::uint32_t(whole);
}

// A page picture and the size of the page in points.
struct PageShown {
  QImage picture;
  QSizeF points;
};

// answersFor: the file the operator's answers are kept for (the EPS whose
// conversion is read); empty: path itself.
std::optional<PageShown> pdfPage(const QString& path, std::int64_t page, const QSize& canvas,
                                 const PreviewDrawing& drawing, const QString& answersFor = QString()) {
  PdfPageReader reader(drawing.sources);
  if (drawing.answers) reader.rememberAnswers(drawing.answers, answersFor);
  if (drawing.givenUp) reader.setGiveUp(drawing.givenUp);
  // The page as the export prints it: with the form fields and marks the
  // export draws itself drawn by the same code.
  reader.setPageReplacement(pagesAsExported(drawing.givenUp));
  const int pageNumber = int(std::clamp<std::int64_t>(page, 0, std::numeric_limits<int>::max()));
  // The size first: a file that cannot be read is then reported once.
  const std::optional<QSizeF> size = reader.pageSize(path, pageNumber);
  if (!size) return std::nullopt;
  const PagePicture picture = reader.renderPage(path, pageNumber, kLargestPreviewDpi, canvas);
  if (picture.isNull()) return std::nullopt;
  return PageShown{picture.image, *size};
}

std::optional<PageShown> postScriptPage(const QString& path, const QSize& canvas, const PreviewDrawing& drawing) {
  QTemporaryDir folder;
  if (!folder.isValid()) return std::nullopt;
  const QString converted = folder.filePath(QStringLiteral("preview.pdf"));
  // Ghostscript is not asked on the way: it has the drawing's time left.
  int timeout = drawing.postScriptLimitMs;
  if (drawing.timeLeftMs) timeout = std::min(timeout, drawing.timeLeftMs());
  if (timeout <= 0 || (drawing.givenUp && drawing.givenUp())) return std::nullopt;
  if (!imageread::convertPostScriptToPdf(path, converted, nullptr, timeout)) return std::nullopt;
  // The reader's questions are about the EPS, the file the operator chose.
  PreviewDrawing converting = drawing;
  converting.sources = nullptr;
  return pdfPage(converted, 1, canvas, converting, path);
}

// The page size in points of an image as shown: a quarter turn swaps its sides.
QSizeF shownPoints(const imageread::RasterFacts& facts) {
  const QSizeF stored = pageSizeFromPixels(facts.pixels.width(), facts.pixels.height(), facts.dpiX, facts.dpiY);
  return imageread::orientationSwapsSides(facts.orientation) ? stored.transposed() : stored;
}

// A raster image read by the decoder the export places it with (the table
// of imageread/picturedecoder.h), reduced to the canvas and turned as the
// export turns it: what the export refuses shows no picture.
std::optional<PageShown> imagePage(const QString& path, const QSize& canvas) {
  QFile file(path);
  if (!openRegularFile(file)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  file.close();
  const std::optional<imageread::RasterScreenPicture> decoded = imageread::rasterScreenPicture(bytes, canvas);
  if (!decoded) return std::nullopt;
  return PageShown{decoded->picture, shownPoints(decoded->facts)};
}

QImage fitted(const QImage& page, const QSize& canvas) {
  QImage result(canvas, QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  if (page.isNull() || canvas.isEmpty()) return result;
  QPainter painter(&result);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fittedPageRect(page.size(), canvas), page);
  return result;
}

}  // namespace

PreviewReader previewReaderFor(const QString& path) {
  // The kinds the file list takes, by the rule it tells them by: the
  // file's first bytes, else its name.
  switch (documentKindOf(path)) {
    case ContentKind::Pdf: return PreviewReader::Pdf;
    case ContentKind::PostScript: return PreviewReader::PostScript;
    case ContentKind::Unknown: return PreviewReader::None;
    default: return PreviewReader::Image;
  }
}

QString millimetresOfPoints(std::uint32_t points) {
  const double mm = double(points) / 72 * 25.4;
  return formatNumber(std::round(mm * 10) / 10);
}

QString pageSizeLabel(const QSizeF& points) {
  return QStringLiteral("サイズ : 幅 : ") + millimetresOfPoints(wholePoints(points.width())) +
         QStringLiteral("mm 縦 : ") + millimetresOfPoints(wholePoints(points.height())) + QStringLiteral("mm");
}

QRectF fittedPageRect(const QSize& picture, const QSize& canvas) {
  if (picture.isEmpty() || canvas.isEmpty()) return QRectF();
  const double s = std::min(double(canvas.width()) / picture.width(), double(canvas.height()) / picture.height());
  const double w = std::floor(picture.width() * s);
  const double h = std::floor(picture.height() * s);
  return QRectF((canvas.width() - w) / 2, (canvas.height() - h) / 2, w, h);
}

std::optional<FilePreview> previewPage(const FilePreviewRequest& request, const PreviewDrawing& drawing) {
  const QString& path = request.path;
  const QSize& canvas = request.canvas;
  const PreviewReader reader = previewReaderFor(path);
  std::optional<PageShown> shown;
  // A FIFO, a device or a folder in a file's place shows nothing and is not
  // read (a FIFO could hold the program for good). A file that is missing is
  // the readers' to find: the PDF reader reports it.
  if (reader != PreviewReader::None && !isSpecialFile(path)) {
    switch (reader) {
      case PreviewReader::Pdf: shown = pdfPage(path, request.page, canvas, drawing); break;
      case PreviewReader::PostScript: shown = postScriptPage(path, canvas, drawing); break;
      case PreviewReader::Image: shown = imagePage(path, canvas); break;
      case PreviewReader::None: break;
    }
  }
  // A page drawn whole is the page, however soon after its drawing the
  // caller gave it up: whether it is still wanted is the caller's to tell.
  if (!shown) return std::nullopt;
  return FilePreview{fitted(shown->picture, canvas), pageSizeLabel(shown->points)};
}

FilePreview noImagePreview(const QSize& canvas) { return FilePreview{fitted(pictures::NoImage(), canvas), QString()}; }

FilePreview previewFile(const QString& path, std::int64_t page, const QSize& canvas, const PreviewDrawing& drawing) {
  std::optional<FilePreview> shown = previewPage(FilePreviewRequest{path, page, canvas}, drawing);
  return shown ? std::move(*shown) : noImagePreview(canvas);
}

}  // namespace plakato::diagrams
