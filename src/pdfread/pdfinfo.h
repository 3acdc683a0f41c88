#pragma once

#include <QString>

namespace plakato {

// The number of pages of a PDF (or PDF-compatible AI) file, read without
// rendering and without asking anyone anything; -1 when the file is not a
// regular file, has no PDF header (pdfheader.h), cannot be opened as PDF or
// is locked.
int countPdfPagesQuietly(const QString& path);

}  // namespace plakato
