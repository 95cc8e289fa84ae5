// DL engine: DL engine, the hybrid route's model check: which classes the EL
// engine alone classifies completely although their module holds axioms
// outside EL: those whose part of the EL saturation, read as a model
// (el/canonical_model.h), already satisfies every such axiom.
//
// For a class A, the elements reachable from A's element along the links
// form a model of the EL axioms (nothing in EL looks backwards along an
// edge). When every element there also satisfies every axiom outside EL, it
// is a model of the whole ontology in which A's element lies in exactly the
// classes the EL engine derived for A: every other subsumption of A fails in
// it, so A's EL subsumers are all of its subsumers.
//
// Each axiom outside EL is evaluated at the elements where it could fail
// (those holding a named conjunct of its left side, or with edges of its
// properties), with a three-valued reading that is exact for simple
// properties and errs towards "fails" for the others (whose extension lies
// between the strongest links and all links). Inverse and symmetric
// properties are met by closing the model's edges under them and the chains
// (model_roles.h), when that closure stays within a few times the model's
// edges: the model is then read exactly over the closed edges, the EL axioms
// about the properties that grew are checked again, and "reaches" follows
// the closed edges. Other property axioms (inverse functional, asymmetric,
// ..., and inverses whose closure grows too large) are taken to fail at
// every element with an edge of one of their properties; a functional
// property fails where an element has two successors. The elements that
// reach a failing one are not complete either.
//
//   ModelCheck check = check_el_model(ontology, index, report.model);
//   if (check.applied && check.complete[cls.value]) ...  // no tableau test for cls
//
// `applied` is false when some axiom has a form the check does not read
// (data, nominals, inverse properties inside class expressions, the
// universal property, assertions), or the model is not exact: then no class
// is taken as complete.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ontology.h"
#include "el/canonical_model.h"
#include "profile/locality.h"

namespace trelvanic_dl {

struct ModelCheck {
  bool applied = false;
  std::vector<uint8_t> complete;  // by entity id value: the class's EL subsumers are complete
  // By entity id value: the class reaches no element failing an axiom that
  // a strengthening of the EL part (el_repairs.h) cannot meet, such as
  // a property axiom failing wherever its properties have edges.
  std::vector<uint8_t> repairable;
  bool top_complete = false;      // owl:Thing's EL subsumers are complete
  uint64_t failing_elements = 0;  // elements some axiom outside EL fails at
  uint64_t evaluations = 0;       // axiom evaluations at one element
};

[[nodiscard]] ModelCheck check_el_model(const trelvanic_core::Ontology& ontology,
                                        const trelvanic_profile::LocalityIndex& index,
                                        const trelvanic_el::CanonicalModel& model);

}  // namespace trelvanic_dl
