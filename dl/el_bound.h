// DL engine: a lower bound on the taxonomy from the EL part of an ontology:
// the axioms the EL engine decides (profile/locality.h marks them, as the
// hybrid route splits them), classified by that engine on their own. The
// caller hands in the part (`trelvanic_profile::el_decided_part`, which the
// engine's gate took) and the ontology's built-in ids.
//
//   ElBound b = trelvanic_dl::el_lower_bound(ontology, standard, part, threads);
//   for (auto [sub, sup] : b.subsumptions) ...   // sub ⊑ sup holds
//   for (EntityId c : b.unsatisfiable) ...       // c is empty in every model
//
// Every model of the ontology is a model of the part, so what the part
// entails the ontology entails: each pair and each empty class is a
// consequence of the whole, whatever the axioms left out say. Nothing is
// claimed when the engine refuses the part (an enumeration of many
// individuals, say), and nothing about a class whose IRI differs from
// another's only by an encoded "#": the engine's taxonomy folds the two into
// one, which the tableau does not.
#pragma once

#include <utility>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "core/standard_ids.h"

namespace trelvanic_dl {

struct ElBound {
  // (sub, sup) between distinct classes, owl:Thing and owl:Nothing left out;
  // not closed under transitivity (the engine's direct edges and its
  // equivalences).
  std::vector<std::pair<trelvanic_core::EntityId, trelvanic_core::EntityId>> subsumptions;
  std::vector<trelvanic_core::EntityId> unsatisfiable;  // owl:Nothing left out
  bool applied = false;  // the EL part was classified
};

[[nodiscard]] ElBound el_lower_bound(const trelvanic_core::Ontology& ontology,
                                     const trelvanic_core::StandardIds& standard,
                                     const trelvanic_core::Ontology& part, size_t threads);

}  // namespace trelvanic_dl
