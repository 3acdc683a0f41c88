#pragma once
// EPS and PostScript sources become PDF with Ghostscript, run as a separate
// process with an argument list (never through a shell), contained: it may
// read the one EPS it is given and write its own output, nothing else.

#include <QString>
#include <QStringList>
#include <optional>

#include "imageread/epsboxes.h"

namespace plakato::imageread {

// How long one conversion may take: far more than a page needs.
inline constexpr int kPostScriptTimeoutMs = 30000;

// The arguments for converting `source` into the one-page PDF `target`
// without lossy image re-encoding. -dSAFER with reading permitted for source
// alone and writing for target alone. The source is passed with -f so that a
// name beginning with "-" or "@" is still read as a file name.
//
// With a box (read from the file's comments, epsboxes.h), the page is that
// box: the medium is fixed at the box's size (-dDEVICEWIDTHPOINTS,
// -dDEVICEHEIGHTPOINTS, -dFIXEDMEDIA) and a page offset moves the box's
// lower-left corner to the page's, so the drawing lies on the page as it lies
// in its box, whatever page size or matrix the file sets up. Without one,
// Ghostscript's -dEPSCrop looks for a box itself and, finding none, leaves
// its default paper.
QStringList ghostscriptArguments(const QString& source, const QString& target, const std::optional<EpsBox>& box);

// Converts the EPS `source` into the PDF `target`, its page the box that the
// file's comments give (readEps). Ghostscript runs in a
// private folder made beside target, which is its working folder and, in an
// empty subfolder, its temporary folder; it sees the EPS there under a fixed
// name, so nothing in the file's own name can widen what it may read.
// False with *error when the file cannot be read or is a DOS-binary EPS
// whose sections lie outside it or its box is one Ghostscript cannot take
// (readEps), when memory runs short reading it ("メモリが足りないため、…"),
// when Ghostscript is missing, fails (its words in brackets; its memory
// running short, /VMerror, told as memory), runs longer than timeoutMs, is
// stopped because the program is ending (SIGTERM, SIGINT), or leaves no PDF
// behind.
bool convertPostScriptToPdf(const QString& source, const QString& target, QString* error,
                            int timeoutMs = kPostScriptTimeoutMs);

}  // namespace plakato::imageread
