#pragma once
// The kind of a document handed to the file list, and so how its pages are
// counted. Decided here, in one place, for every way a document arrives (the
// open button, a drop, the documents handed to the program), by the one rule
// the stand-in's placing follows too (pdfread/contentkind.h): the file's
// first bytes, else its name.

#include <QString>

#include "pdfread/contentkind.h"

namespace plakato {

enum class FileKind {
  Pdf,             // PDF content (pdf and ai): the PDF page reader counts the pages
  LayoutDocument,  // indd: the layout application counts the pages
  OnePage,         // PostScript (eps) and the raster kinds (jpg, jpeg, tif, tiff, png, gif, bmp, psd): one page
  Unsupported,     // anything else: refused with a message
};

// The kind of the document at path: a file whose first bytes are a PDF is a
// PDF, whose are PostScript or an image one page, whatever its name. When
// the bytes tell nothing (an unreadable or damaged file, a layout document)
// the name's extension does (contentKindByName(); "indd" a layout document).
FileKind fileKindOf(const QString& path);
// The same for the file at path whose kind documentKindOf() gave as content:
// the file is not read again.
FileKind fileKindOf(ContentKind content, const QString& path);

}  // namespace plakato
