#pragma once
// What kind of file a document is. The file list, the preview and the
// stand-in's placing follow one rule (documentKindOf()): its first bytes
// decide (a PDF named x.tif is a PDF); only when they tell nothing does its
// name's extension. The stand-in's export goes by the first bytes alone
// (contentKindOfFile()): a file whose bytes tell nothing is not placed there,
// whatever its name.

#include <QByteArray>
#include <QString>

namespace plakato {

enum class ContentKind {
  Pdf,         // PDF, and Illustrator files saved with PDF content
  PostScript,  // EPS (also DOS EPS binaries) and PostScript-only Illustrator files
  Jpeg,
  Png,
  Gif,
  Bmp,
  Tiff,
  Psd,
  Unknown,
};

// The kind from the first bytes of a file (kPdfHeaderSearchBytes are
// enough: a PDF header may lie anywhere in them).
ContentKind sniffContentKind(const QByteArray& head);
// Reads the first bytes of the file; Unknown when it cannot be read or is not
// a regular file.
ContentKind contentKindOfFile(const QString& path);

// The kind a file's name promises, by the extension of its name (the last
// of the name's "."-separated parts, letter case ignored; a name without "."
// is its own extension): pdf and ai a PDF, eps PostScript, jpg and jpeg,
// tif and tiff, png, gif, bmp, psd their raster kinds; anything else Unknown.
ContentKind contentKindByName(const QString& path);

// Why a file of no kind that can be placed (Unknown) is not placed.
inline const QString kUnplaceableKindReason = QStringLiteral("配置できる種類のファイル（PDF、EPS、画像）ではありません");

// The kind of the file at path: by its first bytes, else by its name.
ContentKind documentKindOf(const QString& path);

// The extension of the file name in path, in lower case: "pdf" for
// "report.PDF", "png" for "png", "gz" for "archive.tar.gz", empty for "name."
// and for an empty path.
QString fileExtensionOf(const QString& path);

}  // namespace plakato
