#pragma once
// The reasons a page is refused for what it costs (readingbudget.h) or for
// what it is, in the words both the reading of a file (pdfreading.h) and the
// export's placing of a page give them, and the count they are judged by.

#include <QString>
#include <string>

#include "common/sourcecost.h"

// Declared only: the placing's own files, which name a page's refusal,
// need not read qpdf's headers (cmake/qpdfheaders.cmake).
class QPDFObjectHandle;

namespace plakato {

// The number of annotations a page's /Annots lists: the length of the list,
// not what it lists (no annotation is read).
int listedAnnotations(QPDFObjectHandle page);

// What the export does for one annotation (its page unset): nothing unless
// it prints, and, when it has no normal appearance (annotationappearance.h),
// unless it is of a kind the export draws (appearances/annotations.h). Then
// one annotation flattened (printed), and the numbers of its arrays if it is
// a mark drawn point by point, which the export reads whole whether it
// draws the mark or not. Then what it draws: for a form field nothing unless
// it has no normal appearance or, for a text or choice field, the form asks
// for new ones (fieldsRenewed: /NeedAppearances); for any other annotation
// nothing unless it has none. One annotation drawn, the bytes of the text it
// sets (a free text's /Contents; a text or choice field's value, inherited,
// no further than its box shows it in narrow letters (fieldreach.h:
// valueReach, kNarrowLetter): of a list box the options of the rows it
// shows, of a combo box its value as a line), whether that text has a
// character the standard fonts' encoding lacks (systemFonts), and the points of a mark drawn point by point, from the lengths of
// its arrays (readingbudget.h: kMostDrawnPointsOnAPage): a point for each
// pair of numbers of a text markup's /QuadPoints, an ink's /InkList (and one
// more for each of its paths), a polygon's or polyline's /Vertices and a
// line's /L, and for each quadrilateral the points its mark draws: a
// highlight 8, an underline or a strike-out 2, a squiggle one more than its
// most strokes (kMostSquiggleStrokes). No number of the arrays is read.
// Whether it prints and its appearance are looked at before any of its
// arrays.
PageDrawingCost annotationDrawingCost(QPDFObjectHandle annotation, bool fieldsRenewed);

// The lengths of a mark's arrays, as the export reads them: the items of
// /QuadPoints, /Vertices and /L, and of each path of /InkList.
struct MarkArrayLengths {
  qint64 quadPoints = 0;
  qint64 inkPaths = 0;  // paths of /InkList
  qint64 inkItems = 0;  // their items together
  qint64 inkPairs = 0;  // their pairs of numbers together
  qint64 vertices = 0;
  qint64 line = 0;
  // An ink path of that many items.
  void addInkPath(qint64 items);
};

// The points a mark of subtype draws from the lengths of its arrays, as
// annotationDrawingCost() counts them, and the items of those arrays
// (*numbers); for a subtype not known (empty) the most any mark would draw
// from those arrays (each array as its own mark reads it, a quadrilateral
// as a squiggle's).
qint64 markPoints(const std::string& subtype, const MarkArrayLengths& lengths, qint64* numbers);

// The points of annotationDrawingCost() for the annotations a page lists,
// each listing counted. Looks at the request to end the program for each
// annotation (TerminationStop).
qint64 drawnAnnotationPoints(QPDFObjectHandle page);

// A page asked for beyond the last of a file of `pages` pages.
QString pageBeyondTheFileReason(qint64 pages);

// A page object read as something other than a page dictionary (read: what
// qpdf read it as).
QString brokenPageObjectReason(QPDFObjectHandle read);

// A page whose /Annots lists more than kMostAnnotationsOnAPage (listed).
QString tooManyAnnotationsReason(int listed);

// A page whose annotations would draw more than kMostDrawnPointsOnAPage
// points (drawn).
QString tooMuchDrawingReason(qint64 drawn);

// A page whose annotations, with those of the file's pages before it, would
// draw more than kMostDrawnPointsInAFile points (drawn: so far).
QString tooMuchDrawingInTheFileReason(qint64 drawn);

// A page whose joined content streams pass kMostDecodedContentBytes.
QString contentTooLargeReason();

}  // namespace plakato
