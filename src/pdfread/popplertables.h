#pragma once
// How the program hands a PDF to poppler: only so that poppler cannot make
// its cross-reference table larger than the reading rule allows a file of
// its size (highestObjectNumberAllowed, pdfreading.h).
//
// poppler 22.12 (Debian 12's) makes room in its table for every entry a
// file names before it reads any: a table's subsection "first n" (free
// entries too), an xref stream's /Size and each pair of its /Index, the
// /Size of a trailer, of the stream a trailer's /XRefStm names and of every
// section its /Prev chain reaches, and, when it rebuilds a damaged table,
// the N of every line "N G obj" and the /Size of the trailer it finds
// (rebuiltobjects.h). It allocates the table at once (40 bytes an entry:
// 1.2 GB for 30,000,000), and when that fails under an address-space limit
// it falls back to a rebuild that frees the table twice: the program aborts.
//
// So before poppler sees a file its bytes are read as poppler reads them
// (popplersyntax.h):
// - the sections poppler can reach: from its startxref (the last one in the
//   file's last 24 KB, as poppler looks for it) and from where a linearized
//   file's first section begins (after the first "endobj" of its first
//   kilobyte), through every /Prev and /XRefStm any of them names. A file
//   whose sections name a size beyond the bound is refused with the
//   rule's reason, before poppler is handed it;
// - the numbers poppler's rebuild would take. Whether poppler rebuilds
//   cannot be known from the bytes alone: besides a broken startxref or
//   section, any object it fetches that is not where the table says, or
//   that the table does not hold, makes it rebuild, at its opening or at
//   any later drawing. A file whose opening certainly rebuilds (no
//   startxref, a section poppler cannot read, a trailer without a
//   reference to its catalog) with numbers beyond the bound is refused
//   before poppler is handed it. Any other file with such numbers is handed
//   to poppler with those numbers' bytes hidden (each replaced by an "x"):
//   only a rebuild reads them as numbers, so they change nothing else
//   poppler makes of the file, and whatever rebuild poppler then does stays
//   within the bound. A rebuild at the opening is a file the program
//   refuses all the same (poppler's reading of the true bytes would
//   number its objects beyond the bound); a file that opens without one
//   is read (a sound file whose stream holds "30000000 0 obj").
//
// Each scan is linear in the file: the sections' parses together read no
// more than twice the file and a megabyte, the rebuild's trailers likewise,
// a file that needs more is refused as tangled. Every piece read looks at
// the request to end the program and at the caller's giving up. The last
// files' verdicts are kept by path and version.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pdfread/rebuiltobjects.h"

namespace plakato {

// What the scan of a file's bytes decides of poppler's reading of it.
struct PopplerTables {
  // Why poppler must not be handed the file at all, in the reading rule's
  // words; empty when it may be.
  QString refusal;
  // The bytes poppler is handed as "x": numbers only its rebuild would read
  // beyond the bound. Empty: poppler reads the file as it is.
  std::vector<ByteRange> hidden;
  // Why a file read with hidden bytes is refused all the same when poppler
  // rebuilds its table as it opens it.
  QString rebuiltRefusal;
  // What the sections name: the largest table size (first + n, /Size), and
  // whether poppler's opening certainly rebuilds the table.
  qint64 sectionsSize = 0;
  bool openingRebuilds = false;
};

// The verdict for the file at path; nothing when the file cannot be read
// (poppler then says so itself) or giveUp (asked at each read) said to stop.
// Throws TerminationStop once the program is asked to end.
std::shared_ptr<const PopplerTables> popplerTables(const QString& path, const std::function<bool()>& giveUp = {});

// popplerTables()' refusal; empty also when no verdict was reached.
QString popplerTablesProblem(const QString& path, const std::function<bool()>& giveUp = {});

// The reason a file is refused whose cross-reference sections run over one
// another further than the scan reads.
QString tangledSectionsReason();

}  // namespace plakato
