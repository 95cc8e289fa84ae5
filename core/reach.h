// Reachability over the edges of a hierarchy: the walk the role closure
// (core/role_closure.h), which every engine's role and property hierarchy
// is closed by, is made of.
//
//   for (EntityId q : start_and_reachable(p, successors_in(supers))) ...
//
// The walk is breadth first, so each answer lists the nearest nodes first.
#pragma once

#include <span>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

namespace trelvanic_core {

// The one walk every closure of a role or property hierarchy is made of:
// breadth first from `start`, so nearest first. `edges(x, step)` calls
// `step(y)` for every edge x → y; `step` takes y (appends it to `queue`)
// when `fresh(y)` says it was not reached before, and answers whether it
// did, so a caller can note the edge that reached y first. `queue` ends as
// `start` and then every node taken, in the order taken; `fresh` decides
// whether `start` itself may be taken again through a cycle.
//
//   walk_breadth_first(r, queue, [&](Id y) { return seen.insert(y).second; },
//                      [&](Id x, auto&& step) { for (Id y : above(x)) step(y); });
template <class Id, class Fresh, class Edges>
void walk_breadth_first(Id start, std::vector<Id>& queue, Fresh&& fresh, Edges&& edges) {
  queue.assign(1, start);
  auto step = [&](Id y) {
    if (!fresh(y)) return false;
    queue.push_back(y);
    return true;
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    const Id x = queue[head];
    edges(x, step);
  }
}

// Every node reachable from `start` over one or more edges (`start` itself
// only through a cycle), nearest first, for callers that keep their edges
// in a map (the RL post-processing's named sub-properties) or give them by
// a function from a node to its successors.
template <class Id, class Next>
[[nodiscard]] std::vector<Id> reachable_from(Id start, Next&& next) {
  std::vector<Id> queue;
  absl::flat_hash_set<Id> seen;
  walk_breadth_first(
      start, queue, [&](const Id& y) { return seen.insert(y).second; },
      [&](const Id& x, auto&& step) {
        for (const Id& y : next(x)) step(y);
      });
  // The walk's own copy of `start` is no node reached, unless a cycle took it.
  queue.erase(queue.begin());
  return queue;
}

// `start` and then every other node reachable from it, nearest first: the
// reflexive-transitive closure above one node.
template <class Id, class Next>
[[nodiscard]] std::vector<Id> start_and_reachable(Id start, Next&& next) {
  std::vector<Id> queue;
  absl::flat_hash_set<Id> seen{start};
  walk_breadth_first(
      start, queue, [&](const Id& y) { return seen.insert(y).second; },
      [&](const Id& x, auto&& step) {
        for (const Id& y : next(x)) step(y);
      });
  return queue;
}

// The successors of a node in a map of edges; none for a node it lacks.
template <class Id>
[[nodiscard]] auto successors_in(const absl::flat_hash_map<Id, std::vector<Id>>& edges) {
  return [&edges](const Id& x) -> std::span<const Id> {
    auto it = edges.find(x);
    if (it == edges.end()) return {};
    return it->second;
  };
}

}  // namespace trelvanic_core
