// Core model: the standard vocabulary by full IRI, listed once: the RDF,
// RDFS, OWL, XSD and SWRL namespaces (as string-literal macros, so tables
// can spell a term as TRELVANIC_OWL_NS "Thing", and as constants) and the
// built-in entities the engines and readers recognise. Everything recognises
// them by these full IRIs, never by a prefix or a local name; the readers'
// whole term table is rdf/vocab.h, built on these namespaces.
#pragma once

#include <array>
#include <string_view>

#define TRELVANIC_RDF_NS "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
#define TRELVANIC_RDFS_NS "http://www.w3.org/2000/01/rdf-schema#"
#define TRELVANIC_OWL_NS "http://www.w3.org/2002/07/owl#"
#define TRELVANIC_XSD_NS "http://www.w3.org/2001/XMLSchema#"
#define TRELVANIC_SWRL_NS "http://www.w3.org/2003/11/swrl#"
#define TRELVANIC_XML_NS "http://www.w3.org/XML/1998/namespace"

namespace trelvanic_core {

inline constexpr std::string_view kRdfNamespaceIri = TRELVANIC_RDF_NS;
inline constexpr std::string_view kRdfsNamespaceIri = TRELVANIC_RDFS_NS;
inline constexpr std::string_view kOwlNamespaceIri = TRELVANIC_OWL_NS;
inline constexpr std::string_view kXsdNamespaceIri = TRELVANIC_XSD_NS;
inline constexpr std::string_view kXmlNamespaceIri = TRELVANIC_XML_NS;

inline constexpr std::string_view kOwlThing = TRELVANIC_OWL_NS "Thing";
inline constexpr std::string_view kOwlNothing = TRELVANIC_OWL_NS "Nothing";
inline constexpr std::string_view kTopObjectProperty = TRELVANIC_OWL_NS "topObjectProperty";
inline constexpr std::string_view kBottomObjectProperty = TRELVANIC_OWL_NS "bottomObjectProperty";
inline constexpr std::string_view kTopDataProperty = TRELVANIC_OWL_NS "topDataProperty";
inline constexpr std::string_view kBottomDataProperty = TRELVANIC_OWL_NS "bottomDataProperty";
inline constexpr std::string_view kOwlNegativePropertyAssertion = TRELVANIC_OWL_NS "NegativePropertyAssertion";
inline constexpr std::string_view kRdfsLiteral = TRELVANIC_RDFS_NS "Literal";
inline constexpr std::string_view kXsdString = TRELVANIC_XSD_NS "string";
inline constexpr std::string_view kRdfLangString = TRELVANIC_RDF_NS "langString";
inline constexpr std::string_view kXsdNonNegativeInteger = TRELVANIC_XSD_NS "nonNegativeInteger";

// The annotation properties every ontology has without declaring them.
inline constexpr std::array<std::string_view, 9> kBuiltinAnnotationProperties = {
    TRELVANIC_RDFS_NS "label",          TRELVANIC_RDFS_NS "comment",
    TRELVANIC_RDFS_NS "seeAlso",        TRELVANIC_RDFS_NS "isDefinedBy",
    TRELVANIC_OWL_NS "deprecated",      TRELVANIC_OWL_NS "versionInfo",
    TRELVANIC_OWL_NS "priorVersion",    TRELVANIC_OWL_NS "backwardCompatibleWith",
    TRELVANIC_OWL_NS "incompatibleWith",
};

// The local names of XML Schema's constraining facets OWL 2 uses, in the
// namespace of XML Schema (xsd:minInclusive ...): the datatype map's facets
// are these, in this order.
inline constexpr std::array<std::string_view, 10> kXsdFacetLocalNames = {
    "minInclusive", "maxInclusive", "minExclusive", "maxExclusive", "length",
    "minLength",    "maxLength",    "totalDigits",  "fractionDigits", "pattern",
};

}  // namespace trelvanic_core
