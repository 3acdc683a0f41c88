#pragma once

#include <QString>

namespace plakato {

// The number of pages of a PDF (or PDF-compatible AI) file by the one
// reading rule of pdfreading.h, read without rendering and without asking
// anyone anything; -1 when the file is not a regular file, has no PDF header
// (pdfheader.h), is locked, or either reader cannot read it.
int countPdfPagesQuietly(const QString& path);

}  // namespace plakato
