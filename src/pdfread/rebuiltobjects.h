#pragma once
// The object numbers poppler would take from a file's bytes were it to
// rebuild the file's cross-reference table, and the reading rule's bound on
// them (highestObjectNumberAllowed, pdfreading.h) applied before poppler
// opens the file.
//
// poppler rebuilds the table of a damaged file (a broken startxref, an
// object not where the table says, at the open or at any later fetch) by
// reading the file's bytes from its header on as lines, and makes room in
// its table for every number N of a line that starts with "N G obj":
// inside streams too, where qpdf's own rebuild does not look. An 885-byte
// file with the line "20000000 0 obj" in a content stream gets a table of
// twenty million entries, 1.2 GB at thirty million; under an address-space
// limit that allocation fails, and poppler 22.12 then frees twice and the
// program aborts. qpdf reads such a file without a fault, so the reading
// rule alone never sees the number: every way into poppler (the file list's
// count, the preview, the stand-in's pictures of its own export, the
// measuring of a page's content) first reads the bytes as poppler's rebuild
// would, and does not hand poppler a file whose numbers go beyond the bound.
//
// The lines are poppler's: at most 255 bytes each (a longer line goes on as
// the next), ended by LF, CR or CR LF; a line, and what follows each
// "endobj" in it, is looked at from its first non-blank byte; the number,
// the generation and "obj" may each begin the next line; a NUL ends what is
// looked at of a line. The scan keeps poppler's line buffer as poppler does
// (what a short line leaves of a longer one before it, the NUL written over
// each "endobj"), so the numbers it finds are the ones poppler would take.
// It reads the file once, 64 KB at a time, and looks at the request to end
// the program (common/termination.h) at each read; what it found of the
// last files scanned is kept by path and file version, so that the
// preview's drawings of one file scan it once.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace plakato {

// The highest object number poppler's rebuild would take from the file at
// path, 0 when it would take none; nothing when the file cannot be read
// (poppler then says so itself) or when giveUp (asked at each read, when
// given) said to stop. Throws TerminationStop once the program is asked to
// end.
std::optional<qint64> highestRebuiltObjectNumber(const QString& path, const std::function<bool()>& giveUp = {});

// Why poppler must not be handed the file at path: its rebuild would number
// objects beyond what its size allows, in the reading rule's words
// (objectNumberTooHighReason, pdfreading.h). Empty when it may, and when
// the scan could not be made or was given up. Throws as above.
QString rebuiltObjectNumberProblem(const QString& path, const std::function<bool()>& giveUp = {});

}  // namespace plakato
