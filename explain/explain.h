// Explanations of EL classifications as proof graphs.
//
//   auto graph = trelvanic_explain::explain_with_profile(reasoner);
//   auto proof = trelvanic_explain::explain_subsumption(reasoner, a, b);
//
// Only ontologies whose route is the EL engine are explained; the EL
// classification made here records its inference trace and is not cached.
#pragma once

#include "core/reasoner.h"
#include "el/derivation.h"
#include "explain/build.h"
#include "explain/error.h"

namespace trelvanic_explain {

[[nodiscard]] Result<ProofGraph> explain_with_profile(const trelvanic_core::Reasoner& reasoner);

// The proof of one subsumption sub ⊑ sup that holds: the nodes of the
// graph `explain_with_profile` would give that its conclusion rests on, its
// own node last, read off the derivation the EL engine finds by saturating
// from `sub` toward it (el/derivation.h), so that its cost follows the
// question. Where that run does not reach it (nominals), or reaches only
// sub ⊑ ⊥ while owl:Nothing names no entity, the whole traced
// classification is searched for it; a subsumption no step concludes (one
// that holds by an inconsistency found apart) is NoProof. A subsumption
// with nothing to prove (sub ⊑ sub, sub ⊑ owl:Thing) has no nodes. When
// sub is unsatisfiable, the proof is that of sub ⊑ owl:Nothing.
// `base`, when given, was built from the reasoner's ontology as it is.
[[nodiscard]] Result<ProofGraph> explain_subsumption(const trelvanic_core::Reasoner& reasoner,
                                                     trelvanic_core::EntityId sub, trelvanic_core::EntityId sup,
                                                     const trelvanic_el::DerivationBase* base = nullptr);

}  // namespace trelvanic_explain
