#pragma once
// The file preview (ファイルプレビュー): the page of one file-list row, fitted
// into the preview canvas, and its size in millimetres for the sheet label.
//
// The reader is chosen by the file's kind (its first bytes, else its name):
// PDF and AI through the PDF page reader (pdfread/), EPS through
// Ghostscript and then the PDF page reader, JPEG, TIFF, PNG, GIF, BMP and
// PSD through the decoder the export places them with (imageread/). Every
// other file, a blank page's empty path among them, shows the picture
// NoImage, and so does a file that cannot be read or that the export
// refuses; their size label is empty. A page is drawn at the canvas's resolution,
// never at its full size, so one huge page or image costs no more than a
// small one.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace plakato {
class OpenedSources;  // pdfread/openedsources.h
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

// The preview of page `page` (from 1; used for PDF and AI only) of the file
// at path, for a canvas of that size. A PDF or AI file that cannot be read
// is reported by the PDF page reader as it reports any (pdfread/); nothing
// else is reported. sources: where the file list read its PDFs (the page
// drawn is found among their pages), or none.
FilePreview previewFile(const QString& path, std::int64_t page, const QSize& canvas,
                        OpenedSources* sources = nullptr);

}  // namespace plakato::diagrams
