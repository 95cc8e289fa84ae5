#include "core/graph.h"

#include <algorithm>

#include <absl/container/flat_hash_set.h>

namespace trelvanic_core {
namespace {

// Ids up to this many times the number of ids met (plus a margin) are
// their own slots; sparser ids are looked up among the sorted ids met.
constexpr uint64_t kDenseFactor = 16;
constexpr uint64_t kDenseMargin = 1 << 16;

}  // namespace

SubsumptionGraph SubsumptionGraph::from_edges(std::span<const SubsumptionEdge> edges,
                                              std::span<const std::vector<EntityId>> clusters) {
  SubsumptionGraph g;
  // The edges without repeats, in their order: taxonomies hand them sorted
  // and unique, which needs no more than a look.
  std::vector<SubsumptionEdge> unique;
  if (std::adjacent_find(edges.begin(), edges.end(), std::greater_equal<>()) == edges.end()) {
    unique.assign(edges.begin(), edges.end());
  } else {
    absl::flat_hash_set<SubsumptionEdge> seen;
    seen.reserve(edges.size());
    for (const auto& e : edges) {
      if (seen.insert(e).second) unique.push_back(e);
    }
  }
  std::vector<SubsumptionEdge> peers;
  for (const auto& cluster : clusters) {
    for (EntityId a : cluster) {
      for (EntityId b : cluster) {
        if (a != b) peers.emplace_back(a, b);
      }
    }
  }
  std::sort(peers.begin(), peers.end());
  peers.erase(std::unique(peers.begin(), peers.end()), peers.end());

  uint64_t max_id = 0, met = 0;
  for (const auto* list : {&unique, &peers}) {
    for (const auto& [a, b] : *list) max_id = std::max({max_id, uint64_t{a.value}, uint64_t{b.value}});
    met += 2 * list->size();
  }
  if (unique.empty() && peers.empty()) {
    g.slots_ = 0;
  } else if (max_id < kDenseFactor * met + kDenseMargin) {
    g.slots_ = static_cast<uint32_t>(max_id + 1);
  } else {
    for (const auto* list : {&unique, &peers}) {
      for (const auto& [a, b] : *list) {
        g.ids_.push_back(a);
        g.ids_.push_back(b);
      }
    }
    std::sort(g.ids_.begin(), g.ids_.end());
    g.ids_.erase(std::unique(g.ids_.begin(), g.ids_.end()), g.ids_.end());
    g.slots_ = static_cast<uint32_t>(g.ids_.size());
  }
  g.supers_ = g.rows_of(unique, false);
  g.subs_ = g.rows_of(unique, true);
  g.peers_ = g.rows_of(peers, false);
  return g;
}

std::optional<uint32_t> SubsumptionGraph::slot(EntityId id) const {
  if (ids_.empty()) return id.value < slots_ ? std::optional(id.value) : std::nullopt;
  auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (it == ids_.end() || *it != id) return std::nullopt;
  return static_cast<uint32_t>(it - ids_.begin());
}

std::span<const EntityId> SubsumptionGraph::row(const Rows& rows, EntityId id) const {
  auto s = slot(id);
  if (!s || rows.offsets.empty()) return {};
  return std::span<const EntityId>(rows.items).subspan(rows.offsets[*s], rows.offsets[*s + 1] - rows.offsets[*s]);
}

SubsumptionGraph::Rows SubsumptionGraph::rows_of(std::span<const SubsumptionEdge> pairs, bool by_second) const {
  Rows rows;
  if (pairs.empty()) return rows;
  auto key = [&](const SubsumptionEdge& e) { return *slot(by_second ? e.second : e.first); };
  rows.offsets.assign(size_t{slots_} + 1, 0);
  for (const auto& e : pairs) ++rows.offsets[key(e) + 1];
  for (size_t s = 0; s < slots_; ++s) rows.offsets[s + 1] += rows.offsets[s];
  rows.items.resize(pairs.size());
  std::vector<uint32_t> fill(rows.offsets.begin(), rows.offsets.end() - 1);
  for (const auto& e : pairs) rows.items[fill[key(e)]++] = by_second ? e.first : e.second;
  return rows;
}

bool SubsumptionGraph::has_edge(EntityId sub, EntityId sup) const {
  auto supers = direct_supers(sub);
  return std::find(supers.begin(), supers.end(), sup) != supers.end();
}

template <class Met>
bool SubsumptionGraph::walk_up(EntityId a, Met&& met) const {
  std::vector<EntityId> stack{a};
  absl::flat_hash_set<EntityId> visited{a};
  auto push_all = [&](std::span<const EntityId> next_ids) {
    for (EntityId next : next_ids) {
      if (!visited.insert(next).second) continue;
      if (met(next)) return true;
      stack.push_back(next);
    }
    return false;
  };
  while (!stack.empty()) {
    EntityId cur = stack.back();
    stack.pop_back();
    if (push_all(row(supers_, cur)) || push_all(row(peers_, cur))) return true;
  }
  return false;
}

bool SubsumptionGraph::reachable(EntityId a, EntityId b) const {
  if (a == b) return true;
  return walk_up(a, [&](EntityId id) { return id == b; });
}

std::vector<EntityId> SubsumptionGraph::reached_from(EntityId a) const {
  std::vector<EntityId> out;
  walk_up(a, [&](EntityId id) {
    out.push_back(id);
    return false;
  });
  return out;
}

}  // namespace trelvanic_core
