#pragma once
// The page tree of a PDF as qpdf, the reader of the export, takes it apart,
// walked without recursion. qpdf's own walk (QPDF::getAllPages, which also
// runs inside many of its helpers) recurses once per level of the tree: a
// file with tens of thousands of nested levels would end the program on a
// full stack. This walk follows the very same rules, one level at a time,
// and says whether qpdf's walk may run; once it may, qpdf's list of pages
// (getAllPages) holds the leaves counted here, in the same order.

#include <qpdf/QPDF.hh>

#include <QString>
#include <vector>

namespace plakato {

// The deepest page tree read: this many page-tree nodes above a page. Real
// files have a handful; qpdf's recursion stays far from the end of the stack.
inline constexpr int kDeepestPageTree = 256;

struct PageTreeWalk {
  // The leaves of the tree (the pages, as qpdf numbers them), in order.
  int leaves = 0;
  std::vector<QPDFObjectHandle> pages;
  // 1-based numbers of the leaves that are not page dictionaries: qpdf reads
  // a damaged or missing page object as null and still counts its place.
  std::vector<int> notPages;
  // The first leaf (1-based) from which another reader may number the pages
  // differently: a leaf that is not a dictionary with pages after it (a reader
  // may skip it), or a node typed as a page that has kids (a reader may take
  // it for one page). 0 when there is none.
  int firstDoubtfulLeaf = 0;
  // The deepest level met (the root node is level 1).
  int depth = 0;
  // Why qpdf's walk must not run on this file (Japanese); empty when it may.
  QString problem;

  bool walkable() const { return problem.isEmpty(); }
};

// Walks the page tree of pdf as QPDF::getAllPages would, starting from the
// same root (the catalog's /Pages, or the node above it that qpdf settles
// on), without changing the file. A tree deeper than kDeepestPageTree, or one
// in which a node is reached twice (a loop, or a node shared by two parents,
// which qpdf refuses), is not walkable. With lastLeaf above 0 the walk ends
// once it has met that many leaves (what it says holds for them alone).
PageTreeWalk walkPageTree(QPDF& pdf, int lastLeaf = 0);

}  // namespace plakato
