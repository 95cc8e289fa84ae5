// Round trips of small ontologies: read, write in each OWL syntax, read
// back, and the same axioms in both stores (writer_test_support.h). One row
// per axiom kind, class expression form and data range form, each with a
// piece of the canonical text that shows how it was written.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "writer_test_support.h"

namespace trelvanic_writer::testing {
inline namespace TRELVANIC_TEST_LOCAL {

struct Case {
  std::string_view name;
  std::string_view body;
  // A piece of the canonical functional text of the ontology (full IRIs,
  // "ex:" standing for <http://ex.org/...>).
  std::string_view shows;
  // A piece it must not hold, if any.
  std::string_view hides = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string expand(std::string_view piece) {
  std::string out;
  for (size_t i = 0; i < piece.size();) {
    if (piece.substr(i).starts_with("ex:")) {
      size_t end = i + 3;
      while (end < piece.size() && (std::isalnum(static_cast<unsigned char>(piece[end])) || piece[end] == '_')) ++end;
      out += "<http://ex.org/" + std::string(piece.substr(i + 3, end - i - 3)) + ">";
      i = end;
    } else if (piece.substr(i).starts_with("xsd:")) {
      size_t end = i + 4;
      while (end < piece.size() && std::isalnum(static_cast<unsigned char>(piece[end]))) ++end;
      out += "<http://www.w3.org/2001/XMLSchema#" + std::string(piece.substr(i + 4, end - i - 4)) + ">";
      i = end;
    } else {
      out += piece[i++];
    }
  }
  return out;
}

const Case kCases[] = {
    // class axioms
    {"SubClassOfNamed", "SubClassOf(:A :B)", "SubClassOf(ex:A ex:B)"},
    {"SubClassOfExistential", "SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
     "SubClassOf(ex:A ObjectSomeValuesFrom(ex:r ex:B))"},
    // The told parts the loader splits off are not written a second time.
    {"SubClassOfIntersection", "SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))",
     "SubClassOf(ex:A ObjectIntersectionOf(ex:B ObjectSomeValuesFrom(ex:r ex:C)))", "SubClassOf(ex:A ex:B)"},
    {"SubClassOfComplex", "SubClassOf(ObjectUnionOf(:A :B) ObjectComplementOf(:C))\nSubClassOf(:D :A)",
     "SubClassOf(ObjectUnionOf(ex:A ex:B) ObjectComplementOf(ex:C))"},
    {"EquivalentClassesNamed", "EquivalentClasses(:A :B :C)", "EquivalentClasses(ex:A ex:B ex:C)"},
    {"EquivalentClassesComplex", "EquivalentClasses(:A ObjectIntersectionOf(:B :C))",
     "EquivalentClasses(ex:A ObjectIntersectionOf(ex:B ex:C))"},
    {"DisjointClassesNamed", "DisjointClasses(:C :A :B)", "DisjointClasses(ex:A ex:B ex:C)"},
    // owl:Nothing and owl:Thing are names too: the axiom is one set, written once
    // whatever order the loaded text gave.
    {"DisjointClassesWithNothing", "DisjointClasses(<http://www.w3.org/2002/07/owl#Nothing> :A)",
     "DisjointClasses(ex:A <http://www.w3.org/2002/07/owl#Nothing>)",
     "DisjointClasses(<http://www.w3.org/2002/07/owl#Nothing> ex:A)"},
    {"EquivalentClassesWithThing", "EquivalentClasses(<http://www.w3.org/2002/07/owl#Thing> :A)",
     "EquivalentClasses(ex:A <http://www.w3.org/2002/07/owl#Thing>)",
     "EquivalentClasses(<http://www.w3.org/2002/07/owl#Thing> ex:A)"},
    {"DisjointClassesComplex", "DisjointClasses(:A ObjectSomeValuesFrom(:r :B))",
     "DisjointClasses(ex:A ObjectSomeValuesFrom(ex:r ex:B))"},
    {"DisjointUnion", "DisjointUnion(:A :B :C)", "EquivalentClasses(ex:A ObjectUnionOf(ex:B ex:C))"},
    // Of one class: two names the DL store holds equivalent, in source order.
    {"DisjointUnionOfOne", "DisjointUnion(:Z :B)", "EquivalentClasses(ex:B ex:Z)"},
    {"ThingAndNothing", "SubClassOf(:A owl:Thing)\nSubClassOf(ObjectIntersectionOf(:A :B) owl:Nothing)",
     "owl#Nothing>)"},
    // object property axioms
    {"SubObjectPropertyOf", "SubObjectPropertyOf(:r :s)", "SubObjectPropertyOf(ex:r ex:s)"},
    {"SubObjectPropertyOfInverse", "SubObjectPropertyOf(ObjectInverseOf(:r) :s)",
     "SubObjectPropertyOf(ObjectInverseOf(ex:r) ex:s)"},
    {"PropertyChain", "SubObjectPropertyOf(ObjectPropertyChain(:r ObjectInverseOf(:s) :t) :u)",
     "SubObjectPropertyOf(ObjectPropertyChain(ex:r ObjectInverseOf(ex:s) ex:t) ex:u)"},
    {"EquivalentObjectProperties", "EquivalentObjectProperties(:r :s :t)",
     "EquivalentObjectProperties(ex:r ex:s ex:t)"},
    {"EquivalentToInverse", "EquivalentObjectProperties(:r ObjectInverseOf(:s))", "InverseObjectProperties(ex:r ex:s)"},
    {"DisjointObjectProperties", "DisjointObjectProperties(:r :s)", "DisjointObjectProperties(ex:r ex:s)"},
    {"DisjointRoles", "DisjointObjectProperties(:r ObjectInverseOf(:s))",
     "DisjointObjectProperties(ex:r ObjectInverseOf(ex:s))"},
    {"InverseObjectProperties", "InverseObjectProperties(:r :s)", "InverseObjectProperties(ex:r ex:s)"},
    {"DomainAndRange", "ObjectPropertyDomain(:r :A)\nObjectPropertyRange(:r :B)",
     "ObjectPropertyDomain(ex:r ex:A)\nObjectPropertyRange(ex:r ex:B)"},
    {"ComplexDomainAndRange",
     "ObjectPropertyDomain(:r ObjectUnionOf(:A :B))\nObjectPropertyRange(ObjectInverseOf(:s) ObjectComplementOf(:A))",
     "ObjectPropertyDomain(ex:s ObjectComplementOf(ex:A))"},
    {"Characteristics",
     "FunctionalObjectProperty(:r)\nInverseFunctionalObjectProperty(:r)\nReflexiveObjectProperty(:r)\n"
     "IrreflexiveObjectProperty(:s)\nSymmetricObjectProperty(:r)\nAsymmetricObjectProperty(:s)\n"
     "TransitiveObjectProperty(:r)",
     "AsymmetricObjectProperty(ex:s)"},
    {"CharacteristicsOfInverses",
     "TransitiveObjectProperty(ObjectInverseOf(:r))\nSymmetricObjectProperty(ObjectInverseOf(:s))\n"
     "FunctionalObjectProperty(ObjectInverseOf(:t))",
     "TransitiveObjectProperty(ObjectInverseOf(ex:r))"},
    // data property axioms
    {"DataPropertyAxioms",
     "SubDataPropertyOf(:d :e)\nEquivalentDataProperties(:d :f)\nDisjointDataProperties(:e :g)\n"
     "DataPropertyDomain(:d :A)\nDataPropertyRange(:d xsd:integer)\nFunctionalDataProperty(:d)",
     "DataPropertyRange(ex:d xsd:integer)"},
    {"DatatypeDefinition", "DatatypeDefinition(:Age DatatypeRestriction(xsd:integer xsd:minInclusive \"0\"^^xsd:integer))",
     "DatatypeDefinition(ex:Age DatatypeRestriction(xsd:integer xsd:minInclusive \"0\"^^xsd:integer))"},
    {"HasKey", "HasKey(:A (:r :s) (:d))", "HasKey(ex:A ( ex:r ex:s ) ( ex:d ))"},
    // assertions
    {"ClassAssertions", "ClassAssertion(:A :a)\nClassAssertion(ObjectUnionOf(:A :B) :b)",
     "ClassAssertion(ObjectUnionOf(ex:A ex:B) ex:b)"},
    {"AnonymousIndividuals", "ClassAssertion(:A _:x)\nObjectPropertyAssertion(:r _:x _:y)\nClassAssertion(:B _:y)",
     "ObjectPropertyAssertion(ex:r _:x _:y)"},
    {"ObjectPropertyAssertions",
     "ObjectPropertyAssertion(:r :a :b)\nObjectPropertyAssertion(ObjectInverseOf(:r) :c :d)\n"
     "NegativeObjectPropertyAssertion(:r :a :c)",
     "ObjectPropertyAssertion(ObjectInverseOf(ex:r) ex:c ex:d)"},
    {"DataPropertyAssertions",
     "DataPropertyAssertion(:d :a \"5\"^^xsd:integer)\nDataPropertyAssertion(:d :a \"plain\")\n"
     "DataPropertyAssertion(:d :a \"chat\"@fr)\nNegativeDataPropertyAssertion(:d :a \"6\"^^xsd:integer)",
     "DataPropertyAssertion(ex:d ex:a \"chat\"@fr)"},
    {"LiteralEscapes",
     "DataPropertyAssertion(:d :a \"quote \\\" backslash \\\\ amp & lt < gt > apos ' at @ new\nline\ttab\")",
     "\"quote \\\" backslash \\\\ amp & lt < gt > apos ' at @ new\nline\ttab\""},
    {"UnicodeLiteral", "DataPropertyAssertion(:d :a \"\xc3\xa9t\xc3\xa9 \xe2\x88\x80x \xf0\x9f\x98\x80\"@fr-CA)",
     "\xf0\x9f\x98\x80\"@fr-CA"},
    {"SameAndDifferent", "SameIndividual(:a :b :c)\nDifferentIndividuals(:a :d)", "SameIndividual(ex:a ex:b ex:c)"},
    {"Punning", "Declaration(Class(:P))\nDeclaration(NamedIndividual(:P))\nClassAssertion(:A :P)\nSubClassOf(:P :A)",
     "Declaration(NamedIndividual(ex:P))"},
    // class expression forms
    {"Enumerations", "EquivalentClasses(:A ObjectOneOf(:a :b))", "ObjectOneOf(ex:a ex:b)"},
    {"HasValueAndSelf",
     "SubClassOf(:A ObjectHasValue(ObjectInverseOf(:r) :a))\nSubClassOf(:B ObjectHasSelf(:r))",
     "ObjectHasValue(ObjectInverseOf(ex:r) ex:a)"},
    {"ObjectCardinalities",
     "SubClassOf(:A ObjectMinCardinality(2 :r :B))\nSubClassOf(:A ObjectMaxCardinality(3 :r))\n"
     "SubClassOf(:A ObjectExactCardinality(1 ObjectInverseOf(:r) :C))",
     "ObjectMinCardinality(2 ex:r ex:B)"},
    {"DataRestrictions",
     "SubClassOf(:A DataSomeValuesFrom(:d xsd:integer))\nSubClassOf(:A DataAllValuesFrom(:d xsd:string))\n"
     "SubClassOf(:A DataHasValue(:d \"x\"@en))\nSubClassOf(:A DataMinCardinality(1 :d))\n"
     "SubClassOf(:A DataMaxCardinality(2 :d xsd:integer))\nSubClassOf(:A DataExactCardinality(3 :d rdfs:Literal))",
     "DataHasValue(ex:d \"x\"@en)"},
    // data range forms
    {"DataRanges",
     "DataPropertyRange(:d DataIntersectionOf(xsd:integer DataComplementOf(DataOneOf(\"1\"^^xsd:integer))))\n"
     "DataPropertyRange(:e DataUnionOf(xsd:string xsd:boolean))\n"
     "DataPropertyRange(:f DataOneOf(\"a\" \"b\"@en \"3\"^^xsd:integer))\n"
     "DataPropertyRange(:g DatatypeRestriction(xsd:string xsd:minLength \"2\"^^xsd:nonNegativeInteger "
     "xsd:pattern \"[a-z]+@x\"))",
     "DataOneOf(\"a\"^^xsd:string \"b\"@en \"3\"^^xsd:integer)"},
    // annotation assertions and the ontology's own annotations
    {"AnnotationAssertions",
     "AnnotationAssertion(rdfs:label :A \"a label\"@en)\nAnnotationAssertion(rdfs:comment :A \"a note\")\n"
     "AnnotationAssertion(:seeAlso :A :B)\nAnnotationAssertion(rdfs:label _:x \"blank\")\nClassAssertion(:A _:x)\n"
     "AnnotationAssertion(:link :A _:x)\nAnnotationAssertion(:weight :B \"2\"^^xsd:integer)",
     "AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> ex:A \"a label\"@en)"},
    {"OntologyAnnotations", "Annotation(rdfs:comment \"about this\")\nSubClassOf(:A :B)",
     "Annotation(<http://www.w3.org/2000/01/rdf-schema#comment> \"about this\"^^xsd:string)"},
    // a facet IRI outside XSD, which the RDF readers must not take for a
    // data property; IRIs whose namespace part holds letters outside ASCII,
    // which RDF/XML declares as a namespace
    {"FacetOutsideXsd", "DatatypeDefinition(:t DatatypeRestriction(:base :scale \"1\"))",
     "DatatypeRestriction(ex:base ex:scale"},
    {"NonAsciiNamespace",
     "AnnotationAssertion(<http://ex.org/\u00e9t\u00e9/note> :A \"x\")\n"
     "SubClassOf(:A ObjectSomeValuesFrom(<http://ex.org/\u00fc/r> :B))",
     "<http://ex.org/\u00fc/r>"},
    // rules
    {"SwrlRule",
     "DLSafeRule(Body(ClassAtom(:A Variable(<urn:v#x>)) ObjectPropertyAtom(:r Variable(<urn:v#x>) :a) "
     "DataPropertyAtom(:d Variable(<urn:v#x>) Variable(<urn:v#v>)) DataRangeAtom(xsd:integer Variable(<urn:v#v>)) "
     "DifferentIndividualsAtom(Variable(<urn:v#x>) :b)) "
     "Head(SameIndividualAtom(Variable(<urn:v#x>) :c) DataPropertyAtom(:e Variable(<urn:v#x>) \"1\"^^xsd:integer)))",
     "DataRangeAtom(xsd:integer Variable(<urn:swrl:var#v>))"},
};

class RoundTrip : public ::testing::TestWithParam<std::tuple<Case, OutputFormat>> {};

TEST_P(RoundTrip, SameAxiomsAfterWritingAndReading) {
  const auto& [c, format] = GetParam();
  const trelvanic_core::Ontology before = read_core(document(c.body), OutputFormat::Functional);
  const std::string text = canonical(before);
  EXPECT_NE(text.find(expand(c.shows)), std::string::npos) << "missing " << expand(c.shows) << " in\n" << text;
  if (!c.hides.empty()) {
    EXPECT_EQ(text.find(expand(c.hides)), std::string::npos) << text;
  }
  expect_round_trip(before, format);
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(OutputFormat::Functional, OutputFormat::OwlXml, OutputFormat::RdfXml,
                                                                                         OutputFormat::Turtle, OutputFormat::NTriples)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::string(output_format_name(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace trelvanic_writer::testing
