#pragma once
// How deep the objects under a PDF object nest, measured without recursion,
// for the readers that follow them by recursion: qpdf copies an object into
// another file by following every reference depth first
// (QPDF::copyForeignObject), and poppler follows some chains the same way
// (the /Next actions of a link, say). A file can nest form XObjects inside
// form XObjects, or chain objects, tens of thousands deep; a reader that
// follows them by recursion then runs off the end of the stack.
//
// The measure is an upper bound of the depth of any such walk, counted in
// levels: every array, dictionary and stream (a stream counts its dictionary
// as a second level) on the way down is one level, references count where
// they stand. A walk that remembers the path it is on never goes round a
// loop twice, so objects that refer to each other in a ring count all their
// levels once. A walk that stops at a page or a page-tree node, as qpdf's
// copy does, stops here too (but at the object the measure starts from).
// Direct objects nest at most some hundred deep: the readers' parsers stop
// there.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <map>

namespace plakato {

// The deepest nesting the program lets a reader follow. Real files stay far
// below it (a form inside a form takes four levels); qpdf and poppler follow
// several thousand levels and more before the stack runs out.
inline constexpr int kDeepestNesting = 2048;

// Measures objects of one file. What it has measured it keeps, so that the
// objects shared by many pages (fonts, images) are looked at once.
class ObjectNesting {
 public:
  enum class Stops {
    // Where qpdf's copy stops: at what qpdf takes for a page or a page-tree
    // node. Telling them runs qpdf's own page walk, so the file's page tree
    // must have been found walkable (pagetree.h) first.
    WhereQpdfCopyStops,
    // At a dictionary typed /Page or /Pages, read as it is: for a reader
    // about to draw a page, which never follows another page by recursion.
    AtTypedPages,
  };
  explicit ObjectNesting(Stops stops = Stops::WhereQpdfCopyStops) : stopsAt_(stops) {}

  // The levels under object, itself included; more than kDeepestNesting
  // means deeper than that (the measure stops there).
  int levelsUnder(QPDFObjectHandle object);

  // A reason (Japanese) when the objects under object nest deeper than
  // kDeepestNesting; empty when they do not.
  QString problemUnder(QPDFObjectHandle object);

 private:
  struct Scan;
  static Scan scanObject(QPDFObjectHandle object);
  // The levels under an indirect object, which is measured even if it is a
  // page (the object a copy starts from).
  int levelsUnderIndirect(QPDFObjectHandle object);
  // 1 for a page or a page-tree node (where a walk stops), the levels of an
  // object measured before, else 0.
  int knownOrStop(QPDFObjectHandle object);

  Stops stopsAt_;
  std::map<QPDFObjGen, int> levels_;  // objects measured, with their levels
  std::map<QPDFObjGen, bool> stops_;  // objects asked about: a page or a page-tree node?
};

}  // namespace plakato
