// RDF: writing RDF triples as RDF/XML.
//
//   auto doc = owl_to_rdf(model);   // owl_to_rdf.h
//   auto text = write_rdfxml(*doc);
//
// A flat document: one node element per subject (rdf:about for an IRI,
// rdf:nodeID for a blank node) holding one property element per triple, in
// the document's order. A subject's first triple, when it types the subject
// with a class outside the RDF namespace that ends in an XML name, is the
// node element's name (`<owl:Class rdf:about="...">`); otherwise the node
// element is rdf:Description. An object is rdf:resource or rdf:nodeID; a
// literal is the element's text with rdf:datatype or xml:lang. Each
// predicate and such class is split into a namespace and a local name (the
// longest ASCII XML name that ends it); the namespaces are declared on the
// root element under the document's prefixes where they match, else ns1,
// ns2, ..., and the document's other named prefixes beside them. Text and
// attribute values are escaped, carriage returns, tabs and line feeds in
// attributes as character references, so that XML reads them back as
// written.
//
// Fails with a `Mapping` error ("cannot write ... as RDF/XML: ...") for what
// RDF/XML cannot hold: a predicate with no local name, a predicate the
// syntax reserves (rdf:li, rdf:Description, ...), a character XML 1.0
// does not allow (control characters other than tab, line feed and
// carriage return), and an IRI with a "." or ".." path segment (a reader
// resolves rdf:about and rdf:resource values, which removes them).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <absl/functional/function_ref.h>

#include "rdf/error.h"
#include "rdf/owl_to_rdf.h"

namespace trelvanic_rdf {

[[nodiscard]] std::expected<std::string, Error> write_rdfxml(const RdfDocument& document);
// The same text handed to `sink` a piece at a time (about a MiB each), never
// held whole; a sink that returns false stops the writing (an `Internal`
// error; the sink keeps its own reason).
[[nodiscard]] std::expected<void, Error> write_rdfxml_to(const RdfDocument& document,
                                                         absl::FunctionRef<bool(std::string_view)> sink);

}  // namespace trelvanic_rdf
