// DL engine: DL engine, the hybrid route's model check (model_check.h): the
// extension of every named property in a canonical model of the EL part
// (el/canonical_model.h) once inverse and symmetric properties join its role
// axioms. Starting from the model's strongest links, the edges are closed
// under
//
//   (x, y) ∈ r    r and s inverses (a symmetric r is its own)
//   -----------------------------------------------------------  inverse
//   (y, x) ∈ s
//
//   (x, y) ∈ p1    (y, z) ∈ p2    p1 ∘ p2 ⊑ p (r ∘ r ⊑ r: transitive)
//   -----------------------------------------------------------  chain
//   (x, z) ∈ p
//
// where an edge of a property is an edge of every property above it (the
// model's `super_ids`). The result satisfies every one of those role
// axioms, so the model with these edges is a model of the ontology exactly
// when each element satisfies every class axiom over them; model_check.h
// reads it so. An edge is `grown` when the EL model's own extension lacks
// it (it came from an inverse, directly or through a chain).
//
//   auto ext = RoleExtension::close(model, inverses, max_edges);
//   if (ext) for (const auto& e : ext->out(x)) ...   // e.role ⊑* r: an r-edge
//
// No extension when a chain of the model runs over an internal role, or
// the closure passes `max_edges` (transitive closures may be quadratic).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "el/canonical_model.h"

namespace trelvanic_dl {

class RoleExtension {
 public:
  struct Edge {
    uint32_t role;  // entity id value; CanonicalModel::kNone for an internal role
    uint32_t other;  // the target of an outgoing edge, the source of an incoming one
  };

  // `inverses` holds (r, s) pairs of entity id values, both ways round.
  [[nodiscard]] static std::optional<RoleExtension> close(const trelvanic_el::CanonicalModel& model,
                                                          std::span<const std::pair<uint32_t, uint32_t>> inverses,
                                                          size_t max_edges);

  [[nodiscard]] std::span<const Edge> out(uint32_t x) const { return out_[x]; }
  [[nodiscard]] std::span<const Edge> in(uint32_t x) const { return in_[x]; }
  // Per property (entity id value): some property at or below it has a
  // grown edge.
  [[nodiscard]] const std::vector<uint8_t>& grown() const { return grown_; }
  [[nodiscard]] size_t edge_count() const { return edges_; }

 private:
  std::vector<std::vector<Edge>> out_, in_;
  std::vector<uint8_t> grown_;
  size_t edges_ = 0;
};

}  // namespace trelvanic_dl
