#pragma once
// EPS and PostScript sources become PDF with Ghostscript, run as a separate
// process with an argument list (never through a shell), contained: it may
// read the one EPS it is given and write its own output, nothing else.

#include <QString>
#include <QStringList>

namespace plakato::standin {

// How long one conversion may take: far more than a page needs.
inline constexpr int kPostScriptTimeoutMs = 30000;

// The arguments for converting `source` into the one-page PDF `target`,
// cropped to the EPS bounding box and without lossy image re-encoding.
// -dSAFER with reading permitted for source alone and writing for target
// alone. The source is passed with -f so that a name beginning with "-" or
// "@" is still read as a file name.
QStringList ghostscriptArguments(const QString& source, const QString& target);

// Converts the EPS `source` into the PDF `target`. Ghostscript runs in a
// private folder made beside target, which is its working folder and, in an
// empty subfolder, its temporary folder; it sees the EPS there under a fixed
// name, so nothing in the file's own name can widen what it may read.
// False with *error when Ghostscript is missing, fails, runs longer than
// timeoutMs, is stopped because the program is ending (SIGTERM, SIGINT), or
// leaves no PDF behind.
bool convertPostScriptToPdf(const QString& source, const QString& target, QString* error,
                            int timeoutMs = kPostScriptTimeoutMs);

}  // namespace plakato::standin
