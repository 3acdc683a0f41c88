#pragma once
// The page tree of a PDF read as the renderers read it (poppler, Ghostscript),
// walked without recursion, and put right in memory so that qpdf, the
// export's reader, lists the very same pages.
//
// The walk starts from the root qpdf settles on (the catalog's /Pages, or the
// node above it that /Parent leads to). A kid with /Kids is a node, any other
// kid a leaf: a page. A node listed again (an empty node listed twice, a node
// shared by two parents) is walked again and its pages are listed again, a
// page listed again is one more page, as the renderers draw them. Only a
// node that lies on its own way down, a loop, is refused, and a tree deeper
// than kDeepestPageTree, and a tree past the budget of readingbudget.h.
//
// The rules of qpdf 11.3 (CMakeLists.txt asks for that version) are what the
// walk puts right: qpdf lists the pages by recursion once per level
// (QPDF::getAllPages, which most of its page helpers and its copy of
// objects call), and it refuses a node it meets a second time, whatever the
// way. putPageTreeRight() therefore rewrites the tree in memory before
// anything lists its pages with qpdf: the root lists the leaves themselves,
// each leaf carries what it inherits on its way down, and a page listed more
// than once is a copy of itself for each further listing (qpdf copies a page
// it meets twice the same way). qpdf's list of pages then holds the walk's
// leaves, in the same order, and needs no recursion beyond one level.

#include <qpdf/QPDF.hh>

#include <QString>
#include <vector>

namespace plakato {

// The deepest page tree read: this many page-tree nodes above a page. Real
// files have a handful.
inline constexpr int kDeepestPageTree = 256;

struct PageTreeWalk {
  // The root the walk started from (null when the catalog names no tree).
  QPDFObjectHandle root;
  // The leaves of the tree (the pages, as the renderers and, once the tree is
  // put right, qpdf number them), in order.
  int leaves = 0;
  std::vector<QPDFObjectHandle> pages;
  // 1-based numbers of the leaves that are not page dictionaries: qpdf reads
  // a damaged or missing page object as null and still counts its place.
  std::vector<int> notPages;
  // Leaves that list a page object listed before them.
  int repeatedLeaves = 0;
  // The first leaf (1-based) from which another reader may number the pages
  // differently: a leaf that is not a dictionary with pages after it (a reader
  // may skip it), or a node typed as a page that has kids (a reader may take
  // it for one page). 0 when there is none.
  int firstDoubtfulLeaf = 0;
  // The deepest level met (the root node is level 1).
  int depth = 0;
  // Why the file's pages cannot be read (Japanese); empty when they can.
  QString problem;

  // Where each leaf was listed: the node above it on the way down and what a
  // page inherits there (the nearest entry among the node and those above
  // it). For putPageTreeRight().
  struct Listing {
    QPDFObjectHandle node, resources, mediaBox, cropBox, rotate;
  };
  std::vector<Listing> listings;
  std::vector<int> listedUnder;  // for each leaf, its listing

  bool walkable() const { return problem.isEmpty(); }
};

// Walks the page tree of pdf as the renderers read it, from the root qpdf
// settles on, without changing the file. With lastLeaf above 0 the walk ends
// once it has met that many leaves (what it says holds for them alone).
PageTreeWalk walkPageTree(QPDF& pdf, int lastLeaf = 0);

// Puts the tree of a whole walkable walk right in pdf (see above): the root
// lists walk.pages, each of which is its own object, typed /Page, with what it
// inherits on its way down in its own entries where it has none, and a
// /Parent naming the node it was listed under. walk.pages then holds the
// pages as qpdf lists them. Call it before anything lists pdf's pages.
void putPageTreeRight(QPDF& pdf, PageTreeWalk& walk);

// The encoded bytes of a page's content streams, as their dictionaries give
// them (/Length): what the export holds once more for each further listing
// of the page, and what several streams of one page may add up to.
qint64 contentBytes(QPDFObjectHandle page);

// The reason a file is refused that lists more pages than kMostPagesPerSource
// (readingbudget.h).
QString tooManyPagesReason();

}  // namespace plakato
