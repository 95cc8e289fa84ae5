// Core model: whether the told object-property assertions walk, from a named
// individual, the whole chain of a SubObjectPropertyChain whose
// super-property is owl:bottomObjectProperty: the chain then links two
// individuals by the empty property, and the ontology is inconsistent.
//
//   if (trelvanic_core::has_bottom_chain_violation(ontology)) ...  // inconsistent
//
// The DL consistency cascade asks it before any clause form is built, and
// the RL report of the saturated ontology asks it after the rules ran. The
// empty property is recognised by its full IRI; a chain with an inverse
// step is not followed (it answers false: nothing found).
#pragma once

#include "core/ontology.h"

namespace trelvanic_core {

[[nodiscard]] bool has_bottom_chain_violation(const Ontology& ontology);

}  // namespace trelvanic_core
