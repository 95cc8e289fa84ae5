// Facade: one axiom of an ontology written out in OWL functional syntax, as
// a person reads it in an answer (a justification, what keeps an ontology
// out of a profile).
//
//   LocalityIndex index = LocalityIndex::build(ontology);
//   auto text = axiom_functional(ontology, index, n);   // axiom number n
//
// Axioms are numbered as the locality index numbers them (the live told
// axioms first, then the DL store's). The axiom is copied into an ontology
// of its own and written through the OWL structural model
// (writer/to_model.h), its declarations left out; an axiom the loader
// split in two parts reads as the parts, separated by a space.
#pragma once

#include <cstdint>
#include <string>

#include "core/ontology.h"
#include "facade/error.h"
#include "profile/locality.h"

namespace trelvanic_facade {

[[nodiscard]] Result<std::string> axiom_functional(const trelvanic_core::Ontology& ontology,
                                                   const trelvanic_profile::LocalityIndex& index, uint32_t n);

}  // namespace trelvanic_facade
