#include "pdfread/pagetree.h"

#include <set>

namespace plakato {

namespace {

// One node of the tree on the way down: its kids and the next one to look at.
struct OpenNode {
  QPDFObjectHandle kids;
  int next = 0;
  int count = 0;
};

QString tooDeep() {
  return QStringLiteral("ページツリーの階層が深すぎます（読めるのは %1 階層までです）").arg(kDeepestPageTree);
}

QString reachedTwice() {
  return QStringLiteral("ページツリーのノードに二度たどり着きます（ループか、二つの親に共有された枝です）");
}

}  // namespace

PageTreeWalk walkPageTree(QPDF& pdf, int lastLeaf) {
  PageTreeWalk walk;
  // The root qpdf settles on: files are met whose catalog names a page, or a
  // node inside the tree, as /Pages; qpdf climbs /Parent from there as long
  // as there is one and it has not been there before.
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  std::set<QPDFObjGen> climbed;
  while (root.isDictionary() && root.hasKey("/Parent")) {
    if (!climbed.insert(root.getObjGen()).second) break;
    root = root.getKey("/Parent");
  }
  if (!root.hasKey("/Kids")) return walk;  // no tree: qpdf lists no page

  // qpdf refuses a node it meets a second time, whatever the path; direct
  // nodes all count as one (they have no object number).
  std::set<QPDFObjGen> visited;
  std::vector<OpenNode> open;
  int lastDictionaryLeaf = 0;
  int pageTypedNodeBefore = 0;  // the leaf after the first node typed /Page with kids
  const auto enter = [&](QPDFObjectHandle node) {
    if (!visited.insert(node.getObjGen()).second) {
      walk.problem = reachedTwice();
      return false;
    }
    if (int(open.size()) >= kDeepestPageTree) {
      walk.problem = tooDeep();
      return false;
    }
    if (!open.empty() && pageTypedNodeBefore == 0 && node.isDictionaryOfType("/Page")) {
      pageTypedNodeBefore = walk.leaves + 1;
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    open.push_back(OpenNode{kids, 0, kids.isArray() ? kids.getArrayNItems() : 0});
    walk.depth = std::max(walk.depth, int(open.size()));
    return true;
  };
  if (!enter(root)) return walk;
  while (!open.empty()) {
    OpenNode& node = open.back();
    if (node.next >= node.count) {
      open.pop_back();
      continue;
    }
    QPDFObjectHandle kid = node.kids.getArrayItem(node.next++);
    if (kid.hasKey("/Kids")) {
      if (!enter(kid)) return walk;
      continue;
    }
    ++walk.leaves;
    walk.pages.push_back(kid);
    if (kid.isDictionary()) {
      lastDictionaryLeaf = walk.leaves;
    } else {
      walk.notPages.push_back(walk.leaves);
    }
    if (walk.leaves == lastLeaf) break;
  }
  if (!walk.notPages.empty() && walk.notPages.front() < lastDictionaryLeaf) {
    walk.firstDoubtfulLeaf = walk.notPages.front();
  }
  if (pageTypedNodeBefore > 0 && pageTypedNodeBefore <= walk.leaves &&
      (walk.firstDoubtfulLeaf == 0 || pageTypedNodeBefore < walk.firstDoubtfulLeaf)) {
    walk.firstDoubtfulLeaf = pageTypedNodeBefore;
  }
  return walk;
}

}  // namespace plakato
