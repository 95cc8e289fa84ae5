// Parser: loading a Turtle or N-Triples document as a schema and its data:
// the trusted data load of the RL and RDFS routes, where the data stays
// triples.
//
//   auto split = load_schema_and_data(path, limits);
//   split->schema;                      // core model of the schema triples
//   split->graph.terms().text(t);       // the data's terms
//   for (const TripleIds& t : split->data) ...;   // the data triples
//
// The document is read into one graph. Each triple is either data, which
// the caller takes as it is, or schema, which goes through the OWL mapping
// into the core model as a load does. A triple is data when it is one of
// the assertions the mapping would turn into one told axiom written back as
// that very triple, over names of the document's own vocabulary (none in
// the RDF, RDFS, OWL or XML Schema namespaces) that the document declares
// one kind each:
//   - `a rdf:type C`, C declared owl:Class only (a class assertion);
//   - `a p b`, p declared owl:ObjectProperty only, b an IRI (an object
//     property assertion);
//   - `a p "text"`, p declared owl:DatatypeProperty only, the object a
//     simple literal (a data property assertion);
//   - `a owl:sameAs b` (two individuals the same);
// with a and b IRIs the document declares as nothing (no punned class or
// property). Every other triple is schema: declarations, axioms, blank
// nodes, annotations, typed and language-tagged literals, and whatever the
// mapping would read otherwise. The core model of the whole document is
// then the schema's with a ClassAssertion, property assertion or
// SameIndividual per data triple and its individuals declared; the RL
// export of that model is the schema's export, the data triples and
// `a rdf:type owl:NamedIndividual` for each individual the data names.
//
// Errors are the load's: the file's ("... not found", limits), the
// reader's, the mapping's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ontology.h"
#include "parser/error.h"
#include "parser/limits.h"
#include "rdf/graph.h"

namespace trelvanic_parser {

struct SchemaAndData {
  trelvanic_core::Ontology schema;
  // Every triple read; its term table names the data's terms.
  trelvanic_rdf::Graph graph;
  std::vector<trelvanic_rdf::TripleIds> data;
  // The document's owl:imports (each once), which this load does not follow.
  std::vector<std::string> imports;
};

// A document of plain statements (rdf/plain_ntriples.h) is read this many
// bytes at a time, so that its text is never held whole.
inline constexpr size_t kDataPieceBytes = size_t{16} << 20;

// Reads the Turtle or N-Triples file at `path` and splits it, under
// `limits` as the whole file's load meets them: the file size, the
// document's components (the schema's and one a data triple) against the
// axiom limit, and the entities (the schema's and the individuals only the
// data names), with the load's messages and the limit each names. A document
// of plain statements is read `piece_bytes` at a time (cut after a line
// feed), any other whole as the loader reads it; both give the same graph.
[[nodiscard]] Result<SchemaAndData> load_schema_and_data(const std::string& path, const LoadLimits& limits,
                                                         size_t piece_bytes = kDataPieceBytes);

// The split of a graph already read: the data triples, and the schema
// triples added to `schema` (an empty graph) with its own terms, and the
// graph's prefixes.
[[nodiscard]] std::vector<trelvanic_rdf::TripleIds> split_schema_and_data(const trelvanic_rdf::Graph& graph,
                                                                          trelvanic_rdf::Graph& schema);

}  // namespace trelvanic_parser
