// RDF: Internal: the triples of an RdfDocument written by serd's writer,
// shared by the Turtle and N-Triples writers. Not part of the library's
// surface.
#pragma once

#include <expected>
#include <string>

#include "rdf/error.h"
#include "rdf/owl_to_rdf.h"

namespace trelvanic_rdf::detail {

enum class SerdOutput { Turtle, NTriples };

[[nodiscard]] std::expected<std::string, Error> write_with_serd(const RdfDocument& document, SerdOutput syntax);

}  // namespace trelvanic_rdf::detail
