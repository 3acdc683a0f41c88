#pragma once
// What a source costs a run beyond its pages, as it was measured when it was
// added to the file list: the drawing the export does for its pages'
// annotations that print without an appearance, the largest stream its
// writer holds, and for a picture the bytes the export holds of it. The
// check before a run (run/runcontrol.h) adds it up for the pages the job
// places, with the figures of pdfread/readingbudget.h.

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace plakato {

// What the export does for one page's annotations that print: those
// without an appearance of their own it draws, and every one it flattens
// (pdfread/pagerefusals.h counts it).
struct PageDrawingCost {
  int page = 0;              // 1-based
  int annotations = 0;       // annotations drawn: form fields with their values, marks, notes
  qint64 textBytes = 0;      // the text they set, as far as their boxes show it: the fields' values and
                             // options, free texts' contents
  qint64 points = 0;         // the points of the marks drawn point by point (kMostDrawnPointsOnAPage)
  qint64 numbers = 0;        // the numbers of the arrays of every mark that prints, drawn or with its
                             // appearance, which the export reads whole
  int printed = 0;           // annotations that print, drawn or with their appearance: the export
                             // flattens them, and so makes new objects in their file
  bool systemFonts = false;  // their text has a character the standard fonts' encoding lacks: the export
                             // sets it in fonts of the system, which it reads into memory
  friend bool operator==(const PageDrawingCost&, const PageDrawingCost&) = default;
};

struct SourceCost {
  // The objects a PDF's cross-reference data names: what a run reads of it
  // when the program no longer holds the reading the file list made of it
  // (pdfread/openedsources.h). 0 for any other kind.
  qint64 pdfObjects = 0;
  // The pages with annotations that print (drawn or flattened) or marks
  // whose arrays are read, in ascending order; a page without any is not
  // listed.
  QList<PageDrawingCost> drawnPages;
  // A picture: its file's bytes, which the export holds whole (a JPEG's as
  // they are, any other deflated, about as many) until the PDF is written,
  // and what its decode holds at least, while the export decodes it
  // (imageread/picturecost.h).
  qint64 pictureBytes = 0;
  qint64 pictureDecodeBytes = 0;
  // A PDF: the bytes of the largest stream the export's writer holds at
  // once of what its pages bring (pdfread/writtenstreams.h). (A picture's
  // is its bytes.)
  qint64 largestWrittenStream = 0;
  // Of a PDF's objects, those reached from its pages (pdfread/pdfreading.h:
  // PdfReading::objectsReached): what an export reads of them unless it
  // makes an object of its own there (it flattens an annotation: qpdf then
  // reads them all).
  qint64 pdfObjectsReached = 0;
  // The items of marks' arrays in a PDF's object streams, which qpdf parses
  // with every reading of the file and which the reading holds
  // (pdfread/pdfreading.h: PdfReading::objectStreamMarkItems).
  qint64 pdfObjectStreamMarkItems = 0;
  friend bool operator==(const SourceCost&, const SourceCost&) = default;
};

// The costs of the sources a job places, by the path its rows name
// (FileListRow::path). A source not in it costs its pages alone.
using SourceCosts = QHash<QString, SourceCost>;

}  // namespace plakato
