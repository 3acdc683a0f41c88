#pragma once
// The kind of a document handed to the file list, and so how its pages are
// counted. Decided here, in one place, for every way a document arrives (the
// open button, a drop, the documents handed to the program).

#include <QString>

namespace plakato {

enum class FileKind {
  Pdf,             // pdf and ai: the PDF page reader counts the pages
  LayoutDocument,  // indd: the layout application counts the pages
  OnePage,         // eps and the raster kinds (jpg, jpeg, tif, tiff, png, gif, bmp, psd): one page
  Unsupported,     // anything else: refused with a message
};

// The kind of the document at path, told by the extension of its file name:
// the last of the name's "."-separated parts, letter case ignored. A name
// without "." is its own extension ("png" is a PNG); a name ending in "."
// has none.
FileKind fileKindOf(const QString& path);

// That extension, in lower case: "pdf" for "report.PDF", "png" for "png",
// "gz" for "archive.tar.gz", empty for "name." and for an empty path.
QString fileExtensionOf(const QString& path);

}  // namespace plakato
