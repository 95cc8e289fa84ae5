// The named superclasses of every class on the RL route, from one
// saturation instead of one probe per question.
//
//   auto supers = rl_subsumers(ontology);   // nullopt: ask per question
//   if (supers) supers->subsumed(a, b);     // optional<bool>
//
// A subsumption sub ⊑ sup is decided on the RL route as the inconsistency of
// a probe with a fresh element x of sub outside sup. When every axiom
// reaches the RL rules in an OWL 2 RL form and the ontology is consistent,
// the rules derive for x exactly the named classes the ontology entails for
// it, so one saturation of the ontology with A(x) gives every superclass of
// A. Here a fresh element x_C is asserted for every named class C at once.
// That one saturation is the union of the saturations of the separate
// probes only when no derivation joined facts of two fresh elements. Facts
// pass between individuals only along the axioms that relate them (the
// rules' facts about complex classes stay inside one individual), so this
// is checked on the saturated result: the individuals are grouped by the
// axioms that name two of them, and no group may hold two fresh elements.
// The result is used only then, and when the saturation has no clash and
// passes the ABox test; otherwise nullopt, and each question is decided by
// its own probe.
#pragma once

#include <optional>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/ids.h"
#include "core/ontology.h"

namespace trelvanic_facade {

struct RlSubsumers {
  // By class: the named classes derived for its fresh element.
  absl::flat_hash_map<trelvanic_core::EntityId, absl::flat_hash_set<trelvanic_core::EntityId>> supers;

  // The entities of another kind than a class (individuals, properties,
  // datatypes): each reads as a fresh class no axiom mentions, which has no
  // superclass but itself and owl:Thing in a consistent ontology.
  absl::flat_hash_set<trelvanic_core::EntityId> not_classes;

  // sub ⊑ sup for sub ≠ sup, neither owl:Thing nor owl:Nothing; nullopt for
  // a `sub` not covered.
  [[nodiscard]] std::optional<bool> subsumed(trelvanic_core::EntityId sub, trelvanic_core::EntityId sup) const;
};

[[nodiscard]] std::optional<RlSubsumers> rl_subsumers(const trelvanic_core::Ontology& ontology);

}  // namespace trelvanic_facade
