#pragma once
// The object numbers poppler would take from a file's bytes were it to
// rebuild the file's cross-reference table, and where those beyond the
// reading rule's bound (highestObjectNumberAllowed, pdfreading.h) are
// written: what popplertables.h decides poppler's reading of a file by.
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
// rule alone never sees the number. The rebuild also makes its table as
// large as the /Size of the trailer dictionary it takes (any line that
// begins with "trailer", the dictionary read from the file after it).
//
// The lines are poppler's: at most 255 bytes each (a longer line goes on as
// the next), ended by LF, CR or CR LF; a line, and what follows each
// "endobj" in it, is looked at from its first non-blank byte; the number,
// the generation and "obj" may each begin the next line; a NUL ends what is
// looked at of a line. The scan keeps poppler's line buffer as poppler does
// (what a short line leaves of a longer one before it, the NUL written over
// each "endobj"), so the numbers it finds are the ones poppler would take.
// It reads the file once, 64 KB at a time, and the trailers' dictionaries
// as poppler's parser reads them (popplersyntax.h), all of them together no
// more than twice the file; it looks at the request to end the program
// (common/termination.h) at each read; what it found of the last files
// scanned is kept by path and file version, so that the preview's drawings
// of one file scan it once.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plakato {

// A stretch of a file's bytes, [begin, end).
struct ByteRange {
  qint64 begin = 0;
  qint64 end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The most numbers beyond the bound whose places a scan keeps: a file that
// writes more is not handed to poppler at all (popplertables.h).
inline constexpr int kMostHiddenNumbers = 4096;

// What poppler's rebuild of a file's table would take from its bytes.
struct RebuiltNumbers {
  // The highest object number its table would make room for, 0 for none:
  // the N of each "N G obj", the /Size of each trailer less one.
  qint64 highest = 0;
  // Where the numbers beyond the bound of the file's size are written
  // (their bytes: an object number's digits, a /Size's token), in the
  // file's order; all of them unless tooMany.
  std::vector<ByteRange> beyond;
  bool tooMany = false;
  // The trailers' dictionaries run on over one another further than a scan
  // reads: what the rebuild would take from them is not known.
  bool tangled = false;
};

// What poppler's rebuild would take from the file at path; nothing when
// the file cannot be read (poppler then says so itself) or when giveUp
// (asked at each read, when given) said to stop. Throws TerminationStop
// once the program is asked to end.
std::shared_ptr<const RebuiltNumbers> rebuiltNumbers(const QString& path, const std::function<bool()>& giveUp = {});

// rebuiltNumbers()' highest number.
std::optional<qint64> highestRebuiltObjectNumber(const QString& path, const std::function<bool()>& giveUp = {});

// Where poppler's reading of the file open at descriptor begins: its header,
// when it is within the first bytes (pdfheader.h); else the file's first
// byte. Offsets in the file's cross-reference data count from there.
qint64 popplerStreamStart(int descriptor);

}  // namespace plakato
