// RL engine: small helpers shared by the post-processing steps (not part of
// the bridge's surface).
#pragma once

#include <algorithm>
#include <span>

#include "bridge/error.h"
#include "core/axiom.h"
#include "core/axiom_index.h"
#include "core/ontology.h"

namespace trelvanic_bridge::detail {

// Index rows are sorted ascending.
inline bool row_contains(std::span<const trelvanic_core::EntityId> row, trelvanic_core::EntityId id) {
  return std::binary_search(row.begin(), row.end(), id);
}

inline bool has_sub_property(const trelvanic_core::Ontology& o, trelvanic_core::EntityId sub,
                             trelvanic_core::EntityId sup) {
  return row_contains(o.direct_superproperties(sub), sup);
}

// Adds an axiom found absent and counts it. The steps add forms of entity
// fields only, which own nothing: the store reads them through a view.
inline Result<void> add(trelvanic_core::Ontology& o, const trelvanic_core::Axiom& axiom, size_t& count) {
  TRELVANIC_BRIDGE_TRY_CORE(o.add_inferred_view(axiom.view()));
  ++count;
  return {};
}

// Calls f(view) for each live axiom of one form in ascending id order. `f`
// only reads: the walk goes over the index's own list of the form, copied
// only when it is out of order.
template <class F>
void for_each_live_of_kind(const trelvanic_core::Ontology& o, trelvanic_core::AxiomKind kind, F&& f) {
  const std::span<const trelvanic_core::AxiomId> ids = o.index().by_kind(kind);
  auto visit = [&](std::span<const trelvanic_core::AxiomId> in_order) {
    for (trelvanic_core::AxiomId id : in_order)
      if (!o.axioms().is_removed(id)) f(o.axioms().view(id));
  };
  // The kind lists are kept in the order axioms were added, ascending
  // unless an axiom was removed and the index rebuilt.
  if (std::is_sorted(ids.begin(), ids.end())) return visit(ids);
  std::vector<trelvanic_core::AxiomId> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  visit(sorted);
}

}  // namespace trelvanic_bridge::detail
