// EL engine: a saturated completion graph read as one interpretation (the
// canonical model of EL saturation), for checking what else holds in it.
//
// Elements are the active, satisfiable contexts. An element is in a named
// class exactly when the saturation derived that class as a subsumer of its
// context, and its edges are its links. Where several links of one context
// say the same or less than another (C ⊑ ∃r.D and C ⊑ ∃q.E with q ⊑* r and
// E ⊑ D), only the strongest stays an edge (`minimal`): every existential
// the context derived still has a witness, and every edge still stands for a
// derived link, so the interpretation remains a model of the normal forms.
// A role's extension is then its edges and those of its sub-roles, closed
// under the chains; for a simple role (no chain ends at or below it) that is
// just the edges. `links` keeps every derived link, a superset of every
// role's extension (the saturation closes links under the chains itself).
//
//   auto report = ElClassifier::classify_el_tbox_with_model(ontology);
//   const CanonicalModel& m = report->model;
//   if (m.exact) { uint32_t x = m.element_of_entity[cls.value]; m.labels(x); ... }
//
// `exact` is false when the graph is not read as a model this simply:
// nominals or individuals, self restrictions, reflexive roles, keys, or
// an internal role of the normal forms below a named one.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/ids.h"
#include "core/taxonomy.h"

namespace trelvanic_el {

struct NormalForm;
class CompletionGraph;
struct OntologyInput;

struct CanonicalModel {
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Edge {
    uint32_t role;    // entity id value of the object property; kNone for an internal role
    uint32_t target;  // element
  };

  bool exact = false;
  uint32_t element_count = 0;
  uint32_t top = kNone;                     // the element of owl:Thing
  std::vector<uint32_t> element_of_entity;  // by entity id value; kNone for no class or an unsatisfiable one
  std::vector<uint32_t> label_offsets{0}, label_ids;  // per element: named subsumers, ascending entity ids
  std::vector<uint32_t> link_offsets{0};              // per element: every derived link
  std::vector<Edge> link_edges;
  std::vector<uint32_t> minimal_offsets{0};  // per element: the strongest links only
  std::vector<Edge> minimal_edges;
  // Per object property (entity id value): its super-properties, itself
  // included, ascending; whether it is simple; whether a chain (or
  // transitivity) reads its edges (it is a link of one).
  std::vector<uint32_t> super_offsets{0}, super_ids;
  // The same pairs read downwards: per object property, the properties with
  // a row above whose supers hold it (itself included), ascending.
  std::vector<uint32_t> sub_offsets{0}, sub_ids;
  std::vector<uint8_t> simple;
  std::vector<uint8_t> chained;
  // The role chains of the normal forms, transitivity as r ∘ r ⊑ r, over
  // named properties (entity id values); `chains_named` is false when some
  // chain goes through an internal role, which `chains` then leaves out.
  struct Chain {
    uint32_t first, second, super;
  };
  std::vector<Chain> chains;
  bool chains_named = true;

  [[nodiscard]] std::span<const uint32_t> labels(uint32_t x) const {
    return {label_ids.data() + label_offsets[x], label_offsets[x + 1] - label_offsets[x]};
  }
  [[nodiscard]] std::span<const Edge> links(uint32_t x) const {
    return {link_edges.data() + link_offsets[x], link_offsets[x + 1] - link_offsets[x]};
  }
  [[nodiscard]] std::span<const Edge> minimal(uint32_t x) const {
    return {minimal_edges.data() + minimal_offsets[x], minimal_offsets[x + 1] - minimal_offsets[x]};
  }
  // Every object property p with p ⊑* r (r itself included when a property).
  [[nodiscard]] std::span<const uint32_t> subs(uint32_t r) const {
    if (r + 1 >= sub_offsets.size()) return {};
    return {sub_ids.data() + sub_offsets[r], sub_offsets[r + 1] - sub_offsets[r]};
  }
  // p ⊑* r for object properties given by entity id value.
  [[nodiscard]] bool is_sub_role(uint32_t p, uint32_t r) const;
  [[nodiscard]] bool has_label(uint32_t x, uint32_t entity) const;
};

struct ElModelReport {
  trelvanic_core::Taxonomy taxonomy;
  CanonicalModel model;
};

[[nodiscard]] CanonicalModel canonical_model_of(const OntologyInput& input, const NormalForm& nf,
                                                const CompletionGraph& graph);

}  // namespace trelvanic_el
