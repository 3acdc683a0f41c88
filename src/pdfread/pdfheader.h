#pragma once
// Whether a file's first bytes make it a PDF, as the PDF readers decide it:
// the header "%PDF-" somewhere within the first 1024 bytes (some producers
// put a few bytes before it). A file without one is not read as PDF.
// Poppler looks for it at the first 1019 positions (1024 less its five
// characters) and warns that a file may not be PDF otherwise; this is the
// same rule.

#include <QByteArray>
#include <QString>

namespace plakato {

// How many leading bytes of a file the header may lie in.
inline constexpr qsizetype kPdfHeaderSearchBytes = 1024;

// True when the header begins at one of the first kPdfHeaderSearchBytes - 5
// bytes of head.
bool hasPdfHeader(const QByteArray& head);

// Reads the leading bytes of the file at path; false when it has no header
// or cannot be read.
bool fileHasPdfHeader(const QString& path);

}  // namespace plakato
