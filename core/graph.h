// Core model: `SubsumptionGraph`: the reachability graph of a taxonomy's
// direct subsumption edges, with equivalence clusters folded in.
//
// Built once from the edges (and optionally the clusters) and then queried:
// `reachable(a, b)` walks super-edges from `a` with an explicit stack; the
// members of a cluster reach one another, so {A, B} equivalent with B ⊑ C
// gives A ⊑ C. `direct_supers` and `direct_subs` are flat rows indexed by
// id both ways, so neither direction scans the graph.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/ids.h"

namespace trelvanic_core {

using SubsumptionEdge = std::pair<EntityId, EntityId>;  // (sub, sup)

class SubsumptionGraph {
 public:
  static SubsumptionGraph from_edges(std::span<const SubsumptionEdge> edges,
                                     std::span<const std::vector<EntityId>> clusters = {});

  // True when `a == b`, when `b` is met walking direct supers (and cluster
  // peers) from `a`.
  [[nodiscard]] bool reachable(EntityId a, EntityId b) const;
  // Every id met walking direct supers and cluster peers from `a`, each
  // once, in the order met; `a` itself is not among them.
  [[nodiscard]] std::vector<EntityId> reached_from(EntityId a) const;

  // Direct supers / subs as given by the edges, in edge order, without
  // repeats; empty when the id has none.
  [[nodiscard]] std::span<const EntityId> direct_supers(EntityId id) const { return row(supers_, id); }
  [[nodiscard]] std::span<const EntityId> direct_subs(EntityId id) const { return row(subs_, id); }

  [[nodiscard]] bool has_edge(EntityId sub, EntityId sup) const;
  [[nodiscard]] bool empty() const { return supers_.items.empty(); }

 private:
  // Lists by slot, one after another: slot s holds items[offsets[s]] up to
  // items[offsets[s + 1]].
  struct Rows {
    std::vector<uint32_t> offsets;
    std::vector<EntityId> items;
  };

  // The slot of an id: the id itself, or where the ids are too sparse for
  // that, its place among `ids_` (sorted).
  [[nodiscard]] std::optional<uint32_t> slot(EntityId id) const;
  [[nodiscard]] std::span<const EntityId> row(const Rows& rows, EntityId id) const;
  // Rows of (slot of first, second) pairs, each row in the order given.
  [[nodiscard]] Rows rows_of(std::span<const SubsumptionEdge> pairs, bool by_second) const;
  // The walk of `reachable` and `reached_from`: from `a` over direct supers
  // and cluster peers, each id once (`a` never again); `met(id)` is told of
  // every id on its first meeting and stops the walk by answering true, as
  // the walk then answers.
  template <class Met>
  bool walk_up(EntityId a, Met&& met) const;

  uint32_t slots_ = 0;
  std::vector<EntityId> ids_;  // empty: an id is its own slot
  Rows supers_, subs_;
  // Cluster peers: every other member of every cluster holding the id.
  Rows peers_;
};

}  // namespace trelvanic_core
