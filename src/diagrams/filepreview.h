#pragma once
// The file preview (ファイルプレビュー): the page of one file-list row, fitted
// into the preview canvas, and its size in millimetres for the sheet label.
//
// The reader is chosen by the file's kind (its first bytes, else its name):
// PDF and AI through the PDF page reader (pdfread/), a page as the export
// prints it, with the fields and marks it draws itself (exportedpage.h), EPS
// through Ghostscript and then the PDF page reader, JPEG, TIFF, PNG, GIF,
// BMP and PSD through the decoder the export places them with (imageread/).
// Every other file, a blank page's empty path among them, shows the picture
// NoImage, and so does a file that cannot be read or that the export
// refuses; their size label is empty. A page is drawn at the canvas's
// resolution, never at its full size, so one huge page or image costs no
// more than a small one.
//
// The page may be drawn on a thread of its own (previewPage() uses no named
// picture; filepreviewrenderer.h draws the main window's preview so), and
// its drawing may be given up (PreviewDrawing).

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace plakato {
class OpenedSources;    // pdfread/openedsources.h
class PdfAnswerMemory;  // pdfread/pdfpagereader.h
}

namespace plakato::diagrams {

enum class PreviewReader { Pdf, PostScript, Image, None };

// The reader for a path, by the extension of its file name (letter case
// ignored): pdf, ai; eps; jpg, jpeg, tif, tiff, png, gif, bmp, psd; else none.
PreviewReader previewReaderFor(const QString& path);

// A length in whole points as millimetres with at most one decimal, rounded:
// 595 gives "209.9", 144 gives "50.8", 72 gives "25.4".
QString millimetresOfPoints(std::uint32_t points);

// "サイズ : 幅 : 209.9mm 縦 : 148.5mm" for a page of that size in points, each
// side first truncated to whole points.
QString pageSizeLabel(const QSizeF& points);

// Where a picture of that size lies in the canvas: as large as fits, its
// proportions kept (a small picture is enlarged), centred; the position may
// fall on half a pixel.
QRectF fittedPageRect(const QSize& picture, const QSize& canvas);

struct FilePreview {
  QImage picture;     // the canvas's size, transparent around the page
  QString sizeLabel;  // empty when the file cannot be read or has no reader
};

// Page `page` (from 1; used for PDF and AI only) of the file at path, for a
// canvas of that size.
struct FilePreviewRequest {
  QString path;
  std::int64_t page = 0;
  QSize canvas;
  bool operator==(const FilePreviewRequest&) const = default;
};

// How long Ghostscript may take over one EPS of the preview, at most (a
// drawing with less time left gives it that).
inline constexpr int kPostScriptPreviewTimeoutMs = 10000;

// How a page of the preview is drawn.
struct PreviewDrawing {
  // Where the file list read its PDFs (the page drawn is found among their
  // pages), or none.
  OpenedSources* sources = nullptr;
  // The operator's answers to the PDF page reader's questions, kept per
  // file (the previewed file: an EPS, not its conversion); none: every
  // reading asks anew.
  PdfAnswerMemory* answers = nullptr;
  // Asked often while the page is drawn (cheap, on the drawing thread):
  // true once the drawing is no longer wanted, which then stops as soon as
  // it can, showing nothing and asking nothing more. None: never.
  std::function<bool()> givenUp;
  // The milliseconds left to the drawing, for the one step that cannot be
  // asked on the way (Ghostscript's conversion of an EPS, which is then
  // stopped); none: that step's own limit.
  std::function<int()> timeLeftMs;
  // That step's own limit: the most Ghostscript may take over one EPS.
  int postScriptLimitMs = kPostScriptPreviewTimeoutMs;
};

// The page drawn for the preview, fitted into the canvas, with its size
// label; nothing when the file cannot be shown (no reader, cannot be read,
// refused) or the drawing was given up on the way (a page drawn whole is
// returned even when given up just after). A PDF or AI file that cannot be
// read is reported by the PDF page reader as it reports any (pdfread/);
// nothing else is reported. Uses no named picture: any thread may draw it.
std::optional<FilePreview> previewPage(const FilePreviewRequest& request, const PreviewDrawing& drawing = {});

// What a file that cannot be shown shows: the picture NoImage fitted into
// the canvas, and an empty size label. Main thread (the named pictures).
FilePreview noImagePreview(const QSize& canvas);

// The preview of page `page` of the file at path, for a canvas of that
// size: previewPage(), else noImagePreview(). Main thread.
FilePreview previewFile(const QString& path, std::int64_t page, const QSize& canvas,
                        const PreviewDrawing& drawing = {});

}  // namespace plakato::diagrams
