// Core model: reachability over the edges of a hierarchy: the walk the role
// closure (core/role_closure.h), which every engine's role and property
// hierarchy is closed by, is made of.
//
// The walk is breadth first, so it takes the nearest nodes first.
#pragma once

#include <cstddef>
#include <vector>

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

}  // namespace trelvanic_core
