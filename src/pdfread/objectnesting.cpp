#include "pdfread/objectnesting.h"

#include <algorithm>
#include <utility>
#include <vector>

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

int ObjectNesting::knownOrStop(QPDFObjectHandle object) {
  // A page or a node of the page tree is where qpdf's copy stops (but at the
  // object it was asked for); it takes one level there.
  Known& known = known_[object.getObjGen()];
  if (!known.asked) {
    known.asked = true;
    known.stop = stopsAt_ == Stops::WhereQpdfCopyStops
                     ? object.isPagesObject() || object.isPageObject()
                     : object.isDictionaryOfType("/Page") || object.isDictionaryOfType("/Pages");
  }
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
    const auto levelsOf = [&](const Reference& reference) {
      const size_t at = openedAt(reference.target.getObjGen());
      if (at != SIZE_MAX && nodes[at].component != SIZE_MAX) return known_.at(nodes[at].id).levels;
      return knownOrStop(reference.target);
    };
    const auto referencesOf = [&](const Node& member) {
      return std::pair(references_.begin() + std::ptrdiff_t(member.scan.first),
                       references_.begin() + std::ptrdiff_t(member.scan.last));
    };
    int levels = 0;
    const auto [begin, end] = referencesOf(nodes[current]);
    const bool ring = members_.size() > 1 || std::any_of(begin, end, [&](const Reference& reference) {
                        return reference.target.getObjGen() == nodes[current].id;
                      });
    if (!ring) {
      levels = nodes[current].scan.depth;
      for (auto at = begin; at != end; ++at) levels = std::max(levels, at->level + levelsOf(*at));
    } else {
      // A walk round the ring passes each member once at most, with all of
      // its levels at most; then it leaves the ring.
      int outside = 0;
      for (size_t member : members_) {
        levels += nodes[member].scan.depth;
        const auto [first, last] = referencesOf(nodes[member]);
        for (auto at = first; at != last; ++at) {
          const size_t inside = openedAt(at->target.getObjGen());
          if (inside != SIZE_MAX && nodes[inside].component == current) continue;
          outside = std::max(outside, levelsOf(*at));
        }
        levels = capped(levels);
      }
      levels += outside;
    }
    levels = capped(levels);
    for (size_t member : members_) known_[nodes[member].id].levels = levels;
    if (levels > kDeepestNesting) return levels;
  }
  return known_.at(start.getObjGen()).levels;
}

int ObjectNesting::levelsUnder(QPDFObjectHandle object) {
  if (object.isIndirect()) {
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

}  // namespace plakato
