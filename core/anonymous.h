// Core model: anonymous individuals: entities a reader met as blank nodes
// ("_:x" in functional syntax, a blank node in RDF, an AnonymousIndividual in
// OWL/XML).
//
// Each is registered as an `Individual` under the IRI that
// `anonymous_individual_iri` makes from its node label and its document, so
// two uses of one label in one document are one entity, and the registry
// marks it anonymous:
//
//   EntityId x = *o.entity_id(anonymous_individual_iri("x", 0), EntityKind::Individual);
//   o.mark_anonymous_individual(x);
//   o.is_anonymous_individual(x);  // true
//
// Whatever treats anonymous individuals apart asks the mark, never the IRI.
// The IRI form is only how the mark travels where nothing but IRIs and kinds
// is written: a JSON snapshot's reader restores the mark from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trelvanic_core {

// "file:/c/test.owl#_{label}" for the loaded document itself (document 0),
// "file:/c/{document}/test.owl#_{label}" for a further one.
[[nodiscard]] std::string anonymous_individual_iri(std::string_view label, uint32_t document);

// Whether `iri` has the form `anonymous_individual_iri` gives, for some
// label and document.
[[nodiscard]] bool is_anonymous_individual_iri(std::string_view iri);

}  // namespace trelvanic_core
