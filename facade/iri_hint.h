// Facade: what to tell a caller whose IRI names nothing in an ontology: the
// IRIs of entities that differ from it only by the namespace (the same local
// name, the part after the last '#', '/' or ':') or only by letter case.
//
//   near_iris(o, "http://example.org/Animal");  // {"http://example.org/zoo#Animal"}
//   error.with_note(unknown_iri_note(o, iri));
//
// A hint for an error, never part of an answer: it is worked out on the
// error path alone, by one pass over the entity registry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/ontology.h"

namespace trelvanic_facade {

// At most `limit` such IRIs, in ascending order.
[[nodiscard]] std::vector<std::string> near_iris(const trelvanic_core::Ontology& ontology, std::string_view iri,
                                                 std::size_t limit = 5);

// "No entity of the ontology has the IRI <x>; ..." naming the near IRIs,
// or saying there are none.
[[nodiscard]] std::string unknown_iri_note(const trelvanic_core::Ontology& ontology, std::string_view iri);

}  // namespace trelvanic_facade
