// RDF: writing RDF triples as Turtle (through serd's writer).
//
//   auto doc = owl_to_rdf(model);   // owl_to_rdf.h
//   auto text = write_turtle(*doc);
//
// The document's prefixes are declared first and IRIs they cover are written
// as prefixed names where the local part is one every reader takes
// (owl/prefixed_names.h), under the longest namespace that leaves one; the
// triples of one
// subject are grouped with ';' and ',' in the document's order. The
// mapping's own blank nodes named once are written nested where they are
// named ([ ... ], and lists as ( ... )), up to 32 levels deep; anonymous
// individuals keep their labels. A literal of xsd:integer, xsd:decimal or
// xsd:boolean is written bare only when its lexical form is one Turtle
// reads back with that datatype.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <absl/functional/function_ref.h>

#include "rdf/error.h"
#include "rdf/owl_to_rdf.h"

namespace trelvanic_rdf {

[[nodiscard]] std::expected<std::string, Error> write_turtle(const RdfDocument& document);
// The same text handed to `sink` a piece at a time, never held whole
// (detail/serd_output.h: a sink that returns false stops the writing).
[[nodiscard]] std::expected<void, Error> write_turtle_to(const RdfDocument& document,
                                                       absl::FunctionRef<bool(std::string_view)> sink);

}  // namespace trelvanic_rdf
