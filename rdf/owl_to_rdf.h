// RDF: the OWL 2 structural model as an RDF graph: the mapping of ontologies
// to RDF graphs, the reverse of owl_mapping.h, so that what it writes maps
// back to the same components there.
//
//   auto doc = owl_to_rdf(model);          // RdfDocument: terms, sorted triples, prefixes
//   auto text = write_turtle(*doc);        // turtle_writer.h, ntriples_writer.h, rdfxml_writer.h
//
// What each component becomes:
//  - the ontology header, always: the ontology IRI (a blank node when there
//    is none) typed owl:Ontology, with owl:versionIRI, owl:imports and the
//    ontology annotations;
//  - declarations: the entity typed by its kind (owl:Class, rdfs:Datatype,
//    owl:ObjectProperty, owl:DatatypeProperty, owl:AnnotationProperty,
//    owl:NamedIndividual);
//  - axioms: their triples, class expressions and data ranges as blank nodes
//    with RDF lists. EquivalentClasses, EquivalentObjectProperties,
//    EquivalentDataProperties and SameIndividual of n operands become the
//    n-1 pairs of neighbours (fewer than two operands state nothing and are
//    left out); DisjointClasses, DisjointObjectProperties,
//    DisjointDataProperties and DifferentIndividuals of two operands are one
//    triple, of any other number an owl:AllDisjointClasses,
//    owl:AllDisjointProperties or owl:AllDifferent node. An assertion of an
//    inverse property is the assertion of the property with the individuals
//    swapped; InverseObjectProperties whose first operand is an inverse and
//    whose second is not has them swapped, and of two inverses is written
//    between the two properties (the reader takes no inverse as the subject
//    of owl:inverseOf);
//  - annotations: an annotation assertion is its triple; an annotated axiom
//    keeps its triples and reifies each main triple as an owl:Axiom node
//    carrying the annotations; an axiom that is a node of its own
//    (owl:AllDisjointClasses and kin, owl:NegativePropertyAssertion, a SWRL
//    rule) carries them itself; annotations of annotations reify the
//    annotation as an owl:Annotation node;
//  - SWRL rules: a swrl:Imp node with swrl:body and swrl:head lists of atom
//    nodes, variables typed swrl:Variable.
//
// With `declare_used_entities`, every class, datatype and property an axiom
// uses without a declaration of its own is typed as well (built-in names
// aside), so that a reader learns each name's kind from the graph and not by
// guessing from its uses. Individuals are not: their place in an axiom says
// what they are.
//
// Blank nodes: an anonymous individual keeps its label when that label is
// safe in every RDF syntax (an ASCII letter or '_', then letters, digits,
// '_' and '-') and none of the labels made here or by the readers could
// take it ("b", "u" or "x" followed by a digit); any other label is written
// u1, u2, ... The nodes of expressions, lists, reifications and the header
// are x1, x2, ... in the order the sorted components make them. One node of
// the model stands for one blank node within a component and for a fresh one
// in each other component.
//
// Fails with an `InvalidIri` error ("cannot write the IRI <...> as RDF: it
// is not absolute") for an IRI without a scheme, which a reader would
// resolve against its base into another one; with a `Mapping` error
// ("cannot write ClassAssertion(<...> ...) as RDF: ...") for a class
// assertion to a type whose triple the mapping to OWL reads as another
// axiom or as none without a word (a property characteristic, owl:Axiom,
// owl:Annotation, owl:Ontology, swrl:Variable, a deprecation), as a triple
// it reports unmapped (any other term of the reserved namespaces but
// owl:Thing, owl:Nothing, XSD's datatypes and the kinds of entity, which
// read back as the assertion or as a declaration: rdfs:Class,
// owl:Restriction, owl:topDataProperty ...), or as nothing at all (a name of
// the reserved namespaces that is no term of their vocabulary, owl:Foo,
// unless an XSD name typed as a class). A class assertion to a kind of
// entity (owl:Class, rdfs:Datatype, owl:ObjectProperty, owl:DatatypeProperty,
// owl:AnnotationProperty, owl:NamedIndividual) is the triple that declares
// the individual's name as that kind, and reads back as that declaration:
// the rules' closure types names so. It is refused with the same error
// where that triple reads back as none (the individual is anonymous) or as
// a declaration the readers refuse beside the individual's own (a declared
// named individual typed as a data or annotation property). Fails with a
// `Mapping` error ("cannot write <...> as RDF: it reads back as <...>") for
// a name of the OWL 1.1 namespace that the RDF readers take for the owl:
// term of its local name (vocab::owl11_adopted_local), wherever it occurs.
//
// Output is deterministic: the components are translated in the order of
// their functional-syntax text and the triples are sorted (subjects IRIs
// first by text, then blank nodes; rdf:type first among a subject's
// predicates), without duplicates. Every walk uses an explicit stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "owl/model.h"
#include "rdf/error.h"
#include "rdf/term.h"
#include "rdf/term_id.h"

namespace trelvanic_rdf {

// Triples ready to be written: the terms they use, the triples in output
// order, and the namespace prefixes the writers may use (name without ':',
// namespace IRI), sorted by name: owl, rdf, rdfs, xsd (swrl where rules
// are written), the model's own, the namespace most IRIs share as the
// empty prefix where none is declared, and ns1, ns2, ... for further
// namespaces whose prefixed names save more than their declarations cost.
struct RdfDocument {
  TermTable terms;
  std::vector<TripleIds> triples;
  std::vector<std::pair<std::string, std::string>> prefixes;
  // By term id: 1 for the blank node of an anonymous individual, whose label
  // a writer keeps (the other blank nodes are the mapping's own and may be
  // written without a label).
  std::vector<std::uint8_t> individuals;
  // The threads its writers may put its text together on: the count
  // `OwlToRdfOptions::threads` told (see `rdf_write_threads`).
  std::size_t threads = 0;
};

struct OwlToRdfOptions {
  // Type the classes, datatypes and properties the axioms use without a
  // declaration.
  bool declare_used_entities = true;
  // Triples written beside the model's, none with a blank node: `add(terms,
  // triples)` interns their terms into the document's table and appends
  // them once the model's are made, before the prefixes are chosen and the
  // triples sorted, so that they are ordered, and count towards the empty
  // prefix, as the model's own are.
  std::function<void(TermTable&, std::vector<TripleIds>&)> extra_triples;
  // The threads a large document is sorted on, and written on by the
  // N-Triples writer (the document keeps the count): the caller's setting,
  // 0 for the default (see `rdf_write_threads`); 1 keeps both on the
  // calling thread. The text is the same whatever the count.
  std::size_t threads = 0;
  // When given, set to the most threads that worked at once on the making.
  std::size_t* threads_used = nullptr;
};

// The threads the RDF writers use when told `told`: that many, at most
// kMaxRdfWriteThreads; for 0, up to eight of the cores the process may run
// on.
inline constexpr std::size_t kMaxRdfWriteThreads = 64;
[[nodiscard]] std::size_t rdf_write_threads(std::size_t told);

[[nodiscard]] std::expected<RdfDocument, Error> owl_to_rdf(const trelvanic_owl::Ontology& ontology,
                                                         const OwlToRdfOptions& options = {});

// Whether `owl_to_rdf` writes an anonymous individual of this label as the
// blank node of the same label.
[[nodiscard]] bool keeps_blank_label(std::string_view label);

}  // namespace trelvanic_rdf
