// Realisation for instance queries: the named individuals the routed engine
// proves to be instances of a class.
//
// `dl_realise` gives every named individual's classes at once, for class
// assertion questions on the DL and hybrid routes: C(a) holds exactly when {a} ⊑ C, so
// a fresh class N_a ≡ {a} per named individual, added to a copy of the
// ontology (a conservative extension), and one DL classification of that
// copy give each individual's classes as N_a's superclasses. A
// classification that gives up (limits, budget, constructs) gives no
// realisation, and each question is decided by its own refutation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "core/ids.h"
#include "core/reasoner.h"
#include "core/taxonomy.h"
#include "facade/error.h"

namespace trelvanic_facade {

struct DlRealisation {
  trelvanic_core::Taxonomy taxonomy;  // of the copy with the N_a
  absl::flat_hash_map<trelvanic_core::EntityId, trelvanic_core::EntityId> class_of;  // a -> N_a
  std::optional<trelvanic_core::EntityId> thing;  // owl:Thing, registered in the copy
  bool inconsistent = false;                      // some N_a is empty: no model

  // cls(individual) for a class-kind `cls` of the ontology; nullopt for an
  // individual not covered.
  [[nodiscard]] std::optional<bool> instance_of(trelvanic_core::EntityId individual,
                                                trelvanic_core::EntityId cls) const;
};

// By the DL classification, or with `hybrid` the hybrid route's module
// classification; within `budget_secs` when given; nullopt when the
// classification gives up.
[[nodiscard]] std::optional<DlRealisation> dl_realise(const trelvanic_core::Ontology& ontology, bool hybrid,
                                                      std::optional<double> budget_secs,
                                                      const trelvanic_core::Environment& env);

// In registry order. Routes whose engine cannot realise the ontology fail
// as their classification does (an engine that is not available is named).
[[nodiscard]] Result<std::vector<trelvanic_core::EntityId>> instances_of(const trelvanic_core::Reasoner& reasoner,
                                                                         trelvanic_core::EntityId cls);

}  // namespace trelvanic_facade
