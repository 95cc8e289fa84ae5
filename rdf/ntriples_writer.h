// RDF: writing RDF triples as N-Triples (through serd's writer).
//
//   auto doc = owl_to_rdf(model);   // owl_to_rdf.h
//   auto text = write_ntriples(*doc);
//
// One statement a line in the document's order, absolute IRIs, blank nodes
// by their labels, literals with their escapes; the text reads back to the
// same triples through the Turtle reader.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <absl/functional/function_ref.h>

#include "rdf/error.h"
#include "rdf/owl_to_rdf.h"

namespace trelvanic_rdf {

[[nodiscard]] std::expected<std::string, Error> write_ntriples(const RdfDocument& document);
// The same text handed to `sink` a piece at a time, never held whole
// (detail/serd_output.h: a sink that returns false stops the writing).
[[nodiscard]] std::expected<void, Error> write_ntriples_to(const RdfDocument& document,
                                                       absl::FunctionRef<bool(std::string_view)> sink);

}  // namespace trelvanic_rdf
