#pragma once
// EPS and PostScript sources become PDF with Ghostscript, run as a separate
// process with an argument list (never through a shell).

#include <QString>

namespace plakato::standin {

// The arguments for converting `source` into the one-page PDF `target`,
// cropped to the EPS bounding box and without lossy image re-encoding. The
// source is passed with -f so that a name beginning with "-" or "@" is
// still read as a file name.
QStringList ghostscriptArguments(const QString& source, const QString& target);

// Runs Ghostscript; false with *error when it is missing, fails, runs longer
// than `timeoutMs` or leaves no PDF behind.
bool convertPostScriptToPdf(const QString& source, const QString& target, QString* error,
                            int timeoutMs = 300000);

}  // namespace plakato::standin
