// DL engine: Saturation before the tableau: a cheap worklist over the told
// class implications that finds subsumptions between named classes, each one
// a consequence of the ontology (it holds in every model).
//
//   Ontology work = ontology.clone();
//   auto s = trelvanic_dl::saturation::saturate(work, told_roles);
//   for (auto [sub, sup] : s.subsumptions) ...   // sub ⊑ sup
//
// Clauses: every told or DL-store SubClassOf / EquivalentClasses gives
// implications between class expressions (a union on the left one per
// operand), object property domains and ranges give ∃p.⊤ ⊑ D and ∃p⁻.⊤ ⊑ D,
// and the role hierarchy is the told one the ontology's analysis keeps
// (core/role_closure.h), handed in. From x ⊑ y the rules derive:
//   - x ⊑ z for every operand z of a conjunction y;
//   - x ⊑ ∃S.C from y = ∃R.C with R a sub-property of S, and x ⊑ ∃S.⊤ from
//     y = ∃R.C with R = S or R below S, when that expression already exists
//     (nothing is built while saturating);
//   - x ⊑ z for every told implication y ⊑ z.
// Nothing is derived from universals or property chains: ∃R.C ⊑ ∀S.D says
// nothing about C and D, and a chain R∘T ⊑ S says nothing about
// x ⊑ ∃R.C. The work is bounded by the ordered pairs of expressions, and
// stops at a fixed number of them; the calling thread's cancellation flag
// is polled. Either ends the run early with the pairs found so far (still
// sound: the tableau tests the rest).
#pragma once

#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/ontology.h"
#include "core/role_closure.h"

namespace trelvanic_dl::saturation {

struct Saturation {
  // (sub, super) between named classes, in order of derivation, no pair twice.
  std::vector<std::pair<trelvanic_core::EntityId, trelvanic_core::EntityId>> subsumptions;
  bool cancelled = false;
  bool truncated = false;  // stopped at the bound on processed pairs
};

// Interns into `work` the expressions its told axioms stand for (a named
// class, ∃p.F, ∃p.⊤ of a domain); its meaning is unchanged. `told_roles`
// is the told closure of `work`'s object properties (interning expressions
// leaves it as it is).
Saturation saturate(trelvanic_core::Ontology& work, const trelvanic_core::RoleClosure& told_roles);

}  // namespace trelvanic_dl::saturation
