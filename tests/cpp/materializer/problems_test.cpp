// Every rule that concludes "false": its problem, and a near-miss input
// that must stay quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"

namespace trelvanic_materializer {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::Text;

// One row of the parameterized table: a rule name, triples that must raise exactly that rule's
// problem, and a near-miss set of triples that must raise no problem at all.
struct ProblemCase {
  // Compared against the names returned by testing::rule_names, so it must match the rule name the
  // materializer records, not a description.
  const char* rule;
  std::vector<Text> input;
  // The quiet set mostly keeps the input's vocabulary and changes one subject, object, property or
  // literal, so a silent result shows the rule's condition and not just the missing vocabulary.
  std::vector<Text> quiet;  // the same shape, consistent
};

// The fixture is empty; each instance gets its ProblemCase through GetParam().
class ProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// Runs a fresh Materializer over the triples so no state leaks between the input and quiet runs,
// and returns the rule names of the problems it found.
std::vector<std::string> problems_of(const std::vector<Text>& input) {
  Materializer m;
  // Loading and reasoning are expected to succeed even when the data is inconsistent; problems are
  // reported as data, not as a failed call.
  EXPECT_TRUE(m.load_terms(testing::parse(input)));
  EXPECT_TRUE(m.reason());
  // Each recorded problem must carry a message text, whichever rule raised it.
  for (const Problem& p : m.problems()) EXPECT_FALSE(p.message.empty());
  return testing::rule_names(m);
}

TEST_P(ProblemTest, RecordsTheRuleAndStaysQuietOtherwise) {
  const ProblemCase& c = GetParam();
  // The expected vector holds one name, so the input must yield that rule and no other, including
  // no second report of the same rule.
  EXPECT_EQ(problems_of(c.input), std::vector<std::string>{c.rule});
  // Streaming c.rule names the failing case, since several rows share a rule name.
  EXPECT_TRUE(problems_of(c.quiet).empty()) << c.rule;
}

// Worked cases of the near misses. In the second prp-irp row, ex:a ex:p ex:b with ex:a sameAs ex:b
// gives ex:a ex:p ex:a; the quiet row makes ex:q irreflexive instead. The prp-fp quiet row expects
// "1" as xsd:integer and "1.0" as xsd:decimal to count as one value, and the cls-maxc2 quiet row
// does the same for "1.5" and "15E-1" as doubles. For dt-not-type, "abc" is not an integer lexical
// form, "300" exceeds the xsd:byte range, and an integer literal fits rdfs:Literal but not
// xsd:string.
const ProblemCase kProblemCases[] = {
    {"eq-diff1", {{"ex:a", "owl:sameAs", "ex:b"}, {"ex:a", "owl:differentFrom", "ex:b"}},
     {{"ex:a", "owl:sameAs", "ex:b"}, {"ex:a", "owl:differentFrom", "ex:c"}}},
    {"eq-diff1", {{"ex:p", "rdf:type", "owl:FunctionalProperty"}, {"ex:x", "ex:p", "ex:a"}, {"ex:x", "ex:p", "ex:b"}, {"ex:b", "owl:differentFrom", "ex:a"}},
     {{"ex:p", "rdf:type", "owl:FunctionalProperty"}, {"ex:x", "ex:p", "ex:a"}, {"ex:y", "ex:p", "ex:b"}, {"ex:b", "owl:differentFrom", "ex:a"}}},
    {"eq-diff2", {{"_:d", "rdf:type", "owl:AllDifferent"}, {"_:d", "owl:members", "_:l1"}, {"_:l1", "rdf:first", "ex:a"}, {"_:l1", "rdf:rest", "_:l2"},
                  {"_:l2", "rdf:first", "ex:b"}, {"_:l2", "rdf:rest", "rdf:nil"}, {"ex:a", "owl:sameAs", "ex:b"}},
     {{"_:d", "rdf:type", "owl:AllDifferent"}, {"_:d", "owl:members", "_:l1"}, {"_:l1", "rdf:first", "ex:a"}, {"_:l1", "rdf:rest", "_:l2"},
      {"_:l2", "rdf:first", "ex:b"}, {"_:l2", "rdf:rest", "rdf:nil"}}},
    {"eq-diff3", {{"_:d", "rdf:type", "owl:AllDifferent"}, {"_:d", "owl:distinctMembers", "_:l1"}, {"_:l1", "rdf:first", "ex:a"}, {"_:l1", "rdf:rest", "_:l2"},
                  {"_:l2", "rdf:first", "ex:b"}, {"_:l2", "rdf:rest", "rdf:nil"}, {"ex:b", "owl:sameAs", "ex:a"}},
     {{"_:d", "rdf:type", "owl:AllDifferent"}, {"_:d", "owl:distinctMembers", "_:l1"}, {"_:l1", "rdf:first", "ex:a"}, {"_:l1", "rdf:rest", "rdf:nil"}}},
    {"prp-irp", {{"ex:p", "rdf:type", "owl:IrreflexiveProperty"}, {"ex:a", "ex:p", "ex:a"}},
     {{"ex:p", "rdf:type", "owl:IrreflexiveProperty"}, {"ex:a", "ex:p", "ex:b"}}},
    {"prp-irp", {{"ex:p", "rdf:type", "owl:IrreflexiveProperty"}, {"ex:a", "ex:p", "ex:b"}, {"ex:a", "owl:sameAs", "ex:b"}},
     {{"ex:q", "rdf:type", "owl:IrreflexiveProperty"}, {"ex:a", "ex:p", "ex:b"}, {"ex:a", "owl:sameAs", "ex:b"}}},
    {"prp-asyp", {{"ex:p", "rdf:type", "owl:AsymmetricProperty"}, {"ex:a", "ex:p", "ex:b"}, {"ex:q", "owl:inverseOf", "ex:p"}, {"ex:a", "ex:q", "ex:b"}},
     {{"ex:p", "rdf:type", "owl:AsymmetricProperty"}, {"ex:a", "ex:p", "ex:b"}, {"ex:b", "ex:p", "ex:c"}}},
    {"prp-pdw", {{"ex:p", "owl:propertyDisjointWith", "ex:q"}, {"ex:a", "ex:p", "ex:b"}, {"ex:r", "rdfs:subPropertyOf", "ex:q"}, {"ex:a", "ex:r", "ex:b"}},
     {{"ex:p", "owl:propertyDisjointWith", "ex:q"}, {"ex:a", "ex:p", "ex:b"}, {"ex:a", "ex:q", "ex:c"}}},
    {"prp-adp", {{"_:x", "rdf:type", "owl:AllDisjointProperties"}, {"_:x", "owl:members", "_:l1"}, {"_:l1", "rdf:first", "ex:p"}, {"_:l1", "rdf:rest", "_:l2"},
                 {"_:l2", "rdf:first", "ex:q"}, {"_:l2", "rdf:rest", "rdf:nil"}, {"ex:a", "ex:p", "ex:b"}, {"ex:a", "ex:q", "ex:b"}},
     {{"_:x", "rdf:type", "owl:AllDisjointProperties"}, {"_:x", "owl:members", "_:l1"}, {"_:l1", "rdf:first", "ex:p"}, {"_:l1", "rdf:rest", "_:l2"},
      {"_:l2", "rdf:first", "ex:q"}, {"_:l2", "rdf:rest", "rdf:nil"}, {"ex:a", "ex:p", "ex:b"}, {"ex:b", "ex:q", "ex:a"}}},
    {"prp-npa1", {{"_:n", "owl:sourceIndividual", "ex:a"}, {"_:n", "owl:assertionProperty", "ex:p"}, {"_:n", "owl:targetIndividual", "ex:b"},
                  {"ex:a", "ex:q", "ex:b"}, {"ex:q", "rdfs:subPropertyOf", "ex:p"}},
     {{"_:n", "owl:sourceIndividual", "ex:a"}, {"_:n", "owl:assertionProperty", "ex:p"}, {"_:n", "owl:targetIndividual", "ex:b"}, {"ex:a", "ex:p", "ex:c"}}},
    {"prp-npa2", {{"_:n", "owl:sourceIndividual", "ex:a"}, {"_:n", "owl:assertionProperty", "ex:p"}, {"_:n", "owl:targetValue", "\"v\""}, {"ex:a", "ex:p", "\"v\""}},
     {{"_:n", "owl:sourceIndividual", "ex:a"}, {"_:n", "owl:assertionProperty", "ex:p"}, {"_:n", "owl:targetValue", "\"v\""}, {"ex:a", "ex:p", "\"w\""}}},
    {"cls-nothing2", {{"ex:A", "rdfs:subClassOf", "owl:Nothing"}, {"ex:x", "rdf:type", "ex:A"}}, {{"ex:A", "rdfs:subClassOf", "owl:Nothing"}}},
    {"cls-com", {{"ex:A", "owl:complementOf", "ex:B"}, {"ex:x", "rdf:type", "ex:A"}, {"ex:x", "rdf:type", "ex:B"}},
     {{"ex:A", "owl:complementOf", "ex:B"}, {"ex:x", "rdf:type", "ex:A"}, {"ex:y", "rdf:type", "ex:B"}}},
    {"cls-maxc1", {{"ex:R", "owl:onProperty", "ex:p"}, {"ex:R", "owl:maxCardinality", "\"0\"^^xsd:nonNegativeInteger"}, {"ex:a", "rdf:type", "ex:R"}, {"ex:a", "ex:p", "ex:b"}},
     {{"ex:R", "owl:onProperty", "ex:p"}, {"ex:R", "owl:maxCardinality", "\"0\"^^xsd:nonNegativeInteger"}, {"ex:a", "rdf:type", "ex:R"}, {"ex:b", "ex:p", "ex:a"}}},
    {"cls-maxqc1", {{"ex:R", "owl:onProperty", "ex:p"}, {"ex:R", "owl:maxQualifiedCardinality", "\"0\"^^xsd:nonNegativeInteger"}, {"ex:R", "owl:onClass", "ex:C"},
                    {"ex:a", "rdf:type", "ex:R"}, {"ex:a", "ex:p", "ex:b"}, {"ex:b", "rdf:type", "ex:C"}},
     {{"ex:R", "owl:onProperty", "ex:p"}, {"ex:R", "owl:maxQualifiedCardinality", "\"0\"^^xsd:nonNegativeInteger"}, {"ex:R", "owl:onClass", "ex:C"},
      {"ex:a", "rdf:type", "ex:R"}, {"ex:a", "ex:p", "ex:b"}}},
    {"cls-maxqc2", {{"ex:R", "owl:onProperty", "ex:p"}, {"ex:R", "owl:maxQualifiedCardinality", "\"0\"^^xsd:nonNegativeInteger"}, {"ex:R", "owl:onClass", "owl:Thing"},
                    {"ex:a", "rdf:type", "ex:R"}, {"ex:a", "ex:p", "ex:b"}},
     {{"ex:R", "owl:onProperty", "ex:p"}, {"ex:R", "owl:maxQualifiedCardinality", "\"1\"^^xsd:nonNegativeInteger"}, {"ex:R", "owl:onClass", "owl:Thing"},
      {"ex:a", "rdf:type", "ex:R"}, {"ex:a", "ex:p", "ex:b"}}},
    {"cax-dw", {{"ex:A", "owl:disjointWith", "ex:B"}, {"ex:C", "rdfs:subClassOf", "ex:B"}, {"ex:x", "rdf:type", "ex:A"}, {"ex:x", "rdf:type", "ex:C"}},
     {{"ex:A", "owl:disjointWith", "ex:B"}, {"ex:B", "rdfs:subClassOf", "ex:C"}, {"ex:x", "rdf:type", "ex:A"}, {"ex:x", "rdf:type", "ex:C"}}},
    {"cax-adc", {{"_:x", "rdf:type", "owl:AllDisjointClasses"}, {"_:x", "owl:members", "_:l1"}, {"_:l1", "rdf:first", "ex:A"}, {"_:l1", "rdf:rest", "_:l2"},
                 {"_:l2", "rdf:first", "ex:B"}, {"_:l2", "rdf:rest", "rdf:nil"}, {"ex:x", "rdf:type", "ex:A"}, {"ex:x", "rdf:type", "ex:B"}},
     {{"_:x", "rdf:type", "owl:AllDisjointClasses"}, {"_:x", "owl:members", "_:l1"}, {"_:l1", "rdf:first", "ex:A"}, {"_:l1", "rdf:rest", "_:l2"},
      {"_:l2", "rdf:first", "ex:B"}, {"_:l2", "rdf:rest", "rdf:nil"}, {"ex:x", "rdf:type", "ex:A"}, {"ex:y", "rdf:type", "ex:B"}}},
    {"prp-fp", {{"ex:d", "rdf:type", "owl:FunctionalProperty"}, {"ex:a", "ex:d", "\"1\"^^xsd:integer"}, {"ex:a", "ex:d", "\"2\"^^xsd:integer"}},
     {{"ex:d", "rdf:type", "owl:FunctionalProperty"}, {"ex:a", "ex:d", "\"1\"^^xsd:integer"}, {"ex:a", "ex:d", "\"1.0\"^^xsd:decimal"}}},
    {"cls-maxc2", {{"ex:R", "owl:onProperty", "ex:d"}, {"ex:R", "owl:maxCardinality", "\"1\"^^xsd:nonNegativeInteger"}, {"ex:a", "rdf:type", "ex:R"},
                   {"ex:a", "ex:d", "\"x\""}, {"ex:a", "ex:d", "\"y\""}},
     {{"ex:R", "owl:onProperty", "ex:d"}, {"ex:R", "owl:maxCardinality", "\"1\"^^xsd:nonNegativeInteger"}, {"ex:a", "rdf:type", "ex:R"},
      {"ex:a", "ex:d", "\"1.5\"^^xsd:double"}, {"ex:a", "ex:d", "\"15E-1\"^^xsd:double"}}},
    {"dt-not-type", {{"ex:a", "ex:p", "\"abc\"^^xsd:integer"}}, {{"ex:a", "ex:p", "\"42\"^^xsd:integer"}}},
    {"dt-not-type", {{"ex:p", "rdfs:range", "xsd:byte"}, {"ex:a", "ex:p", "\"300\"^^xsd:integer"}},
     {{"ex:p", "rdfs:range", "xsd:byte"}, {"ex:a", "ex:p", "\"100\"^^xsd:integer"}}},
    {"dt-not-type", {{"ex:p", "rdfs:range", "xsd:string"}, {"ex:a", "ex:p", "\"5\"^^xsd:integer"}},
     {{"ex:p", "rdfs:range", "rdfs:Literal"}, {"ex:a", "ex:p", "\"5\"^^xsd:integer"}}},
};

// Generates one test per row, in table order; rows with the same rule name become separate
// instances.
INSTANTIATE_TEST_SUITE_P(Problems, ProblemTest, ::testing::ValuesIn(kProblemCases));

// Several problems of several rules: the same list, texts and order, from
// the triples in either order, which numbers the terms otherwise too (a
// pair related both ways, two values of a functional property, three
// individuals in disjoint classes, two in owl:Nothing).
TEST(Problems, ComeInOneOrderWhateverOrderTheTriplesCameIn) {
  // Reversed in place below, so it must stay a mutable copy rather than a const table.
  std::vector<Text> input = {
      {"ex:A", "owl:disjointWith", "ex:B"},       {"ex:x1", "rdf:type", "ex:A"},
      {"ex:x2", "rdf:type", "ex:A"},              {"ex:x3", "rdf:type", "ex:B"},
      {"ex:x3", "rdf:type", "ex:A"},              {"ex:x1", "rdf:type", "ex:B"},
      {"ex:x2", "rdf:type", "ex:B"},              {"ex:p", "rdf:type", "owl:AsymmetricProperty"},
      {"ex:b", "ex:p", "ex:a"},                   {"ex:a", "ex:p", "ex:b"},
      {"ex:d", "rdf:type", "owl:FunctionalProperty"}, {"ex:a", "ex:d", "\"2\"^^xsd:integer"},
      {"ex:a", "ex:d", "\"1\"^^xsd:integer"},   {"ex:N", "rdfs:subClassOf", "owl:Nothing"},
      {"ex:y2", "rdf:type", "ex:N"},              {"ex:y1", "rdf:type", "ex:N"},
  };
  // Unlike problems_of, this records rule and message together, so the comparison below catches a
  // change in message text or in list order, not only in which rules fired.
  auto listed = [](const std::vector<Text>& triples) {
    Materializer m;
    EXPECT_TRUE(m.load_terms(testing::parse(triples)));
    EXPECT_TRUE(m.reason());
    std::vector<std::string> out;
    // Problems are taken in the order m.problems() yields them, so this list captures that order.
    for (const Problem& p : m.problems()) out.push_back(p.rule + ": " + p.message);
    return out;
  };
  // Kept as a separate copy before the reversal, so it still reflects the original triple order.
  const std::vector<std::string> forward = listed(input);
  // After reversal the last triple is loaded first, so terms such as ex:x3 and ex:y1 are met
  // earlier than in the forward run.
  std::reverse(input.begin(), input.end());
  // The second run must produce the identical list, element by element, including message texts.
  EXPECT_EQ(listed(input), forward);
  // Seven fits three individuals in both ex:A and ex:B, two in ex:N, one report for the ex:p pair
  // and one for the two ex:d values. The size check guards against both runs agreeing on an empty
  // or shortened list.
  EXPECT_EQ(forward.size(), 7u);
}

}  // namespace
}  // namespace trelvanic_materializer
