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
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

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
  // What is known of an object met: whether it is a page or a page-tree node
  // (asked the first time it is met as a reference), and its levels once
  // measured.
  struct Known {
    bool asked = false;
    bool stop = false;
    int levels = 0;  // 0 until measured
  };
  struct IdHash {
    size_t operator()(const QPDFObjGen& id) const noexcept {
      return std::hash<long long>()((static_cast<long long>(id.getObj()) << 20) ^ id.getGen());
    }
  };
  // A reference an object holds, with the level it stands at.
  struct Reference {
    QPDFObjectHandle target;
    int level = 0;
  };
  // One object looked at: the levels of its own arrays and dictionaries, and
  // its references, references_[first, last).
  struct Scan {
    int depth = 0;
    size_t first = 0, last = 0;
  };
  // Appends the object's references to references_.
  Scan scanObject(QPDFObjectHandle object);
  // The levels under an indirect object, which is measured even if it is a
  // page (the object a copy starts from).
  int levelsUnderIndirect(QPDFObjectHandle object);
  // 1 for a page or a page-tree node (where a walk stops), the levels of an
  // object measured before, else 0.
  int knownOrStop(QPDFObjectHandle object);

  // An object on the walk of levelsUnderIndirect.
  struct Node {
    QPDFObjectHandle object;
    QPDFObjGen id;
    Scan scan;
    int index = 0;
    int low = 0;
    bool onStack = true;
    size_t next = 0;               // its next reference to follow
    size_t component = SIZE_MAX;   // the node that roots its component, once found
    int reach = 0;                 // the levels above it on the way down from the start
  };
  // Where the object with id lies among nodes_, SIZE_MAX when it is not there.
  size_t openedAt(const QPDFObjGen& id);

  Stops stopsAt_;
  std::unordered_map<QPDFObjGen, Known, IdHash> known_;
  // The lists of a walk, kept from one to the next, so that measuring many
  // small objects (a page each) does not make them anew.
  std::vector<Reference> references_;
  std::vector<std::pair<QPDFObjectHandle, int>> todo_;
  std::vector<Node> nodes_;
  std::unordered_map<QPDFObjGen, size_t, IdHash> opened_;  // made once nodes_ is long
  std::vector<size_t> path_, stack_, members_;
};

}  // namespace plakato
