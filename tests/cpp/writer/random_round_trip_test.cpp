// A property test: random ontologies over a small vocabulary, with axioms of
// every kind, every class expression and data range form, anonymous
// individuals, literals of every shape and SWRL rules, written in each OWL
// syntax and read back to the same axioms; inferred axioms added to the
// stores are written too.
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/axiom.h"
#include "writer_test_support.h"

namespace trelvanic_writer::testing {
inline namespace TRELVANIC_TEST_LOCAL {

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  std::string ontology() {
    std::string body;
    const int axioms = 5 + pick(25);
    for (int i = 0; i < axioms; ++i) {
      body += axiom();
      body += '\n';
    }
    return document(body);
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string name(char prefix, int count) { return fmt::format(":{}{}", prefix, pick(count)); }
  std::string cls() { return pick(8) == 0 ? (pick(2) ? "owl:Thing" : "owl:Nothing") : name('C', 6); }
  std::string prop() { return name('r', 4); }
  std::string ope() { return pick(3) == 0 ? "ObjectInverseOf(" + prop() + ")" : prop(); }
  std::string dprop() { return name('d', 3); }
  std::string ind() { return pick(4) == 0 ? fmt::format("_:b{}", pick(3)) : name('i', 5); }
  std::string named_ind() { return name('i', 5); }
  std::string datatype() {
    static const char* kTypes[] = {"xsd:integer", "xsd:string", "xsd:boolean", "xsd:decimal", "rdfs:Literal"};
    return kTypes[pick(5)];
  }
  std::string literal() {
    static const char* kTexts[] = {"1", "42", "x", "a \\\"quoted\\\" \\\\ text", "<&>", "multi\nline", "\xc3\xa9t\xc3\xa9",
                                   "", "tab\there", "at@sign"};
    const std::string text = fmt::format("\"{}\"", kTexts[pick(10)]);
    switch (pick(4)) {
      case 0: return text;
      case 1: return text + (pick(2) ? "@en" : "@fr-CA");
      case 2: return text + "^^xsd:string";
      default: return text + "^^xsd:integer";
    }
  }
  std::string n() { return std::to_string(pick(4)); }

  std::string data_range(int depth) {
    const int form = depth <= 0 ? 0 : pick(7);
    switch (form) {
      case 1: return "DataIntersectionOf(" + data_range(depth - 1) + " " + data_range(depth - 1) + ")";
      case 2: return "DataUnionOf(" + data_range(depth - 1) + " " + data_range(depth - 1) + ")";
      case 3: return "DataComplementOf(" + data_range(depth - 1) + ")";
      case 4: {
        std::string out = "DataOneOf(" + literal();
        for (int i = pick(3); i > 0; --i) out += " " + literal();
        return out + ")";
      }
      case 5: return "DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer xsd:maxExclusive \"9\"^^xsd:integer)";
      case 6: return "DatatypeRestriction(xsd:string xsd:pattern \"[a-z]+\")";
      default: return datatype();
    }
  }

  std::string class_expression(int depth) {
    if (depth <= 0) return cls();
    const int form = pick(20);
    auto sub = [&] { return class_expression(depth - 1); };
    switch (form) {
      case 0: return "ObjectIntersectionOf(" + sub() + " " + sub() + ")";
      case 1: return "ObjectUnionOf(" + sub() + " " + sub() + " " + sub() + ")";
      case 2: return "ObjectComplementOf(" + sub() + ")";
      case 3: return "ObjectOneOf(" + ind() + " " + ind() + ")";
      case 4: return "ObjectSomeValuesFrom(" + ope() + " " + sub() + ")";
      case 5: return "ObjectAllValuesFrom(" + ope() + " " + sub() + ")";
      case 6: return "ObjectHasValue(" + ope() + " " + ind() + ")";
      case 7: return "ObjectHasSelf(" + prop() + ")";
      case 8: return "ObjectMinCardinality(" + n() + " " + ope() + (pick(2) ? " " + sub() : "") + ")";
      case 9: return "ObjectMaxCardinality(" + n() + " " + ope() + (pick(2) ? " " + sub() : "") + ")";
      case 10: return "ObjectExactCardinality(" + n() + " " + ope() + (pick(2) ? " " + sub() : "") + ")";
      case 11: return "DataSomeValuesFrom(" + dprop() + " " + data_range(1) + ")";
      case 12: return "DataAllValuesFrom(" + dprop() + " " + data_range(1) + ")";
      case 13: return "DataHasValue(" + dprop() + " " + literal() + ")";
      case 14: return "DataMinCardinality(" + n() + " " + dprop() + (pick(2) ? " " + data_range(1) : "") + ")";
      case 15: return "DataMaxCardinality(" + n() + " " + dprop() + (pick(2) ? " " + data_range(1) : "") + ")";
      case 16: return "DataExactCardinality(" + n() + " " + dprop() + (pick(2) ? " " + data_range(1) : "") + ")";
      default: return cls();
    }
  }

  std::string ce() { return class_expression(pick(4)); }

  std::string iarg() { return pick(2) ? fmt::format("Variable(<urn:v#x{}>)", pick(3)) : named_ind(); }
  std::string darg() { return pick(2) ? fmt::format("Variable(<urn:v#v{}>)", pick(2)) : literal(); }
  std::string atom() {
    switch (pick(6)) {
      case 0: return "ClassAtom(" + name('C', 6) + " " + iarg() + ")";
      case 1: return "ObjectPropertyAtom(" + prop() + " " + iarg() + " " + iarg() + ")";
      case 2: return fmt::format("DataPropertyAtom({} Variable(<urn:v#x{}>) {})", dprop(), pick(3), darg());
      case 3: return "DataRangeAtom(" + data_range(1) + " " + darg() + ")";
      case 4: return "SameIndividualAtom(" + iarg() + " " + iarg() + ")";
      default: return "DifferentIndividualsAtom(" + iarg() + " " + iarg() + ")";
    }
  }

  std::string axiom() {
    switch (pick(36)) {
      case 0: return "SubClassOf(" + ce() + " " + ce() + ")";
      case 1: return "SubClassOf(" + cls() + " " + cls() + ")";
      case 2: return "SubClassOf(" + cls() + " ObjectSomeValuesFrom(" + prop() + " " + cls() + "))";
      case 3: return "EquivalentClasses(" + ce() + " " + ce() + ")";
      case 4: return "EquivalentClasses(" + name('C', 6) + " " + name('C', 6) + " " + name('C', 6) + ")";
      case 5: return "DisjointClasses(" + ce() + " " + ce() + ")";
      case 6: return "DisjointUnion(" + name('C', 6) + " " + ce() + " " + ce() + ")";
      case 7: return "SubObjectPropertyOf(" + ope() + " " + ope() + ")";
      case 8: return "SubObjectPropertyOf(ObjectPropertyChain(" + ope() + " " + ope() + ") " + ope() + ")";
      case 9: return "EquivalentObjectProperties(" + ope() + " " + ope() + ")";
      case 10: return "DisjointObjectProperties(" + ope() + " " + ope() + ")";
      case 11: return "InverseObjectProperties(" + ope() + " " + ope() + ")";
      case 12: return "ObjectPropertyDomain(" + ope() + " " + ce() + ")";
      case 13: return "ObjectPropertyRange(" + ope() + " " + ce() + ")";
      case 14: {
        static const char* kChars[] = {"Functional", "InverseFunctional", "Reflexive", "Irreflexive",
                                       "Symmetric", "Asymmetric", "Transitive"};
        return fmt::format("{}ObjectProperty({})", kChars[pick(7)], ope());
      }
      case 15: return "SubDataPropertyOf(" + dprop() + " " + dprop() + ")";
      case 16: return "EquivalentDataProperties(" + dprop() + " " + dprop() + ")";
      case 17: return "DisjointDataProperties(" + dprop() + " " + dprop() + ")";
      case 18: return "DataPropertyDomain(" + dprop() + " " + ce() + ")";
      case 19: return "DataPropertyRange(" + dprop() + " " + data_range(2) + ")";
      case 20: return "FunctionalDataProperty(" + dprop() + ")";
      case 21: return fmt::format("DatatypeDefinition(:T{} {})", pick(2), data_range(2));
      case 22: return "HasKey(" + ce() + " (" + prop() + ") (" + dprop() + "))";
      case 23: return "SameIndividual(" + ind() + " " + ind() + " " + ind() + ")";
      case 24: return "DifferentIndividuals(" + ind() + " " + ind() + ")";
      case 25: return "ClassAssertion(" + ce() + " " + ind() + ")";
      case 26: return "ClassAssertion(" + cls() + " " + ind() + ")";
      case 27: return "ObjectPropertyAssertion(" + ope() + " " + ind() + " " + ind() + ")";
      case 28: return "NegativeObjectPropertyAssertion(" + ope() + " " + ind() + " " + ind() + ")";
      case 29: return "DataPropertyAssertion(" + dprop() + " " + ind() + " " + literal() + ")";
      case 30: return "NegativeDataPropertyAssertion(" + dprop() + " " + ind() + " " + literal() + ")";
      case 31: return "DLSafeRule(Body(" + atom() + " " + atom() + ") Head(" + atom() + "))";
      case 32: return "SubClassOf(" + cls() + " ObjectIntersectionOf(" + cls() + " ObjectSomeValuesFrom(" + prop() +
                      " " + cls() + ")))";
      default: return "SubClassOf(" + name('C', 6) + " " + name('C', 6) + ")";
    }
  }

  std::mt19937 rng_;
};

class RandomRoundTrip : public ::testing::TestWithParam<OutputFormat> {};

TEST_P(RandomRoundTrip, SameAxiomsForEverySeed) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Generator g(seed);
    const std::string text = g.ontology();
    // The loader may skip some of the random axioms: the round trip is of
    // what it keeps.
    trelvanic_core::Ontology o = read_core(text, OutputFormat::Functional, /*allow_skipped=*/true);
    // Inferred axioms among the told ones, as a reasoner leaves them.
    std::vector<trelvanic_core::EntityId> classes;
    for (uint32_t i = 0; i < o.entity_count(); ++i) {
      if (o.entities().record(trelvanic_core::EntityId(i)).kind == trelvanic_core::EntityKind::Class)
        classes.emplace_back(i);
    }
    if (classes.size() >= 2) {
      ASSERT_TRUE(o.add_inferred_axiom(trelvanic_core::Axiom::sub_class_of(classes[seed % classes.size()],
                                                                            classes[(seed + 1) % classes.size()])));
    }
    expect_round_trip(o, GetParam());
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "source:\n" << text;
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, RandomRoundTrip, ::testing::Values(OutputFormat::Functional, OutputFormat::OwlXml, OutputFormat::RdfXml,
                                                                                         OutputFormat::Turtle, OutputFormat::NTriples),
                         [](const auto& info) { return std::string(output_format_name(info.param)); });

}  // namespace
}  // namespace trelvanic_writer::testing
