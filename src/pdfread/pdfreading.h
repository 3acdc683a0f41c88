#pragma once
// The one rule by which the program reads a PDF's pages, for the file list,
// the preview and the stand-in's placing and export alike.
//
// Two readers meet a PDF: qpdf, which the export copies the pages with, and
// poppler, which the preview draws them with. A file is taken only when
// both open it, and its pages are the leaves of its page tree as the
// renderers read them: the pages that really exist, whatever the tree's
// /Count says (poppler counts by /Count), each with the number the export
// places it by, the tree put right so that qpdf lists the same (pagetree.h).
// Before either reader follows anything a file controls by recursion, it is
// measured without recursion (pagetree.h, formfields.h, objectnesting.h), and
// a file whose nesting goes beyond the program's limits, or whose pages would
// cost a run more than its budget (readingbudget.h), is refused with its
// reason.
//
// Both readers do work in proportion to the highest object number a file
// uses, not to its size: poppler keeps a table entry for every number up to
// it, so an 80-byte file that names object 20,000,000 costs it seconds and
// hundreds of megabytes. Object numbers beyond what the file's size can hold
// are refused (highestObjectNumberAllowed); qpdf reads the file first, and
// refuses numbers beyond its own range at once.

#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include "common/regularfile.h"

namespace Poppler {
class Document;
}

namespace plakato {

struct OpenedPdf;  // openedpdf.h

// The highest object number a file of fileBytes bytes may use: one for every
// byte of it, at least 1,048,576 and at most 8,388,608 (within which
// poppler's table takes a second or two at worst).
qint64 highestObjectNumberAllowed(qint64 fileBytes);

struct PdfReading {
  // The pages listed and placed: the page tree's leaves as the export reads
  // them. A leaf the export reads as no page (a damaged page object it takes
  // for null) keeps its place, so that page N is the same page for both
  // readers; the export refuses to place such a page.
  int pages = 0;
  // The first page from which the preview's reader may number the pages
  // otherwise (it may skip a page the export reads as null); 0 for none.
  int firstDoubtfulPage = 0;
  // Why the file cannot be listed (Japanese), empty when it can.
  QString refusal;
  // qpdf asks for a password; whether the file is locked is the preview
  // reader's to say (refusal holds qpdf's reason).
  bool wantsPassword = false;

  bool readable() const { return refusal.isEmpty(); }
};

// Reads the file at path as the export does: qpdf opens it, its object
// numbers stay within highestObjectNumberAllowed, its page tree is read as
// the renderers read it and within the budget of readingbudget.h, its form
// fields and its pages' resources (forms inside forms) are within their
// limits, it has a page, and it did not change while it was read. The file
// must be a regular file with a PDF header (pdfheader.h).

//
// A page tree written the plain way is read from the file's bytes, without
// qpdf making objects of its pages (walkPlainPageTree, pagetree.h): the same
// rule, the same pages, the same refusals; any other is read whole by qpdf.
//
// A file it finds readable is read once while it is unchanged: the opened
// file is kept with its reading, for the version of the file it read, and a
// reading of that version again (the file added once more) gives the same
// reading without reading the file. A few files are kept, up to
// kMostPagesKept pages between them, the latest read last to go; the
// stand-in placing one takes it over (readPdfPagesToPlace).
PdfReading readPdfPages(const QString& path);

// The pages the opened files kept by readPdfPages may hold between them: a
// file of 50,000 pages (bench/addfile.sh) is kept from its adding to the run
// that places it (its objects some 500 MB when qpdf read it whole; the
// cross-reference table and the few objects qpdf made when its plain tree
// alone was read).
inline constexpr int kMostPagesKept = 65536;

// The same reading by the export's reader alone, for the stand-in about to
// place the file and for the export opening a file it places itself: the
// file, read before at version, is opened as the export opens it
// (openPdf, openedpdf.h), and when it is readable, still that version, the
// opened file goes to *opened, its page tree put right (pagetree.h) and what
// was measured of it kept, for the export to take over. What only the
// preview's reader needs (poppler opening the file and numbering its pages
// alike: agreeWithPreview) is not asked: the stand-in places and exports by
// qpdf's reading alone. A file readPdfPages kept at that version is taken
// over without opening it again: as it was read when qpdf read it whole,
// read whole first when its plain tree alone was read (that reading stands).
PdfReading readPdfPagesToPlace(const QString& path, const FileVersion& version, std::optional<OpenedPdf>* opened);

// Reads whole (as readPdfPagesToPlace reads a file) the file at path that
// readPdfPages kept after reading its plain tree alone, on the calling
// thread, and keeps it read whole, so that the stand-in placing it takes it
// over without reading it: the file list's adding calls it once the reading
// is listed, on a thread of its own. A placing that asks for the file
// meanwhile waits for it. Nothing when no such file is kept.
void readKeptPdfWhole(const QString& path);

// How many times a file has been read whole (qpdf's objects made of its
// pages, its tree put right) in this process: what the checks that a file
// is read once while it is unchanged count, beside pdfFilesOpened().
qint64 pdfFilesReadWhole();

// While one lives on a thread, the opened files that the readings on that
// thread no longer need (a file read and refused, a file kept before and let
// go for a newer one) are freed when it ends rather than during the reading:
// the adding thread hands its reading to the file list first and frees a
// large file's objects afterwards (a second or so for 50,000 pages). One at
// a time on a thread.
class FreedAfterReading {
 public:
  FreedAfterReading();
  ~FreedAfterReading();
  FreedAfterReading(const FreedAfterReading&) = delete;
  FreedAfterReading& operator=(const FreedAfterReading&) = delete;

  // Frees the opened file here if one lives on this thread, else at once.
  static void free(OpenedPdf opened);

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

// The reading, or a refusal when the preview's reader (document, poppler)
// numbers the pages from reading.firstDoubtfulPage on otherwise: it has
// fewer pages than the export reads, so it skipped one of them.
PdfReading agreeWithPreview(PdfReading reading, const Poppler::Document& document);

// A reason (Japanese) when what page pageNumber (1-based) refers to nests
// deeper than kDeepestNesting (objectnesting.h, the page measured whole and
// the walk stopping at every page), for the preview's reader about to draw
// it: poppler follows some chains by recursion as it draws a page (the /Next
// actions of a link, functions made of functions). Empty when it does not,
// and when the file or the page cannot be read (the reader says so itself).
QString pageNestingProblem(const QString& path, int pageNumber);

// What qpdf reports of a problem with a file, without the path its own
// texts begin with (the message names the file already): "unable to find
// trailer dictionary while recovering damaged file (at byte 12)".
QString qpdfProblem(const std::exception& problem);

}  // namespace plakato
