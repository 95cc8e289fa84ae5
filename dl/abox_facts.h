// DL engine: AboxFacts: what the assertions of an ontology state outright,
// read once for the cheap clash checks of the consistency cascade.
//
//   auto facts = AboxFacts::collect(ontology, standard, told_roles);
//   for (EntityId b : facts.successors(a, DirectedRole{p, false})) ...
//   facts.different(b, c);                 // declared different
//   const IndividualTypes* t = facts.types_of(a);
//
// Everything here is entailed by the ontology, never more:
//   - links: every asserted property edge, read over each role above its
//     property (sub-properties, equivalences, inverses, symmetry, from both
//     stores); p(a, b) is also the p⁻-link from b to a. Transitivity,
//     chains and equality are not applied, so links may be missing, never
//     invented.
//   - types: for each individual, the conjuncts it must satisfy: its
//     asserted class expressions split at intersections, closed under the
//     named superclasses and definitions of the named classes met
//     (SubClassOf and EquivalentClasses read through core/logical_axioms.h;
//     an existential ∃p.F of a property and a named class kept as (p, F)).
//   - different: pairs named in one DifferentIndividuals axiom.
// The walks share one step budget; past it the facts stop growing, which
// only weakens the checks that read them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/dl_expr.h"
#include "core/ids.h"
#include "core/ontology.h"
#include "core/role_closure.h"
#include "core/standard_ids.h"

namespace trelvanic_dl {

// A property read forwards (p) or backwards (p⁻).
using DirectedRole = trelvanic_core::DirectedRole;

// The conjuncts an individual must satisfy.
struct IndividualTypes {
  absl::flat_hash_set<uint32_t> named;        // class EntityId values
  // Complex conjuncts, each once: ids of the ontology's expression store.
  std::vector<trelvanic_core::CeId> exprs;
  // Existentials ∃p.F of a property and a named filler, as (p, F).
  std::vector<std::pair<trelvanic_core::EntityId, trelvanic_core::EntityId>> told_exists;
};

class AboxFacts {
 public:
  // `standard` and `told_roles`: the ontology's built-in ids and told role
  // closure, as its analysis keeps them.
  static AboxFacts collect(const trelvanic_core::Ontology& ontology, const trelvanic_core::StandardIds& standard,
                           const trelvanic_core::RoleClosure& told_roles);

  [[nodiscard]] const trelvanic_core::StandardIds& standard() const { return standard_; }

  // r itself and every role above it (the told hierarchy of
  // core/role_closure.h); empty for a role no inclusion names.
  [[nodiscard]] std::span<const DirectedRole> up(DirectedRole r) const { return roles_.up(r); }
  // The individuals linked from `subject` over `r`.
  [[nodiscard]] std::span<const trelvanic_core::EntityId> successors(trelvanic_core::EntityId subject,
                                                                     DirectedRole r) const;
  // The subjects that have a link over `r`.
  [[nodiscard]] std::span<const trelvanic_core::EntityId> subjects(DirectedRole r) const;
  [[nodiscard]] bool has_link(DirectedRole r) const { return !subjects(r).empty(); }
  [[nodiscard]] bool different(trelvanic_core::EntityId a, trelvanic_core::EntityId b) const;
  // Whether `pool` holds `k` individuals that are pairwise declared
  // different (a greedy search: true is always right, false may miss one).
  [[nodiscard]] bool has_different(std::span<const trelvanic_core::EntityId> pool, uint32_t k) const;

  [[nodiscard]] const absl::flat_hash_map<uint32_t, IndividualTypes>& types() const { return types_; }
  [[nodiscard]] const IndividualTypes* types_of(trelvanic_core::EntityId a) const;

 private:
  void add_edge(trelvanic_core::EntityId s, DirectedRole r, trelvanic_core::EntityId o);

  trelvanic_core::StandardIds standard_;
  trelvanic_core::RoleClosure roles_;
  absl::flat_hash_map<std::pair<uint32_t, DirectedRole>, std::vector<trelvanic_core::EntityId>> links_;
  absl::flat_hash_set<std::tuple<uint32_t, DirectedRole, uint32_t>> link_seen_;
  absl::flat_hash_map<DirectedRole, std::vector<trelvanic_core::EntityId>> subjects_;
  // individual → the DifferentIndividuals groups naming it
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> groups_of_;
  std::vector<absl::flat_hash_set<uint32_t>> groups_;
  absl::flat_hash_map<uint32_t, IndividualTypes> types_;
};

// Whether a restriction's filler is ⊤: none given, the top expression or
// owl:Thing (`thing`, when the ontology registers it), read from `exprs`
// (the ontology's expression store, or a logical-axiom view of it).
template <class Exprs>
[[nodiscard]] bool is_top_filler(const Exprs& exprs, std::optional<trelvanic_core::EntityId> thing,
                                 std::optional<trelvanic_core::CeId> filler) {
  if (!filler) return true;
  if (!exprs.has_ce(*filler)) return false;
  const auto expr = exprs.ce(*filler);
  if (expr.kind == trelvanic_core::CeKind::Top) return true;
  if (expr.kind != trelvanic_core::CeKind::Atomic) return false;
  return thing && expr.entity() == *thing;
}
[[nodiscard]] bool is_top_filler(const trelvanic_core::Ontology& ontology, std::optional<trelvanic_core::EntityId> thing,
                                 std::optional<trelvanic_core::CeId> filler);

}  // namespace trelvanic_dl
