#pragma once
// PDFs written byte by byte, for the files that real producers rarely write
// but that are met among public PDFs: page trees nested thousands deep, page
// counts that do not match the tree, damaged page objects, loops, object
// numbers near the end of the readers' range, forms nested in forms, form
// fields and action chains nested thousands deep.
//
// Every page they hold is 200 x 200 pt and shows the page of a numbered PDF
// (fixtures.h) whose number it is given: that page's colour over the page and
// a white top-left quarter, so identifyPlacedPage() tells it in a rendering.

#include <qpdf/QPDF.hh>

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace plakato::testing {

// One object of a handwritten PDF, written as "number generation obj". Its
// cross-reference entry gives listedGeneration (the generation it is
// written with, unless a test says otherwise).
struct PdfObject {
  qint64 number = 0;
  QByteArray body;
  int generation = 0;
  int listedGeneration = -1;
};

// A PDF of these objects with a classic cross-reference table that lists
// every number below the highest (free where there is no object) and a
// trailer naming object 1 the catalog (and holding trailerEntries).
QByteArray handwrittenPdf(const QList<PdfObject>& objects, const QByteArray& trailerEntries = {});
void writeBytes(const QString& path, const QByteArray& bytes);
// part, times times over.
QByteArray repeatedBytes(const QByteArray& part, int times);
// A PDF of the objects inStream (generation 0) written inside one object
// stream, its data not compressed, in the order given, and the objects
// onTheirOwn (streams, say) each on its own, with a cross-reference stream
// in place of a table naming object 1 the catalog.
QByteArray objectStreamPdf(const QList<PdfObject>& inStream, const QList<PdfObject>& onTheirOwn = {});
// An object stream of such a PDF: its number, the objects it holds
// (generation 0, in that order, its data not compressed), what its
// dictionary holds in place of its /Length (/Length 12 0 R, say), and its
// header's pairs as written, where they are not the objects' numbers and
// offsets.
struct ObjectStream {
  qint64 number = 0;
  QList<PdfObject> objects;
  QByteArray entries = {};
  QByteArray header = {};
};
// A PDF of these object streams and the objects onTheirOwn, with a
// cross-reference stream naming object 1 the catalog.
QByteArray objectStreamsPdf(const QList<ObjectStream>& streams, const QList<PdfObject>& onTheirOwn = {});

// The file opened by qpdf, as the export opens it, its warnings kept quiet.
std::unique_ptr<QPDF> openWithQpdf(const QString& path);

// The page object for page `number` (as numbered PDFs colour it) under the
// page-tree node `parent`, its content in object `contents`; extra goes into
// the page's dictionary as it is.
PdfObject colouredPage(qint64 object, qint64 parent, qint64 contents, const QByteArray& extra = {});
// The content stream object for page `number`.
PdfObject colouredContent(qint64 object, int number);

// Page 1 under `levels` page-tree nodes, each the only kid of the one above.
void writeDeepPageTree(const QString& path, int levels);
// A page tree whose /Count says `count` over the pages 1 .. pages.
void writeMiscountedPages(const QString& path, int pages, int count);
// Three pages, the second written as "5 1 obj" and asked for as "5 1 R" while
// the cross-reference table lists the object with generation 0: poppler
// finds it by reading the file again, qpdf reads null.
void writeMislistedSecondPage(const QString& path);
// Three kids, pages 1 and 3 and between them (or, with missingLast, after
// them) a reference to an object that does not exist: both readers read it as
// null.
void writeMissingPage(const QString& path, bool missingLast);
// A page tree in which a node is its own grandparent, and one in which two
// nodes share a kid node.
void writePageTreeLoop(const QString& path);
void writeSharedPageTreeNode(const QString& path);
// A tiny damaged file (no cross-reference table) whose catalog, page tree and
// page 1 are followed by an empty object numbered `number`.
void writeHugeObjectNumber(const QString& path, qint64 number);
// Page 1 drawn by a form XObject inside `levels` nested form XObjects.
void writeNestedForms(const QString& path, int levels);
// Page 1 with a text field under `levels` nested fields of the form.
void writeDeepFieldTree(const QString& path, int levels);
// Page 1 of a file encrypted by a security handler nobody knows.
void writeUnknownEncryption(const QString& path);
// Page 1 with a link whose action has `length` actions chained by /Next.
void writeActionChain(const QString& path, int length);

// Page 1 with `count` annotations of the subtype ("/Link", "/Square"), each
// naming the page in /P as many producers write them, in a band along the
// page's bottom edge that leaves the page's colour and its white quarter
// in view.
void writeAnnotatedPage(const QString& path, int count, const QByteArray& subtype);
// Pages 1 .. pages with one text field whose widgets, `ringObjects` - 1 of
// them spread over the pages in turn, each name the field in /Parent (and
// their page in /P) while the field lists them in /Kids: the field and its
// widgets refer to each other in one ring of ringObjects objects. The
// widgets share one appearance, a grey bar in the bottom band.
void writeFieldRing(const QString& path, int ringObjects, int pages);
// Pages 1 .. 3 with one empty page-tree node listed twice between them, as
// some producers leave one behind: no loop, no page.
void writeRepeatedEmptyNode(const QString& path);
// Three pages, the second's object holding an array of `numbers` zeros (in
// its /PieceInfo, which no reader draws): small in the file, large once qpdf
// has read the page.
void writeLargePageObject(const QString& path, int numbers);
// Page 1 listed `times` times in the root's /Kids (/Count says so too):
// `times` pages to every reader, all of them the one page object.
void writeRepeatedPage(const QString& path, int times);
// A page, then its content stream listed twice as if it were a page.
void writeStreamListedTwice(const QString& path);
// Page 1 drawn by two content streams: the first paints the page (as
// colouredContent does), the second holds `fillerBytes` spaces and then a
// blue square at 20 20 60 60 (points). The second is Flate-compressed: a
// gigabyte of spaces takes about a megabyte of the file.
void writeLongContentStream(const QString& path, qint64 fillerBytes);
// The blue square's rectangle on that page, in points (x, y up, width, height).
inline constexpr double kLongContentSquare[4] = {20, 20, 60, 60};

// Page 1 in a file whose catalog's /OutputIntents hold an intent that leads
// into a chain of `length` arrays, each holding the next by reference: what
// the export copies into its own catalog.
void writeDeepOutputIntents(const QString& path, int length);

// Page 1 with `count` printable squares in a grid over the page: every other
// one has an appearance (a red square, one stream they share), the rest
// none (a blue interior, drawn by the export).
void writeManyAnnotations(const QString& path, int count);

// The marks the export draws point by point where they come without an
// appearance, and how such a mark prints: drawn by the export, by an
// appearance of its own (a bar of the band's width in the mark's colour),
// or not at all (no print flag).
enum class DrawnMark { Squiggle, Ink, Polygon };
enum class MarkPrinting { DrawnByTheExport, WithItsAppearance, NotPrinted };
// Whether the pages' marks share one array of their points, or each has
// its own (as a file of real marks has).
enum class MarkArrays { Shared, OwnEach };
// Whether every object but the streams stands alone, or lies in an object
// stream (Flate-compressed, a hundred objects or 8 MB a stream, as
// `qpdf --object-streams=generate` writes them), with a cross-reference
// stream.
enum class MarkObjects { StandingAlone, InObjectStreams };

// Pages 1 .. pages, each with a mark of its own that prints as `printing`
// says, in dark green across the band along its bottom edge (below y = 40),
// that draws `count` elements: a squiggly underline of `count`
// quadrilaterals 600 pt long and 3 pt high, stacked, each running from 200
// pt left of the page to 200 pt right of it (each draws the most strokes a
// quadrilateral may: readingbudget.h), ink of one path of `count` points,
// a polygon of `count` vertices (both zigzagging across the band). The
// marks share one array of their points, written once, or each has a copy
// of its own (MarkArrays::OwnEach). Written to the file as it is made: a
// file of some hundred megabytes is never whole in memory.
void writeLargeMark(const QString& path, DrawnMark mark, int count, int pages = 1,
                    MarkPrinting printing = MarkPrinting::DrawnByTheExport, MarkArrays arrays = MarkArrays::Shared,
                    MarkObjects objects = MarkObjects::StandingAlone);

// Pages 1 .. pages of 200 x 200 pt, each drawn whole by an image of its own
// of widthPx x heightPx pixels of RGB noise, its samples stored without a
// filter (a scan saved uncompressed: 8192 x 8192 pixels take 192 MB, which
// the export's writer compresses and holds). Written to the file as it is
// made, never whole in memory.
void writeRawImages(const QString& path, int pages, int widthPx, int heightPx);

// Pages 1 .. pages of 200 x 200 pt (each its colour, colouredContent), each
// with `fields` printable text fields without an appearance in a grid over
// it, their values by turns a multi-line note in Latin (75 characters) and
// one in Japanese (29 characters), in Helvetica at 6 points; the form lists
// every field, with /Helv in its /DR.
void writeFormPages(const QString& path, int pages, int fields);

// Pages 1 .. pages, each drawn by one content stream they all share, which
// holds `fillerBytes` spaces (Flate-compressed: a gigabyte takes about a
// megabyte of the file), and then by its own (colouredContent).
void writeSharedLongContent(const QString& path, int pages, qint64 fillerBytes);

// Pages 1 .. pages, each with `count` printable free text annotations
// without an appearance, each a different line of Japanese with Latin in it
// (the export draws each in a system font it embeds).
void writeManyJapaneseFreeTexts(const QString& path, int count, int pages = 1);

// Pages 1 .. pages of A4 (595 x 842 pt, each its colour, colouredContent),
// each with `fields` printable multi-line text fields without an
// appearance in a grid of cells 22 pt wide and 19 pt tall from the page's
// lower left corner, in Helvetica at 6 points, all valued by one string
// object of `characters` Latin letters and spaces (far more than a box
// shows); the form lists every field.
void writeLongValueForm(const QString& path, int pages, int fields, int characters);

// Pages 1 .. pages of a numbered PDF's kind (colouredPage), and `unused`
// small objects that nothing refers to (structure elements of a tagged
// file's kind, each of its own).
void writeUnusedObjects(const QString& path, int pages, int unused);

// A one-page PDF whose page content holds unknown operators: it opens, but
// drawing it makes the PDF library report problems it works around (some
// five warnings). Its page is 200 x 300 pt, a blue square of 50 pt in its
// lower left corner.
QByteArray pdfWithBrokenContent();

// One A4 page (595 x 842 pt) filled with a tiling pattern whose cells are
// 0.01 pt apart both ways (a black square of half a step in each): some
// five billion cells, which the PDF library draws one by one, inside one
// operator of the page's content. Some 800 bytes.
void writeTinyStepTilingPage(const QString& path);

// One page of 300 x 300 pt, white, with a form of `fields` text fields, each
// valued in Japanese (a different line of kanji and kana) and without an
// appearance, in the form's default font Helvetica: a viewer draws each
// value in a system font that has its characters, and, finding none, reports
// every character it cannot set.
void writeJapaneseForm(const QString& path, int fields);

// Page 1 whose content ends inside a string it opened after "14 Tf" (a
// damaged producer's stream, cut short), with a link whose border is blue and
// 4 points wide around the rectangle 40 40 160 160 (points).
void writeCutContentWithLink(const QString& path);

// Pages 1 .. 4 in a page tree written by hand, two nodes under the
// root: the root's resources (given by reference) inherited by page 1, page 2
// with resources of its own given directly, page 3 with the root's
// resources by reference and two annotations, page 4 with them and a
// transparency group. With objectStreams, every dictionary lies in one
// object stream (objectStreamPdf), else each object on its own.
void writeHandWrittenPageTree(const QString& path, bool objectStreams);

// Three pages (objects 3, 5 and 6 under the root, each with resources of its
// own) whose second page is written as a plain dictionary where the
// cross-reference data places it, and which qpdf 11.3 nonetheless reads as
// null, because the page object
enum class PageReadAsNull {
  ListedAtOffsetZero,       // is written first and listed at offset 0
  EndingTheFile,            // ends the file: white space alone after endobj
  IntegerBeyond64Bits,      // holds the integer 99999999999999999999
  NamesHoldingNullCodes,    // holds six names with the code #00
  OffsetsFromALaterHeader,  // is null in the file, whose first bytes hold a
                            // copy of it without its header in which the
                            // page is plain: qpdf counts offsets from the
                            // header after them
  AfterALongIntegerInItsObjectStream,  // lies in an object stream (the pages
                                       // then objects 2, 5 and 3) after
                                       // object 4, which holds the integer
};
void writeSecondPageReadAsNull(const QString& path, PageReadAsNull damage);
// Every one of them, and a name for each ("at offset 0").
inline constexpr PageReadAsNull kPagesReadAsNull[] = {
    PageReadAsNull::ListedAtOffsetZero,    PageReadAsNull::EndingTheFile,
    PageReadAsNull::IntegerBeyond64Bits,   PageReadAsNull::NamesHoldingNullCodes,
    PageReadAsNull::OffsetsFromALaterHeader, PageReadAsNull::AfterALongIntegerInItsObjectStream,
};
const char* pageReadAsNullName(PageReadAsNull damage);
// The object number of that second page.
inline constexpr int kSecondPageReadAsNull = 5;

// Three pages (objects 4, 5 and 6 under node 3, under the root 2) of which
// qpdf reads the second as null once it has rebuilt its cross-reference
// table, which it does when it first looks at object 7, listed where it does
// not lie; object 7 is
enum class RebuiltTableAt {
  FirstPagesResources,  // the first page's resources (looked at once the
                        // pages are read)
  NodesMediaBox,        // node 3's /MediaBox (looked at before the pages)
  RootsResources,       // the root's resources, which no page inherits
                        // (looked at before the pages)
};
// A later "5 0 obj null" is what the rebuilt table finds.
void writeTableRebuiltOnTheWay(const QString& path, RebuiltTableAt at);

// Page 1, written plainly, its resources (object 9) in the object stream of
// an update whose header also names object `number`, which no
// cross-reference section lists; the first section's trailer says /Size
// number + 1, the update's /Size 10. qpdf adds the number to its table of
// objects once it reads the stream.
void writeObjectStreamNamingAnUnlistedNumber(const QString& path, qint64 number);

// Page 1 whose resources name the page tree's root node (a /Pages
// dictionary) as a graphics state and as a pattern, and the catalog through
// a marked-content property, in a file whose catalog names the node as its
// layers (/OCProperties): qpdf copies no page-tree node into another file.
void writeResourcesNamingThePageTree(const QString& path);

// Files whose cross-reference data makes poppler make room for entries far
// beyond what the file holds: 200 x 200 pt page 1, blue, and (the sections)
// five free entries numbered from 29,999,995, or a /Size of 30,000,000.
enum class FarEntries {
  Subsection,     // a table's subsection "29999995 5"
  Index,          // an xref stream's /Index [0 7 29999995 5]
  XRefStm,        // a trailer's /XRefStm naming a stream of /Size 30000000
  ContentStream,  // the subsection, in a file whose page has content
  PrevChain,      // the subsection in the section a sound table's /Prev names
  Rebuilt,        // no startxref (poppler rebuilds the table) and the line
                  // "30000000 0 obj" in the page's content stream
  RebuiltOnOpening,  // a sound startxref, the catalog not where the table
                     // says (poppler rebuilds as it opens the file), and
                     // "30000000 0 obj" in a stream no page uses
  InAStream,      // a sound file (poppler never rebuilds it) whose stream no
                  // page uses holds the line "30000000 0 obj"
};
QByteArray farEntriesPdf(FarEntries kind);
// The highest object number the file makes poppler make room for.
inline constexpr qint64 kFarEntriesHighest = 29'999'999;
inline constexpr qint64 kFarEntriesLineNumber = 30'000'000;

}  // namespace plakato::testing
