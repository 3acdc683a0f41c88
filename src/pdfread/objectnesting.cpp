#include "pdfread/objectnesting.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/termination.h"

namespace plakato {

namespace {

int capped(int levels) { return std::min(levels, kDeepestNesting + 1); }

}  // namespace

// The object's own nesting, walked with a list instead of recursion (its
// direct arrays and dictionaries may nest some hundred deep).
ObjectNesting::Scan ObjectNesting::scanObject(QPDFObjectHandle object) {
  Scan scan;
  scan.first = references_.size();
  todo_.clear();
  if (object.isStream()) {
    todo_.emplace_back(object.getDict(), 2);
  } else {
    todo_.emplace_back(object, 1);
  }
  while (!todo_.empty()) {
    stopIfTerminationRequested();
    // Named, not a structured binding: the lambda below captures level.
    QPDFObjectHandle holder = std::move(todo_.back().first);
    const int level = todo_.back().second;
    todo_.pop_back();
    scan.depth = std::max(scan.depth, level);
    const auto look = [&](QPDFObjectHandle& item) {
      if (item.isIndirect()) {
        references_.push_back(Reference{item, level});
      } else if (item.isArray() || item.isDictionary()) {
        todo_.emplace_back(item, level + 1);
      } else {
        scan.depth = std::max(scan.depth, level + 1);
      }
    };
    // A dictionary's items with one copy of them: qpdf's item iterators copy
    // the keys and look every one of them up again. An array's items one by
    // one, without a list made of them.
    if (holder.isArray()) {
      const int count = holder.getArrayNItems();
      for (int index = 0; index < count; ++index) {
        if (index % 4096 == 4095) stopIfTerminationRequested();
        QPDFObjectHandle item = holder.getArrayItem(index);
        look(item);
      }
    } else if (holder.isDictionary()) {
      for (auto& [key, value] : holder.getDictAsMap()) look(value);
    }
  }
  scan.last = references_.size();
  return scan;
}

ObjectNesting::Known& ObjectNesting::knownOf(QPDFObjectHandle object) {
  Known& known = known_[object.getObjGen()];
  if (!known.asked) {
    // Where qpdf's copy stops: at what it takes for a page or a page-tree
    // node, a dictionary of that type once qpdf has typed its tree's pages.
    known.asked = true;
    known.stop = object.isDictionaryOfType("/Page") || object.isDictionaryOfType("/Pages");
  }
  return known;
}

int ObjectNesting::knownOrStop(QPDFObjectHandle object) {
  // A page or a node of the page tree takes one level: the walk stops there.
  const Known& known = knownOf(object);
  return known.stop ? 1 : known.levels;
}

size_t ObjectNesting::openedAt(const QPDFObjGen& id) {
  // A page's walk opens a node or two: looked through in a row; a long
  // walk (forms inside forms) by a table made once it is long.
  constexpr size_t kFewNodes = 16;
  if (nodes_.size() <= kFewNodes) {
    for (size_t at = 0; at < nodes_.size(); ++at) {
      if (nodes_[at].id == id) return at;
    }
    return SIZE_MAX;
  }
  if (opened_.empty()) {
    for (size_t at = 0; at < nodes_.size(); ++at) opened_.emplace(nodes_[at].id, at);
  }
  const auto at = opened_.find(id);
  return at == opened_.end() ? SIZE_MAX : at->second;
}

int ObjectNesting::levelsUnderIndirect(QPDFObjectHandle start) {
  // Tarjan's walk over the references, kept in lists: objects that refer to
  // each other in a ring (one strongly connected component) are measured
  // together, every other object once its references are. The lists are
  // the members', kept from one walk to the next.
  // The references the walk scans are put after those of whoever asked
  // (levelsUnder scanning a direct object) and taken away at the end.
  struct Restore {
    ObjectNesting& nesting;
    size_t references;
    ~Restore() {
      nesting.references_.resize(references);
      nesting.nodes_.clear();
      nesting.opened_.clear();
      nesting.path_.clear();
      nesting.stack_.clear();
    }
  } restore{*this, references_.size()};
  std::vector<Node>& nodes = nodes_;
  std::vector<size_t>& path = path_;
  std::vector<size_t>& stack = stack_;
  const auto open = [&](QPDFObjectHandle object, int reach) {
    const size_t index = nodes.size();
    const int order = int(index);
    const QPDFObjGen id = object.getObjGen();
    const Scan scan = scanObject(object);
    nodes.push_back(Node{std::move(object), id, scan, order, order});
    nodes.back().reach = reach;
    if (!opened_.empty()) opened_.emplace(id, index);
    path.push_back(index);
    stack.push_back(index);
  };
  open(start, 0);
  while (!path.empty()) {
    stopIfTerminationRequested();
    const size_t current = path.back();
    Node& node = nodes[current];
    if (node.scan.first + node.next < node.scan.last) {
      const Reference reference = references_[node.scan.first + node.next++];
      const QPDFObjGen id = reference.target.getObjGen();
      const size_t seen = openedAt(id);
      if (seen != SIZE_MAX) {
        if (nodes[seen].onStack) node.low = std::min(node.low, nodes[seen].index);
        continue;
      }
      if (knownOrStop(reference.target) > 0) continue;
      // The measure at start takes at least the levels on the way down: a
      // way down already too deep need not be walked to its end.
      const int reach = node.reach + reference.level;
      if (reach >= kDeepestNesting) return kDeepestNesting + 1;
      open(reference.target, reach);
      continue;
    }
    path.pop_back();
    if (!path.empty()) nodes[path.back()].low = std::min(nodes[path.back()].low, node.low);
    if (node.low != node.index) continue;

    // current roots a component: it and what lies above it on the stack.
    members_.clear();
    do {
      members_.push_back(stack.back());
      stack.pop_back();
      nodes[members_.back()].onStack = false;
      nodes[members_.back()].component = current;
    } while (members_.back() != current);
    int levels = 0;
    const auto [begin, end] = std::pair(references_.begin() + std::ptrdiff_t(nodes[current].scan.first),
                                        references_.begin() + std::ptrdiff_t(nodes[current].scan.last));
    const bool ring = members_.size() > 1 || std::any_of(begin, end, [&](const Reference& reference) {
                        return reference.target.getObjGen() == nodes[current].id;
                      });
    if (ring) {
      levels = ringLevels(current);
    } else {
      levels = nodes[current].scan.depth;
      for (auto at = begin; at != end; ++at) levels = std::max(levels, at->level + knownOrStop(at->target));
    }
    levels = capped(levels);
    for (size_t member : members_) known_[nodes[member].id].levels = levels;
    if (levels > kDeepestNesting) return levels;
  }
  return known_.at(start.getObjGen()).levels;
}

int ObjectNesting::ringLevels(size_t root) {
  // The members, numbered, with how far each leads out of the ring (its own
  // levels, and its references to what lies outside), and the pairs of
  // members tied by a reference, with the level the reference stands at
  // (the higher of a reference and its answer).
  const size_t count = members_.size();
  for (size_t member = 0; member < count; ++member) nodes_[members_[member]].member = int(member);
  std::vector<int> out(count, 0);
  std::unordered_map<std::uint64_t, int> ties;
  int ownLevels = 0;  // of every member, added up
  int widest = 0;     // the most a member leads out beyond its own levels
  for (size_t member = 0; member < count; ++member) {
    const Node& node = nodes_[members_[member]];
    out[member] = node.scan.depth;
    for (size_t at = node.scan.first; at < node.scan.last; ++at) {
      const Reference& reference = references_[at];
      const size_t inside = openedAt(reference.target.getObjGen());
      if (inside != SIZE_MAX && nodes_[inside].component == root) {
        const auto other = size_t(nodes_[inside].member);
        if (other == member) continue;
        const std::uint64_t pair = (std::uint64_t(std::min(member, other)) << 32) | std::max(member, other);
        int& level = ties[pair];
        level = std::max(level, reference.level);
      } else {
        out[member] = capped(std::max(out[member], reference.level + knownOrStop(reference.target)));
      }
    }
    ownLevels = capped(ownLevels + node.scan.depth);
    widest = std::max(widest, out[member] - node.scan.depth);
  }
  // Not shaped as a tree: a path may pass every member, with all of its own
  // levels, then leave the ring.
  if (ties.size() + 1 != count) return capped(ownLevels + widest);

  // Shaped as a tree: a path runs along its branches from one member to
  // another and leaves the ring there. The longest such way, found on the
  // tree hung from member 0, looked at from the bottom up.
  std::vector<std::vector<std::pair<size_t, int>>> branches(count);
  for (const auto& [pair, level] : ties) {
    const auto a = size_t(pair >> 32), b = size_t(pair & 0xffffffffu);
    branches[a].emplace_back(b, level);
    branches[b].emplace_back(a, level);
  }
  std::vector<size_t> order{0};
  std::vector<size_t> above(count, SIZE_MAX);
  above[0] = 0;
  for (size_t next = 0; next < order.size(); ++next) {
    for (const auto& [kid, level] : branches[order[next]]) {
      if (above[kid] != SIZE_MAX) continue;
      above[kid] = order[next];
      order.push_back(kid);
    }
  }
  // far: the longest way down from a member within its branch; onward: the
  // longest way down and out of the ring.
  std::vector<int> far(count, 0), onward(out);
  int longest = 0;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const size_t member = *it;
    // The two best ways down and out through a kid, and through which kids.
    int first = 0, second = 0;
    size_t firstKid = SIZE_MAX;
    for (const auto& [kid, level] : branches[member]) {
      if (kid == above[member] && member != 0) continue;
      const int way = capped(level + onward[kid]);
      if (way > first) {
        second = first;
        first = way;
        firstKid = kid;
      } else {
        second = std::max(second, way);
      }
    }
    for (const auto& [kid, level] : branches[member]) {
      if (kid == above[member] && member != 0) continue;
      // From somewhere below kid, up through member, and down another kid
      // or out of member itself.
      const int leave = std::max(out[member], kid == firstKid ? second : first);
      longest = std::max(longest, capped(level + far[kid] + leave));
      far[member] = std::max(far[member], capped(level + far[kid]));
    }
    onward[member] = std::max(out[member], first);
    longest = std::max(longest, onward[member]);
  }
  return longest;
}

int ObjectNesting::levelsUnder(QPDFObjectHandle object) {
  // A page is measured as what it holds, itself a stop for the walk below it.
  if (object.isIndirect() && !knownOf(object).stop) {
    const auto known = known_.find(object.getObjGen());
    if (known != known_.end() && known->second.levels > 0) return known->second.levels;
    return levelsUnderIndirect(object);
  }
  const size_t before = references_.size();
  const Scan scan = scanObject(object);
  int levels = scan.depth;
  for (size_t at = scan.first; at < scan.last; ++at) {
    // Copied: measuring the target puts more references after these.
    const Reference reference = references_[at];
    int under = knownOrStop(reference.target);
    if (under == 0) under = levelsUnderIndirect(reference.target);
    levels = capped(std::max(levels, reference.level + under));
    if (levels > kDeepestNesting) break;
  }
  references_.resize(before);
  return levels;
}

QString ObjectNesting::problemUnder(QPDFObjectHandle object) {
  if (levelsUnder(object) <= kDeepestNesting) return QString();
  return QStringLiteral("オブジェクトの入れ子が深すぎます（フォームの中のフォームなど、%1 段を超えています）")
      .arg(kDeepestNesting);
}

QString placedPageNestingProblem(ObjectNesting& nesting, QPDFObjectHandle page, bool wholePage) {
  if (wholePage) return nesting.problemUnder(page);
  for (QPDFObjectHandle part : {QPDFPageObjectHelper(page).getAttribute("/Resources", false), page.getKey("/Contents"),
                                page.getKey("/Group")}) {
    const QString deep = nesting.problemUnder(part);
    if (!deep.isEmpty()) return deep;
  }
  QPDFObjectHandle annotations = page.getKey("/Annots");
  if (!annotations.isArray()) return QString();
  const int count = annotations.getArrayNItems();
  for (int index = 0; index < count; ++index) {
    QPDFObjectHandle annotation = annotations.getArrayItem(index);
    if (!annotation.isDictionary()) continue;
    const QString deep = nesting.problemUnder(annotation.getKey("/AP"));
    if (!deep.isEmpty()) return deep;
  }
  return QString();
}

}  // namespace plakato
