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
// refuses numbers beyond its own range at once. poppler rebuilds a damaged
// file's table from its bytes in a way of its own, which can find numbers
// qpdf never reads: the poppler adapter applies the same bound to them
// before poppler opens a file (rebuiltobjects.h).

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/regularfile.h"
#include "common/sourcecost.h"

class QPDF;
class QPDFObjGen;
class QPDFObjectHandle;

namespace Poppler {
class Document;
}

namespace plakato {

struct OpenedPdf;      // openedpdf.h
class OpenedSources;  // openedsources.h

// The highest object number a file of fileBytes bytes may use: one for every
// byte of it, at least 1,048,576 and at most 8,388,608 (within which
// poppler's table takes a second or two at worst).
qint64 highestObjectNumberAllowed(qint64 fileBytes);

// The reason a file is refused whose objects are numbered up to highest,
// beyond the allowed number: "オブジェクト番号 20,000,000 が大きすぎます（…）".
QString objectNumberTooHighReason(qint64 highest, qint64 allowed);

struct PdfReading {
  // The pages listed and placed: the page tree's leaves as the export reads
  // them. A file with a leaf the export reads as no page (a damaged page
  // object it takes for null) is refused (refusal names the page), never
  // listed with a page that could not be placed.
  int pages = 0;
  // The first page from which the preview's reader may number the pages
  // otherwise (it may skip a page the export reads as null); 0 for none.
  int firstDoubtfulPage = 0;
  // Why the file cannot be listed (Japanese), empty when it can.
  QString refusal;
  // qpdf asks for a password; whether the file is locked is the preview
  // reader's to say (refusal holds qpdf's reason).
  bool wantsPassword = false;
  // The objects the file's cross-reference data names: what a reading of it
  // can make, and what keeping it opened may hold.
  qint64 objects = 0;
  // Of them, those the reading reached from its pages, as the export follows
  // them: the page tree's nodes and pages, the pages' content streams and
  // annotations, and what their resources and the catalog's parts the
  // export copies refer to (no more than objects).
  qint64 objectsReached = 0;
  // The items of marks' arrays that qpdf parses with the file's object
  // streams (objectstreams.h: ObjectStreamMarks::markItems): a reading of
  // the file holds them as long as it is kept.
  qint64 objectStreamMarkItems = 0;
  // What the export would draw for the pages' annotations that print
  // without an appearance, for each page with something to draw
  // (pagerefusals.h: annotationDrawingCost), counted within the budgets of
  // a page and of the file (readingbudget.h).
  QList<PageDrawingCost> drawnPages;
  // The bytes of the largest stream the export's writer would hold at once
  // of what the pages bring (writtenstreams.h): their content, resources
  // and printing annotations' appearances, and what the catalog gives the
  // output.
  qint64 largestWrittenStream = 0;

  bool readable() const { return refusal.isEmpty(); }
};

// The reason a reading gives when memory ran short while it read: never
// damage, the file is not at fault.
inline const QString kReadingMemoryReason = QStringLiteral("メモリが足りないため、最後まで読めませんでした");

// The reading rule on a PDF that qpdf has opened (openPdf, openedpdf.h), as
// the export reads it: its object numbers stay within
// highestObjectNumberAllowed, its page tree is read as the renderers read
// it and within the budget of readingbudget.h, its form fields and its
// pages' resources (forms inside forms) are within their limits, it has a
// page, and it did not change while it was read. The page tree is put right
// (pagetree.h), so that qpdf lists the pages it counts; their objects go to
// *pages when given. A pure step: it touches nothing but opened.
//
// What memory ran short for (std::bad_alloc, also where qpdf turned it into
// a warning and read on) is thrown as std::bad_alloc, and a stop for the
// program's end as TerminationStop (common/termination.h): neither is the
// file's fault. Every other failure is the file's, a refusal with its
// reason.
PdfReading readOpenedPdf(OpenedPdf& opened, std::vector<QPDFObjGen>* pages = nullptr);

// The file at path opened with qpdf (openPdf) and read by readOpenedPdf; the
// refusal when it cannot be opened. The opened file goes to *opened when it
// is readable and opened is given. The file must be a regular file with a
// PDF header (pdfheader.h). Throws as readOpenedPdf does.
PdfReading readPdf(const QString& path, std::optional<OpenedPdf>* opened = nullptr,
                   std::vector<QPDFObjGen>* pages = nullptr);

// The reading, or a refusal when the preview's reader (document, poppler)
// numbers the pages from reading.firstDoubtfulPage on otherwise: it has
// fewer pages than the export reads, so it skipped one of them.
PdfReading agreeWithPreview(PdfReading reading, const Poppler::Document& document);

// What is called with a PDF opened with qpdf and one of its pages.
using FoundPage = std::function<void(OpenedPdf& opened, QPDFObjectHandle page)>;

// A reason (Japanese) when what page pageNumber (1-based) refers to nests
// deeper than kDeepestNesting (objectnesting.h, the page measured whole and
// the walk stopping at every page), for the preview's reader about to draw
// it: poppler follows some chains by recursion as it draws a page (the /Next
// actions of a link, functions made of functions). The page is found among
// the pages a reading kept in sources found of the same version of the file
// (OpenedSources::pageObject), else by walking the page tree. Empty when it
// does not nest too deep, and when the file or the page cannot be read (the
// reader says so itself). A page that does not nest too deep is handed to
// found (when given) with the file opened, which may read on in it; what
// found throws is thrown.
QString pageNestingProblem(const QString& path, int pageNumber, const OpenedSources* sources = nullptr,
                           const FoundPage& found = {});

// What the export copies from a source's catalog into its own: the output
// intents, the layers, and where it flattens form fields, the form's default
// resources, which their appearances take in (not the form's fields, which
// the copy never follows). An entry the catalog lacks is null.
std::vector<QPDFObjectHandle> catalogPartsCopied(QPDF& pdf, bool formResources);

// What qpdf reports of a problem with a file, without the path its own
// texts begin with (the message names the file already): "unable to find
// trailer dictionary while recovering damaged file (at byte 12)".
QString qpdfProblem(const std::exception& problem);

}  // namespace plakato
