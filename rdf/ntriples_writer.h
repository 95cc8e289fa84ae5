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

#include "rdf/error.h"
#include "rdf/owl_to_rdf.h"

namespace trelvanic_rdf {

[[nodiscard]] std::expected<std::string, Error> write_ntriples(const RdfDocument& document);

}  // namespace trelvanic_rdf
