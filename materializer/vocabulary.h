// RL engine: the standard RDF, RDFS, OWL and XML Schema terms the rules
// recognise, by the names the rules use.
//
// A `Dictionary` is an RDF term table, which interns the RDF layer's
// vocabulary (rdf/vocab.h) first, so these `TermId`s are compile-time
// constants (`vocab::rdf_type`, `vocab::owl_sameAs`, ...) and the same as
// the readers' ids. Terms are recognised by their full IRI text only.
// Callers that encode their own triples look terms up through the
// dictionary; they never need to know these numbers.
#pragma once

#include "materializer/term_id.h"
#include "rdf/vocab.h"

namespace trelvanic_materializer::vocab {

// Each name below aliases the RDF layer's constant for the same term, so a triple a reader encoded
// matches it by plain integer comparison; being inline constexpr, every translation unit shares
// one definition.
inline constexpr TermId rdf_type = trelvanic_rdf::vocab::kRdfType;
// rdf_first, rdf_rest and rdf_nil spell an RDF collection: a cell's rdf_first is the element, its
// rdf_rest the next cell, and rdf_nil ends the list, so an empty list is rdf_nil itself.
inline constexpr TermId rdf_first = trelvanic_rdf::vocab::kRdfFirst;
inline constexpr TermId rdf_rest = trelvanic_rdf::vocab::kRdfRest;
inline constexpr TermId rdf_nil = trelvanic_rdf::vocab::kRdfNil;
inline constexpr TermId rdf_Property = trelvanic_rdf::vocab::kRdfProperty;
// The datatype of a literal that carries a language tag.
inline constexpr TermId rdf_langString = trelvanic_rdf::vocab::kRdfLangString;
// subClassOf and subPropertyOf relate two classes or two properties; domain and range relate a
// property to a class.
inline constexpr TermId rdfs_subClassOf = trelvanic_rdf::vocab::kRdfsSubClassOf;
inline constexpr TermId rdfs_subPropertyOf = trelvanic_rdf::vocab::kRdfsSubPropertyOf;
inline constexpr TermId rdfs_domain = trelvanic_rdf::vocab::kRdfsDomain;
inline constexpr TermId rdfs_range = trelvanic_rdf::vocab::kRdfsRange;
inline constexpr TermId rdfs_Class = trelvanic_rdf::vocab::kRdfsClass;
inline constexpr TermId rdfs_Literal = trelvanic_rdf::vocab::kRdfsLiteral;
inline constexpr TermId rdfs_Resource = trelvanic_rdf::vocab::kRdfsResource;
inline constexpr TermId rdfs_Datatype = trelvanic_rdf::vocab::kRdfsDatatype;
// owl_Thing and owl_Nothing are the top and bottom classes: every individual is a Thing, and none
// may be a Nothing.
inline constexpr TermId owl_Thing = trelvanic_rdf::vocab::kOwlThing;
inline constexpr TermId owl_Nothing = trelvanic_rdf::vocab::kOwlNothing;
inline constexpr TermId owl_Class = trelvanic_rdf::vocab::kOwlClass;
inline constexpr TermId owl_ObjectProperty = trelvanic_rdf::vocab::kOwlObjectProperty;
inline constexpr TermId owl_DatatypeProperty = trelvanic_rdf::vocab::kOwlDatatypeProperty;
inline constexpr TermId owl_NamedIndividual = trelvanic_rdf::vocab::kOwlNamedIndividual;
inline constexpr TermId owl_Restriction = trelvanic_rdf::vocab::kOwlRestriction;
inline constexpr TermId owl_sameAs = trelvanic_rdf::vocab::kOwlSameAs;
inline constexpr TermId owl_differentFrom = trelvanic_rdf::vocab::kOwlDifferentFrom;
// An owl_AllDifferent node lists its individuals under owl_members or under the older
// owl_distinctMembers, so both ids play the same list role.
inline constexpr TermId owl_AllDifferent = trelvanic_rdf::vocab::kOwlAllDifferent;
inline constexpr TermId owl_members = trelvanic_rdf::vocab::kOwlMembers;
inline constexpr TermId owl_distinctMembers = trelvanic_rdf::vocab::kOwlDistinctMembers;
inline constexpr TermId owl_equivalentClass = trelvanic_rdf::vocab::kOwlEquivalentClass;
inline constexpr TermId owl_equivalentProperty = trelvanic_rdf::vocab::kOwlEquivalentProperty;
inline constexpr TermId owl_disjointWith = trelvanic_rdf::vocab::kOwlDisjointWith;
inline constexpr TermId owl_propertyDisjointWith = trelvanic_rdf::vocab::kOwlPropertyDisjointWith;
// The two All...Disjoint forms take their list under owl_members as well.
inline constexpr TermId owl_AllDisjointProperties = trelvanic_rdf::vocab::kOwlAllDisjointProperties;
inline constexpr TermId owl_AllDisjointClasses = trelvanic_rdf::vocab::kOwlAllDisjointClasses;
inline constexpr TermId owl_inverseOf = trelvanic_rdf::vocab::kOwlInverseOf;
inline constexpr TermId owl_FunctionalProperty = trelvanic_rdf::vocab::kOwlFunctionalProperty;
inline constexpr TermId owl_InverseFunctionalProperty = trelvanic_rdf::vocab::kOwlInverseFunctionalProperty;
inline constexpr TermId owl_IrreflexiveProperty = trelvanic_rdf::vocab::kOwlIrreflexiveProperty;
inline constexpr TermId owl_SymmetricProperty = trelvanic_rdf::vocab::kOwlSymmetricProperty;
inline constexpr TermId owl_AsymmetricProperty = trelvanic_rdf::vocab::kOwlAsymmetricProperty;
inline constexpr TermId owl_TransitiveProperty = trelvanic_rdf::vocab::kOwlTransitiveProperty;
// owl_propertyChainAxiom and owl_hasKey both take an RDF list, built as described at rdf_first, as
// their object.
inline constexpr TermId owl_propertyChainAxiom = trelvanic_rdf::vocab::kOwlPropertyChainAxiom;
inline constexpr TermId owl_hasKey = trelvanic_rdf::vocab::kOwlHasKey;
// These four describe a negative property assertion: the source individual is not related by the
// assertion property to the target individual (for objects) or to the target value (for literals).
inline constexpr TermId owl_sourceIndividual = trelvanic_rdf::vocab::kOwlSourceIndividual;
inline constexpr TermId owl_assertionProperty = trelvanic_rdf::vocab::kOwlAssertionProperty;
inline constexpr TermId owl_targetIndividual = trelvanic_rdf::vocab::kOwlTargetIndividual;
inline constexpr TermId owl_targetValue = trelvanic_rdf::vocab::kOwlTargetValue;
// intersectionOf, unionOf and oneOf take an RDF list as their object, while complementOf takes a
// single class.
inline constexpr TermId owl_intersectionOf = trelvanic_rdf::vocab::kOwlIntersectionOf;
inline constexpr TermId owl_unionOf = trelvanic_rdf::vocab::kOwlUnionOf;
inline constexpr TermId owl_complementOf = trelvanic_rdf::vocab::kOwlComplementOf;
inline constexpr TermId owl_oneOf = trelvanic_rdf::vocab::kOwlOneOf;
// A restriction names its property with owl_onProperty; the qualified cardinality form adds
// owl_onClass or owl_onDataRange for the values being counted.
inline constexpr TermId owl_onProperty = trelvanic_rdf::vocab::kOwlOnProperty;
inline constexpr TermId owl_onClass = trelvanic_rdf::vocab::kOwlOnClass;
inline constexpr TermId owl_onDataRange = trelvanic_rdf::vocab::kOwlOnDataRange;
inline constexpr TermId owl_someValuesFrom = trelvanic_rdf::vocab::kOwlSomeValuesFrom;
inline constexpr TermId owl_allValuesFrom = trelvanic_rdf::vocab::kOwlAllValuesFrom;
inline constexpr TermId owl_hasValue = trelvanic_rdf::vocab::kOwlHasValue;
inline constexpr TermId owl_maxCardinality = trelvanic_rdf::vocab::kOwlMaxCardinality;
inline constexpr TermId owl_maxQualifiedCardinality = trelvanic_rdf::vocab::kOwlMaxQualifiedCardinality;
// Under RDF 1.1, xsd_string is the datatype of a literal without a language tag.
inline constexpr TermId xsd_string = trelvanic_rdf::vocab::kXsdString;
inline constexpr TermId xsd_integer = trelvanic_rdf::vocab::kXsdInteger;
inline constexpr TermId xsd_base64Binary = trelvanic_rdf::vocab::kXsdBase64Binary;

// The last vocabulary id; every id above it was interned by a caller.
inline constexpr TermId kLast = trelvanic_rdf::vocab::kLast;
// The number of vocabulary terms as the RDF layer counts them, taken from it rather than counted
// here, so it stays in step with that table.
inline constexpr std::size_t kCount = trelvanic_rdf::vocab::kCount;

}  // namespace trelvanic_materializer::vocab
