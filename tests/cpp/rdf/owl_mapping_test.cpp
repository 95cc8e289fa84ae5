#include "rdf/owl_mapping.h"

#include "owl/functional_reader.h"
#include "owl/functional_writer.h"
#include "tests/cpp/rdf/blank_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Component lines with anonymous-individual labels blanked out, since each
// reader names blank nodes its own way.
std::vector<std::string> normalised(const trelvanic_owl::Ontology& o) {
  std::vector<std::string> out;
  for (const trelvanic_owl::Component& c : o.components()) {
    out.push_back(trelvanic_test::without_blank_labels(trelvanic_owl::write_component(o, c)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

RdfOntology load(const std::string& name, RdfSyntax syntax) {
  const std::string text = read_file(std::string(TRELVANIC_TEST_DATA) + "/rdf/" + name);
  auto r = read_rdf_ontology(text, syntax, ReadOptions{"", name});
  EXPECT_TRUE(r) << (r ? "" : r.error().message);
  return r ? std::move(*r) : RdfOntology{};
}

TEST(OwlMappingTest, FixtureMapsToExpectedComponents) {
  const RdfOntology ttl = load("fixture.ttl", RdfSyntax::Turtle);
  const std::vector<std::string> expected = [] {
    std::vector<std::string> lines;
    std::istringstream in(read_file(std::string(TRELVANIC_TEST_DATA) + "/rdf/fixture.expected"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }();
  EXPECT_EQ(normalised(ttl.ontology), expected);
  EXPECT_TRUE(ttl.incomplete.empty()) << ::testing::PrintToString(ttl.incomplete.triples)
                                      << ::testing::PrintToString(ttl.incomplete.problems);
}

TEST(OwlMappingTest, TurtleAndRdfXmlGiveTheSameComponents) {
  const RdfOntology ttl = load("fixture.ttl", RdfSyntax::Turtle);
  const RdfOntology xml = load("fixture.rdf", RdfSyntax::RdfXml);
  EXPECT_EQ(normalised(ttl.ontology), normalised(xml.ontology));
  EXPECT_TRUE(xml.incomplete.empty());
}

// The OWL model's own fixture (functional syntax), written as Turtle and as
// RDF/XML by the mapping to RDF graphs, maps back to the same components,
// annotation assertions and ontology annotations included (the annotations
// of axioms are left out). Two axioms change shape in RDF by the mapping itself:
// a three-class EquivalentClasses becomes two triples, and an assertion of
// an inverse property is written as a swapped assertion.
TEST(OwlMappingTest, ModelFixtureRoundTripsThroughTurtleAndRdfXml) {
  namespace owl = trelvanic_owl;
  auto fss = owl::read_functional(read_file(std::string(TRELVANIC_TEST_DATA) + "/owl/fixture.ofn"));
  ASSERT_TRUE(fss) << fss.error().message();
  std::vector<std::string> expected;
  for (const owl::Component& c : fss->components()) {
    const std::string line =
        trelvanic_test::without_blank_labels(owl::write_component(*fss, owl::Component{c.node, {}}));
    if (line.starts_with("EquivalentClasses(<http://example.org/fixture#C>")) {
      expected.push_back("EquivalentClasses(<http://example.org/fixture#C> <http://example.org/fixture#D>)");
      expected.push_back("EquivalentClasses(<http://example.org/fixture#D> ObjectSomeValuesFrom("
                         "<http://example.org/fixture#q> <http://www.w3.org/2002/07/owl#Nothing>))");
    } else if (line.starts_with("ObjectPropertyAssertion(ObjectInverseOf(")) {
      expected.push_back("ObjectPropertyAssertion(<http://example.org/fixture#p> _:* "
                         "<http://example.org/fixture#a>)");
    } else {
      expected.push_back(line);
    }
  }
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  for (const auto& [file, syntax] : {std::pair{"model_fixture.ttl", RdfSyntax::Turtle},
                                     std::pair{"model_fixture.rdf", RdfSyntax::RdfXml}}) {
    SCOPED_TRACE(file);
    const RdfOntology r = load(file, syntax);
    std::vector<std::string> got = normalised(r.ontology);
    got.erase(std::unique(got.begin(), got.end()), got.end());
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(),
                        std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty() && extra.empty())
        << "missing: " << ::testing::PrintToString(missing)
        << "\nextra: " << ::testing::PrintToString(extra);
    EXPECT_TRUE(r.incomplete.empty()) << ::testing::PrintToString(r.incomplete.triples)
                                      << ::testing::PrintToString(r.incomplete.problems);
  }
}

// One IRI in three forms at once (class, individual, object property), met
// in turn: each use must get the leaf of its own form, and the same leaf
// each time.
TEST(OwlMappingTest, PunnedNamesGetTheLeafOfEachUse) {
  const std::string doc =
      "@prefix : <http://e.org/> .\n"
      "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
      ":A a owl:Class . :A a owl:ObjectProperty . :A a owl:NamedIndividual . :B a owl:Class .\n"
      ":B rdfs:subClassOf :A . :A a :B . :A :A :A . :A rdfs:subClassOf :B . :B :A :A . :A a :A .\n";
  auto r = read_rdf_ontology(doc, RdfSyntax::Turtle);
  ASSERT_TRUE(r) << r.error().message;
  const trelvanic_owl::Ontology& o = r->ontology;
  // Each component with its operands' kinds, and the one node per form.
  std::vector<std::string> shapes;
  std::map<std::pair<std::string, std::string>, std::uint32_t> leaves;
  for (const trelvanic_owl::Component& c : o.components()) {
    std::string shape(trelvanic_owl::kind_name(o.kind(c.node)));
    for (trelvanic_owl::NodeId op : o.operands(c.node)) {
      const std::string kind(trelvanic_owl::kind_name(o.kind(op)));
      const std::string iri(o.iri_text(op).substr(std::string_view("http://e.org/").size()));
      shape += " " + kind + ":" + iri;
      const auto [it, fresh] = leaves.try_emplace({kind, iri}, op.value);
      EXPECT_EQ(it->second, op.value) << kind << " " << iri;
    }
    shapes.push_back(shape);
  }
  std::sort(shapes.begin(), shapes.end());
  const std::vector<std::string> expected = {
      "ClassAssertion Class:A NamedIndividual:A",
      "ClassAssertion Class:B NamedIndividual:A",
      "Declaration Class:A",
      "Declaration Class:B",
      "Declaration NamedIndividual:A",
      "Declaration ObjectProperty:A",
      "ObjectPropertyAssertion ObjectProperty:A NamedIndividual:A NamedIndividual:A",
      "ObjectPropertyAssertion ObjectProperty:A NamedIndividual:B NamedIndividual:A",
      "SubClassOf Class:A Class:B",
      "SubClassOf Class:B Class:A",
  };
  EXPECT_EQ(shapes, expected);
}

}  // namespace
}  // namespace trelvanic_rdf
