#include "pdfread/pagetree.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "common/numbers.h"
#include "common/termination.h"
#include "pdfread/objgenhash.h"
#include "pdfread/readingbudget.h"

namespace plakato {

namespace {

// The entries a page inherits from the nodes above it, in the order of
// PageTreeWalk::Listing's members after the node.
const std::array<const char*, 4> kInherited{"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

QPDFObjectHandle& inherited(PageTreeWalk::Listing& listing, size_t key) {
  switch (key) {
    case 0: return listing.resources;
    case 1: return listing.mediaBox;
    case 2: return listing.cropBox;
    default: return listing.rotate;
  }
}

// One node of the tree on the way down: its kids, the next one to look at,
// and where its leaves are listed.
struct OpenNode {
  QPDFObjectHandle kids;
  int next = 0;
  int count = 0;
  QPDFObjGen id;  // (0, 0) for a direct node, which cannot lie on its own way down
  int listing = 0;
};


QString tooDeep() {
  return QStringLiteral("ページツリーの階層が深すぎます（読めるのは %1 階層までです）").arg(groupedNumber(kDeepestPageTree));
}

QString loop() { return QStringLiteral("ページツリーがループしています（ノードが自分の下に並んでいます）"); }

QString tooManyNodes() {
  return QStringLiteral("ページツリーのノードが多すぎます（たどるのは %1 回までです）").arg(groupedNumber(kMostPageTreeNodes));
}

QString repeatsTooCostly() {
  return QStringLiteral("同じページがくり返し並べられていて、書き出しに %1 MB を超えるメモリが要ります")
      .arg(groupedNumber(kMostRunBytesPerSource / (1024 * 1024)));
}

// Why the walk cannot enter a node: it lies on its own way down (below), it
// would be deeper than the deepest tree read (open nodes above it), or the
// walk has entered the most nodes it enters (counted in *nodes); empty when
// it can.
QString enteringProblem(bool below, size_t above, qint64* nodes) {
  if (below) return loop();
  if (above >= size_t(kDeepestPageTree)) return tooDeep();
  if (++*nodes > kMostPageTreeNodes) return tooManyNodes();
  return QString();
}

}  // namespace

QString tooManyPagesReason() {
  return QStringLiteral("ページが多すぎます（1 つのファイルで読めるのは %1 ページまでです）").arg(groupedNumber(kMostPagesPerSource));
}

qint64 contentBytes(QPDFObjectHandle page) {
  QPDFObjectHandle contents = page.getKey("/Contents");
  qint64 bytes = 0;
  const auto add = [&](QPDFObjectHandle stream) {
    if (!stream.isStream()) return;
    QPDFObjectHandle length = stream.getDict().getKey("/Length");
    if (length.isInteger() && length.getIntValue() > 0) bytes += length.getIntValue();
  };
  if (contents.isArray()) {
    const int count = contents.getArrayNItems();
    for (int index = 0; index < count; ++index) add(contents.getArrayItem(index));
  } else {
    add(contents);
  }
  return bytes;
}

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
  if (!root.hasKey("/Kids")) return walk;  // no tree: no page
  walk.root = root;

  std::vector<OpenNode> open;
  // The page objects met, with the bytes of their contents once a further
  // listing asks for them (-1 until then).
  std::unordered_map<QPDFObjGen, qint64, ObjGenHash> seen;
  // What the pages cost a run, and what the further listings of pages add
  // with their contents: bytes, as readingbudget.h counts them.
  qint64 pagesWork = 0, repeatsWork = 0;
  qint64 nodes = 0;
  int lastDictionaryLeaf = 0;
  int pageTypedNodeBefore = 0;  // the leaf after the first node typed /Page with kids
  const auto enter = [&](QPDFObjectHandle node) {
    const QPDFObjGen id = node.isIndirect() ? node.getObjGen() : QPDFObjGen();
    const bool below = id.isIndirect() &&
                       std::any_of(open.begin(), open.end(), [&](const OpenNode& above) { return above.id == id; });
    walk.problem = enteringProblem(below, open.size(), &nodes);
    if (!walk.problem.isEmpty()) return false;
    if (!open.empty() && pageTypedNodeBefore == 0 && node.isDictionaryOfType("/Page")) {
      pageTypedNodeBefore = walk.leaves + 1;
    }
    PageTreeWalk::Listing listing;
    listing.node = node;
    for (size_t key = 0; key < kInherited.size(); ++key) {
      QPDFObjectHandle own = node.getKey(kInherited[key]);
      inherited(listing, key) = !own.isNull() || open.empty()
                                    ? own
                                    : inherited(walk.listings[size_t(open.back().listing)], key);
    }
    walk.listings.push_back(std::move(listing));
    QPDFObjectHandle kids = node.getKey("/Kids");
    open.push_back(OpenNode{kids, 0, kids.isArray() ? kids.getArrayNItems() : 0, id, int(walk.listings.size()) - 1});
    walk.depth = std::max(walk.depth, int(open.size()));
    return true;
  };
  if (!enter(root)) return walk;
  while (!open.empty()) {
    stopIfTerminationRequested();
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
    if (walk.leaves >= kMostPagesPerSource) {
      walk.problem = tooManyPagesReason();
      return walk;
    }
    pagesWork += kRunBytesPerPage;
    if (kid.isIndirect() && kid.isDictionary()) {
      const auto [met, first] = seen.try_emplace(kid.getObjGen(), -1);
      if (!first) {
        // A further listing: one more copy of the page, its content with it.
        ++walk.repeatedLeaves;
        if (met->second < 0) met->second = contentBytes(kid);
        repeatsWork += met->second;
      }
    }
    if (pagesWork + repeatsWork > kMostRunBytesPerSource) {
      walk.problem = repeatsWork > pagesWork ? repeatsTooCostly() : tooManyPagesReason();
      return walk;
    }
    ++walk.leaves;
    walk.pages.push_back(kid);
    walk.listedUnder.push_back(node.listing);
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

void putPageTreeRight(QPDF& pdf, PageTreeWalk& walk) {
  if (!walk.walkable() || !walk.root.isDictionary()) return;
  // A page listed again becomes a copy of the page as the file has it: the
  // copies are made before the entries of the first listing go in.
  std::unordered_map<QPDFObjGen, bool, ObjGenHash> listed;
  std::vector<bool> copied(walk.pages.size(), false);
  for (size_t index = 0; index < walk.pages.size(); ++index) {
    stopIfTerminationRequested();
    QPDFObjectHandle& page = walk.pages[index];
    if (!page.isDictionary()) {
      // No page: its place is kept as it is. A stream listed again gets a
      // copy of its own, since qpdf's list would copy it as it copies a page
      // met twice, which it cannot do for a stream: the list gave up.
      if (page.isStream() && !listed.try_emplace(page.getObjGen(), true).second) page = page.copyStream();
      continue;
    }
    if (!page.isIndirect()) {
      // qpdf lists only indirect pages; a direct one met twice (under a node
      // listed twice) is two pages.
      page = pdf.makeIndirectObject(page.shallowCopy());
      copied[index] = true;
    } else if (!listed.try_emplace(page.getObjGen(), true).second) {
      page = pdf.makeIndirectObject(page.shallowCopy());
      copied[index] = true;
    }
  }
  QPDFObjectHandle pageType = QPDFObjectHandle::newName("/Page");
  for (size_t index = 0; index < walk.pages.size(); ++index) {
    stopIfTerminationRequested();
    QPDFObjectHandle& page = walk.pages[index];
    if (!page.isDictionary()) continue;
    PageTreeWalk::Listing& listing = walk.listings[size_t(walk.listedUnder[index])];
    for (size_t key = 0; key < kInherited.size(); ++key) {
      QPDFObjectHandle value = inherited(listing, key);
      if (!value.isNull() && page.getKey(kInherited[key]).isNull()) page.replaceKey(kInherited[key], value);
    }
    // A page's /Parent is the node it was listed under, as the renderers take
    // what it inherits; a copy takes the node of its own listing.
    QPDFObjectHandle parent = page.getKey("/Parent");
    if (copied[index] || !parent.isIndirect() || !listing.node.isIndirect() ||
        parent.getObjGen() != listing.node.getObjGen()) {
      page.replaceKey("/Parent", listing.node);
    }
    if (!page.isDictionaryOfType("/Page")) page.replaceKey("/Type", pageType);
  }
  // The root lists the leaves themselves. qpdf repairs the type of a node the
  // same way when it lists the pages.
  QPDFObjectHandle root = walk.root;
  if (!root.isIndirect()) {
    root = pdf.makeIndirectObject(root);
    walk.root = root;
  }
  if (!root.isDictionaryOfType("/Pages")) root.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
  root.replaceKey("/Kids", QPDFObjectHandle::newArray(walk.pages));
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(walk.leaves));
  QPDFObjectHandle catalog = pdf.getRoot();
  const QPDFObjectHandle named = catalog.getKey("/Pages");
  if (!named.isIndirect() || named.getObjGen() != root.getObjGen()) catalog.replaceKey("/Pages", root);
}

}  // namespace plakato
