#include "pdfread/objectnesting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plakato {

// One object looked at: the levels of its own arrays and dictionaries, and
// the references it holds with the level each stands at.
struct ObjectNesting::Scan {
  int depth = 0;
  std::vector<std::pair<QPDFObjectHandle, int>> references;
};

namespace {

int capped(int levels) { return std::min(levels, kDeepestNesting + 1); }

}  // namespace

// The object's own nesting, walked with a list instead of recursion (its
// direct arrays and dictionaries may nest some hundred deep).
ObjectNesting::Scan ObjectNesting::scanObject(QPDFObjectHandle object) {
  ObjectNesting::Scan scan;
  std::vector<std::pair<QPDFObjectHandle, int>> todo;
  if (object.isStream()) {
    todo.emplace_back(object.getDict(), 2);
  } else {
    todo.emplace_back(object, 1);
  }
  while (!todo.empty()) {
    auto [holder, level] = std::move(todo.back());
    todo.pop_back();
    scan.depth = std::max(scan.depth, level);
    const auto look = [&](QPDFObjectHandle item) {
      if (item.isIndirect()) {
        scan.references.emplace_back(item, level);
      } else if (item.isArray() || item.isDictionary()) {
        todo.emplace_back(item, level + 1);
      } else {
        scan.depth = std::max(scan.depth, level + 1);
      }
    };
    // One copy of the items each: qpdf's item iterators copy the keys and
    // look every one of them up again.
    if (holder.isArray()) {
      for (const QPDFObjectHandle& item : holder.getArrayAsVector()) look(item);
    } else if (holder.isDictionary()) {
      for (const auto& [key, value] : holder.getDictAsMap()) look(value);
    }
  }
  return scan;
}

int ObjectNesting::knownOrStop(QPDFObjectHandle object) {
  // A page or a node of the page tree is where qpdf's copy stops (but at the
  // object it was asked for); it takes one level there.
  const QPDFObjGen id = object.getObjGen();
  auto stop = stops_.find(id);
  if (stop == stops_.end()) {
    const bool isStop = stopsAt_ == Stops::WhereQpdfCopyStops
                            ? object.isPagesObject() || object.isPageObject()
                            : object.isDictionaryOfType("/Page") || object.isDictionaryOfType("/Pages");
    stop = stops_.emplace(id, isStop).first;
  }
  if (stop->second) return 1;
  const auto known = levels_.find(id);
  return known == levels_.end() ? 0 : known->second;
}

int ObjectNesting::levelsUnderIndirect(QPDFObjectHandle start) {
  // Tarjan's walk over the references, kept in lists: objects that refer to
  // each other in a ring (one strongly connected component) are measured
  // together, every other object once its references are.
  struct Node {
    QPDFObjectHandle object;
    Scan scan;
    int index = 0;
    int low = 0;
    bool onStack = true;
    size_t next = 0;
    size_t component = SIZE_MAX;
    int reach = 0;  // the levels above it on the way down from start
  };
  std::vector<Node> nodes;
  std::map<QPDFObjGen, size_t> opened;
  std::vector<size_t> path, stack;
  const auto open = [&](QPDFObjectHandle object, int reach) {
    const size_t index = nodes.size();
    const int order = int(index);
    nodes.push_back(Node{object, scanObject(object), order, order});
    nodes.back().reach = reach;
    opened.emplace(object.getObjGen(), index);
    path.push_back(index);
    stack.push_back(index);
  };
  open(start, 0);
  while (!path.empty()) {
    const size_t current = path.back();
    if (nodes[current].next < nodes[current].scan.references.size()) {
      const auto& [target, level] = nodes[current].scan.references[nodes[current].next++];
      const auto seen = opened.find(target.getObjGen());
      if (seen != opened.end()) {
        if (nodes[seen->second].onStack) {
          nodes[current].low = std::min(nodes[current].low, nodes[seen->second].index);
        }
        continue;
      }
      if (knownOrStop(target) > 0) continue;
      // The measure at start takes at least the levels on the way down: a
      // way down already too deep need not be walked to its end.
      const int reach = nodes[current].reach + level;
      if (reach >= kDeepestNesting) return kDeepestNesting + 1;
      open(target, reach);
      continue;
    }
    path.pop_back();
    if (!path.empty()) nodes[path.back()].low = std::min(nodes[path.back()].low, nodes[current].low);
    if (nodes[current].low != nodes[current].index) continue;

    // current roots a component: it and what lies above it on the stack.
    std::vector<size_t> members;
    do {
      members.push_back(stack.back());
      stack.pop_back();
      nodes[members.back()].onStack = false;
      nodes[members.back()].component = current;
    } while (members.back() != current);
    const auto levelsOf = [&](const QPDFObjectHandle& target) {
      const auto at = opened.find(target.getObjGen());
      if (at != opened.end() && nodes[at->second].component != SIZE_MAX) {
        return levels_.at(target.getObjGen());
      }
      return knownOrStop(target);
    };
    int levels = 0;
    const Scan& single = nodes[current].scan;
    const bool ring = members.size() > 1 ||
                      std::any_of(single.references.begin(), single.references.end(), [&](const auto& reference) {
                        return reference.first.getObjGen() == nodes[current].object.getObjGen();
                      });
    if (!ring) {
      levels = single.depth;
      for (const auto& [target, level] : single.references) levels = std::max(levels, level + levelsOf(target));
    } else {
      // A walk round the ring passes each member once at most, with all of
      // its levels at most; then it leaves the ring.
      int outside = 0;
      for (size_t member : members) {
        levels += nodes[member].scan.depth;
        for (const auto& [target, level] : nodes[member].scan.references) {
          const auto at = opened.find(target.getObjGen());
          if (at != opened.end() && nodes[at->second].component == current) continue;
          outside = std::max(outside, levelsOf(target));
        }
        levels = capped(levels);
      }
      levels += outside;
    }
    levels = capped(levels);
    for (size_t member : members) levels_[nodes[member].object.getObjGen()] = levels;
    if (levels > kDeepestNesting) return levels;
  }
  return levels_.at(start.getObjGen());
}

int ObjectNesting::levelsUnder(QPDFObjectHandle object) {
  if (object.isIndirect()) {
    const auto known = levels_.find(object.getObjGen());
    if (known != levels_.end()) return known->second;
    return levelsUnderIndirect(object);
  }
  const Scan scan = scanObject(object);
  int levels = scan.depth;
  for (const auto& [target, level] : scan.references) {
    int under = knownOrStop(target);
    if (under == 0) under = levelsUnderIndirect(target);
    levels = capped(std::max(levels, level + under));
    if (levels > kDeepestNesting) break;
  }
  return levels;
}

QString ObjectNesting::problemUnder(QPDFObjectHandle object) {
  if (levelsUnder(object) <= kDeepestNesting) return QString();
  return QStringLiteral("オブジェクトの入れ子が深すぎます（フォームの中のフォームなど、%1 段を超えています）")
      .arg(kDeepestNesting);
}

}  // namespace plakato
