#pragma once
// The marks that a file's object streams hold, counted before qpdf reads
// anything of them.
//
// qpdf reads an object that lies in an object stream by decoding the whole
// stream and parsing every object it holds, and it keeps them all. So the
// reading of one page parses, with it, the arrays of every mark its stream
// holds, before the budgets of readingbudget.h see any of them: the reading
// counts a file's marks annotation by annotation (pagerefusals.h), each in a
// reading of its own that it drops, and that works only for objects that
// stand alone. Sixty pages, each with an ink path of 249,000 points, written
// in object streams (1.6 MB), took 4.9 GB when the first page was read.
//
// So before qpdf follows anything of a file, each of its object streams is
// decoded here, in pieces that go into a count and are never held, and
// each piece looks at the request to end the program. The count reads the
// objects as qpdf parses them: the header's pairs of object numbers and
// offsets, and each object from its offset (where two objects share their
// bytes, each is counted over what it may parse). Of every dictionary it
// looks at the arrays of a mark (/QuadPoints, /InkList, /Vertices, /L, by
// the rule of pagerefusals.h: markPoints) and whether the dictionary has an
// appearance and prints; an array that is an object of its own may be such
// an array too. It gives two figures:
//   - the points the marks of dictionaries without an appearance would draw
//     from the arrays written in them (the file's budget of drawn points,
//     kMostDrawnPointsInAFile): no fewer than the reading then counts of
//     them;
//   - what qpdf makes of the arrays of every mark, drawn or with its own
//     appearance, and of the arrays that stand alone, together with the
//     largest stream decoded, which qpdf holds while it parses it
//     (kMostObjectStreamMarkBytes): no less than what it makes of them.
// A mark whose arrays stand alone as objects is counted against the file's
// budget by the reading once qpdf has parsed them, within the second.
// A stream's dictionary that refers to an object lying in an object stream
// (its length, its filter) makes qpdf read that stream as it reads this
// one: that stream is counted first; a file whose object streams' own
// dictionaries need each other is refused as damaged.

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <QString>
#include <map>

namespace plakato {

struct OpenedPdf;

struct ObjectStreamMarks {
  // The points the marks of the dictionaries without an appearance would
  // draw (a bound: a mark that does not print, or whose type is not known
  // here, counts as one that would draw the most).
  qint64 drawnPoints = 0;
  // The items of the arrays of every mark and of the arrays that are
  // objects of their own, as qpdf parses them.
  qint64 markItems = 0;
  // The decoded bytes of the largest object stream.
  qint64 largestStream = 0;
  // Why the streams cannot be counted before qpdf reads them (Japanese):
  // their dictionaries need each other. Empty when they can.
  QString damage;

  // What qpdf holds of them once it has parsed them, at
  // kRunBytesPerMarkNumber an item.
  qint64 parsedBytes() const;
};

// The marks of the object streams the cross-reference data (table) of the
// opened file names, counted before qpdf reads any object that lies in
// them. The count ends as soon as it passes one of the budgets
// (objectStreamMarksProblem). Throws TerminationStop once the program is
// asked to end (common/termination.h), std::bad_alloc when memory runs
// short.
ObjectStreamMarks countObjectStreamMarks(OpenedPdf& opened, const std::map<QPDFObjGen, QPDFXRefEntry>& table);

// Why a file is refused for what its object streams hold: the file's
// budget of drawn points (pagerefusals.h: tooMuchDrawingInTheFileReason),
// kMostObjectStreamMarkBytes, or the damage. Empty when it is not.
QString objectStreamMarksProblem(const ObjectStreamMarks& marks);

}  // namespace plakato
