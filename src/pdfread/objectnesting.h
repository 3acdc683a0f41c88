#pragma once
// How deep the objects under a PDF object nest, measured without recursion,
// for the readers that follow them by recursion: qpdf copies an object into
// another file by following every reference depth first
// (QPDF::copyForeignObject), and poppler follows some chains the same way
// (the /Next actions of a link, say). A file can nest form XObjects inside
// form XObjects, or chain objects, tens of thousands deep; a reader that
// follows them by recursion then runs off the end of the stack.
//
// The measure is an upper bound of the depth of such a walk, counted in
// levels as qpdf's copy recurses: every array, dictionary and stream (a
// stream counts its dictionary as a second level) on the way down is one
// level, references count where they stand. The walk stops where qpdf's copy
// stops: at a page or a node of the page tree (an indirect dictionary typed
// /Page or /Pages; pagetree.h types the tree's pages as qpdf does before
// anything is measured), which takes one level. A page measured is measured
// as what it holds, and it is a stop like any other page when the walk comes
// back to it. So annotations that name their page in /P, and the /Parent and
// /Kids of the page tree, cost nothing.
//
// A walk that remembers the path it is on never goes round a ring twice:
// objects that refer to each other in a ring count as far as one path through
// them goes. Where the ring is shaped as a tree, each two of its members
// tied by one reference or by a reference and its answer (a form field and
// its widgets naming each other in /Kids and /Parent), that is the longest
// way along its branches; in any other ring, every member once. Direct
// objects nest at most some hundred deep: the readers' parsers stop there.
//
// What it has measured it keeps, so that the objects shared by many pages
// (fonts, images) are looked at once; an opened file keeps its measure from
// the file list's reading to the export (openedpdf.h).

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdfread/objgenhash.h"

namespace plakato {

// The deepest nesting the program lets a reader follow. Real files stay far
// below it (a form inside a form takes four levels); qpdf and poppler follow
// several thousand levels and more before the stack runs out.
inline constexpr int kDeepestNesting = 2048;

// Measures objects of one file.
class ObjectNesting {
 public:
  // The levels under object, itself included; more than kDeepestNesting
  // means deeper than that (the measure stops there).
  int levelsUnder(QPDFObjectHandle object);

  // A reason (Japanese) when the objects under object nest deeper than
  // kDeepestNesting; empty when they do not.
  QString problemUnder(QPDFObjectHandle object);

  // The objects (indirect) met so far, measured or passed as a stop.
  size_t objectsMet() const { return known_.size(); }

 private:
  // What is known of an object met: whether it is a page or a page-tree node
  // (asked the first time it is met as a reference), and its levels once
  // measured.
  struct Known {
    bool asked = false;
    bool stop = false;
    int levels = 0;  // 0 until measured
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
  // The levels under an indirect object that is no stop.
  int levelsUnderIndirect(QPDFObjectHandle object);
  // What is known of an indirect object, asked whether it is where a walk
  // stops the first time.
  Known& knownOf(QPDFObjectHandle object);
  // 1 for a stop, the levels of an object measured before, else 0.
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
    int member = -1;               // its place among members_ while its ring is measured
  };
  // Where the object with id lies among nodes_, SIZE_MAX when it is not there.
  size_t openedAt(const QPDFObjGen& id);
  // The levels of the ring (strongly connected component) rooted at node
  // root, whose members are members_: how far a path through it and out of
  // it goes from any member.
  int ringLevels(size_t root);

  std::unordered_map<QPDFObjGen, Known, ObjGenHash> known_;
  // The lists of a walk, kept from one to the next, so that measuring many
  // small objects (a page each) does not make them anew.
  std::vector<Reference> references_;
  std::vector<std::pair<QPDFObjectHandle, int>> todo_;
  std::vector<Node> nodes_;
  std::unordered_map<QPDFObjGen, size_t, ObjGenHash> opened_;  // made once nodes_ is long
  std::vector<size_t> path_, stack_, members_;
};

// A reason (Japanese) when what the export copies of page (a page dictionary
// of a tree put right, pagetree.h) nests deeper than kDeepestNesting: its
// resources, its contents, its transparency group and the appearances of its
// annotations (print flattening puts them in its resources); with wholePage
// everything the page holds (a page measured for a content crop is copied
// whole). Empty when it does not.
QString placedPageNestingProblem(ObjectNesting& nesting, QPDFObjectHandle page, bool wholePage);

}  // namespace plakato
