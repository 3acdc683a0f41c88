#pragma once

#include <QString>
#include <optional>

#include "common/regularfile.h"

namespace plakato {

struct OpenedPdf;  // openedpdf.h

// The number of pages of a PDF (or PDF-compatible AI) file as the stand-in
// places it: by the one reading rule of pdfreading.h as the export's reader
// reads it (readPdfPagesToPlace), without rendering and without asking anyone
// anything; -1 when the file is not a regular file, has no PDF header
// (pdfheader.h), is locked, or that reader cannot read it. Where the file
// lists, its pages are the file list's. The file opened to count them goes to
// *opened, for the export that follows, when it is still the version read
// before the count.
int countPdfPagesToPlace(const QString& path, const FileVersion& version, std::optional<OpenedPdf>* opened);

}  // namespace plakato
