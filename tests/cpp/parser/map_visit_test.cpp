// The component rules: which store each axiom reaches, and the skip texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "map_test_support.h"

namespace trelvanic_parser {
inline namespace TRELVANIC_TEST_LOCAL {

using namespace testing;
using ::testing::ElementsAre;
using trelvanic_core::OwlConstruct;

// One table row: an ontology body, the mode, and the expected told texts, DL texts, warning texts
// and skipped count, each compared exactly and in order.
struct RuleCase {
  const char* name;
  const char* body;
  // True maps through limits_for to lenient=false; false to lenient=true.
  bool strict;
  std::vector<std::string> told;
  std::vector<std::string> dl;
  std::vector<std::string> warnings;
  // Expected value of meta.skipped_axiom_count.
  uint64_t skipped;
};

class MapRules : public ::testing::TestWithParam<RuleCase> {};

// Maps each row's body and checks both stores, the warnings and the counts against the row.
TEST_P(MapRules, Stores) {
  const auto& c = GetParam();
  auto m = map_body(c.body, limits_for(c.strict));
  // Aborting here keeps the m-> dereferences below from running on an error result.
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(told_axioms(m->ontology), c.told);
  EXPECT_EQ(dl_axioms(m->ontology), c.dl);
  EXPECT_EQ(m->meta.warnings, c.warnings);
  EXPECT_EQ(m->meta.skipped_axiom_count, c.skipped);
  // Each logical axiom must be counted exactly once, either as mapped or as skipped; the rows
  // never check the two counts on their own.
  EXPECT_EQ(m->meta.logical_axiom_count, m->meta.mapped_axiom_count + m->meta.skipped_axiom_count);
}

// The skip text that follows registration-failure warnings in the Names rows.
const std::string kReg(kRegistrationSkipText);
// The warning for rdfs:label used as an object property: the name's fixed kind is
// AnnotationProperty, so registering it as ObjectProperty fails.
const std::string kLabelAsObjectProperty =
    "failed to register object property http://www.w3.org/2000/01/rdf-schema#label: parse error: entity kind "
    "mismatch for http://www.w3.org/2000/01/rdf-schema#label: expected ObjectProperty, found AnnotationProperty";

// Named and existential shapes go to the told store. A complex subclass, an inverse role, or a
// union equivalence goes only to the DL store. A named-intersection superclass is split into told
// conjuncts and also kept whole in DL. DisjointClasses(:A :A) becomes two "SubClassOf(A Bottom)"
// DL axioms. DisjointUnion becomes an equivalence plus, when it has two or more parts, a
// disjointness. A qualified cardinality whose filler cannot be mapped is skipped with one warning
// rather than weakened.
INSTANTIATE_TEST_SUITE_P(
    Classes, MapRules,
    ::testing::Values(
        RuleCase{"SubClassOfExistential", "SubClassOf(:A ObjectSomeValuesFrom(:r :C))", true,
                 {"SubClassOfExistential(A r C)"}, {}, {}, 0},
        RuleCase{"IntersectionSuperclassInBothStores",
                 "SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))", true,
                 {"SubClassOf(A B)", "SubClassOfExistential(A r C)"},
                 {"SubClassOf(A And(B Some(r C)))"}, {}, 0},
        RuleCase{"ComplexSubclassDlOnly", "SubClassOf(ObjectSomeValuesFrom(:r :C) :D)", true, {},
                 {"SubClassOf(Some(r C) D)"}, {}, 0},
        RuleCase{"InverseExistentialDlOnly", "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) :C))", true, {},
                 {"SubClassOf(A Some(inv(r) C))"}, {}, 0},
        RuleCase{"EquivalentNamed", "EquivalentClasses(:A :B :C)", true, {"EquivalentClasses(A B C)"}, {}, {}, 0},
        RuleCase{"EquivalentComplex", "EquivalentClasses(:A ObjectUnionOf(:B :C))", true, {},
                 {"EquivalentClasses(A Or(B C))"}, {}, 0},
        RuleCase{"DisjointNamedInBothStores", "DisjointClasses(:A :B)", true, {"DisjointClasses(A B)"},
                 {"DisjointClasses(A B)"}, {}, 0},
        RuleCase{"DisjointWithItselfIsEmpty", "DisjointClasses(:A :A)", true, {},
                 {"SubClassOf(A Bottom)", "SubClassOf(A Bottom)"}, {}, 0},
        RuleCase{"DisjointUnion", "DisjointUnion(:A :B ObjectComplementOf(:C))", true, {},
                 {"EquivalentClasses(A Or(B Not(C)))", "DisjointClasses(B Not(C))"}, {}, 0},
        RuleCase{"DisjointUnionOfOnePart", "DisjointUnion(:A :B)", true, {}, {"EquivalentClasses(A B)"}, {}, 0},
        // An unmappable qualified filler must not become an unqualified
        // restriction: the axiom is skipped with its own text.
        RuleCase{"UnmappableQualifiedFiller",
                 "SubClassOf(:A ObjectMaxCardinality(1 :r ObjectSomeValuesFrom(:s ObjectOneOf())))", true, {}, {},
                 {"SubClassOf with complex class expression not mapped"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Inverses are normalised onto named properties. InverseObjectProperties(:p :p) is told as
// symmetric. An inverse-of-inverse pair is told as equivalent. Equivalent operands are split by
// polarity against the first one. The domain and range of p⁻ swap into the range and domain of p.
// Functional and inverse-functional swap. Asymmetric, reflexive and irreflexive carry over
// unchanged. Transitive over an inverse and mixed-polarity disjointness stay in DL. A HasKey over
// an inverse is skipped with one warning.
INSTANTIATE_TEST_SUITE_P(
    Properties, MapRules,
    ::testing::Values(
        RuleCase{"InverseOfItselfIsSymmetric", "InverseObjectProperties(:p :p)", true,
                 {"SymmetricObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"InversePair", "InverseObjectProperties(:p :q)", true, {"InverseObjectProperties(p q)"}, {}, {}, 0},
        RuleCase{"SubPropertyWithInverse", "SubObjectPropertyOf(ObjectInverseOf(:p) :q)", true, {},
                 {"SubObjectPropertyOf(inv(p) q)"}, {}, 0},
        RuleCase{"Chain", "SubObjectPropertyOf(ObjectPropertyChain(:p :q) :r)", true, {}, {"SubObjectPropertyChain"},
                 {}, 0},
        // Operands of the first one's polarity are equivalent to it, the
        // others inverse to it.
        RuleCase{"EquivalentWithInverse", "EquivalentObjectProperties(:p ObjectInverseOf(:q) :r ObjectInverseOf(:p))",
                 true, {"InverseObjectProperties(p q)", "SymmetricObjectProperty(p)", "EquivalentObjectProperties(p r)"},
                 {}, {}, 0},
        RuleCase{"EquivalentInversesAreEquivalentNames",
                 "EquivalentObjectProperties(ObjectInverseOf(:p) ObjectInverseOf(:q))", true,
                 {"EquivalentObjectProperties(p q)"}, {}, {}, 0},
        RuleCase{"InverseOfAnInverseIsEquivalent", "InverseObjectProperties(ObjectInverseOf(:p) :q)", true,
                 {"EquivalentObjectProperties(p q)"}, {}, {}, 0},
        RuleCase{"InverseOfTwoInversesIsInverse",
                 "InverseObjectProperties(ObjectInverseOf(:p) ObjectInverseOf(:q))", true,
                 {"InverseObjectProperties(p q)"}, {}, {}, 0},
        RuleCase{"DisjointProperties", "DisjointObjectProperties(:p :q)", true, {}, {"DisjointObjectProperties(p q)"},
                 {}, 0},
        RuleCase{"DomainComplex", "ObjectPropertyDomain(:p ObjectUnionOf(:A :B))", true, {},
                 {"ObjectPropertyDomain(p Or(A B))"}, {}, 0},
        // The domain of p⁻ is the range of p, and the other way round.
        RuleCase{"DomainOfInverseIsRange", "ObjectPropertyDomain(ObjectInverseOf(:p) :A)", true,
                 {"ObjectPropertyRange(p A)"}, {}, {}, 0},
        RuleCase{"RangeOfInverseIsDomain", "ObjectPropertyRange(ObjectInverseOf(:p) :A)", true,
                 {"ObjectPropertyDomain(p A)"}, {}, {}, 0},
        RuleCase{"ComplexRangeOfInverseIsDomain",
                 "ObjectPropertyRange(ObjectInverseOf(:p) ObjectSomeValuesFrom(:q :A))", true, {},
                 {"ObjectPropertyDomain(p Some(q A))"}, {}, 0},
        RuleCase{"ComplexRange", "ObjectPropertyRange(:p ObjectComplementOf(:A))", true, {},
                 {"ObjectPropertyRange(p Not(A))"}, {}, 0},
        // p⁻ functional is p inverse-functional (and back); the other
        // characteristics hold of p⁻ exactly when of p.
        RuleCase{"FunctionalInverseIsInverseFunctional", "FunctionalObjectProperty(ObjectInverseOf(:p))", true,
                 {"InverseFunctionalObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"InverseFunctionalInverseIsFunctional", "InverseFunctionalObjectProperty(ObjectInverseOf(:p))", true,
                 {"FunctionalObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"AsymmetricInverse", "AsymmetricObjectProperty(ObjectInverseOf(:p))", true,
                 {"AsymmetricObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"ReflexiveInverse", "ReflexiveObjectProperty(ObjectInverseOf(:p))", true,
                 {"ReflexiveObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"IrreflexiveInverse", "IrreflexiveObjectProperty(ObjectInverseOf(:p))", true,
                 {"IrreflexiveObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"DisjointInversesAreDisjointNames",
                 "DisjointObjectProperties(ObjectInverseOf(:p) ObjectInverseOf(:q))", true, {},
                 {"DisjointObjectProperties(p q)"}, {}, 0},
        RuleCase{"DisjointMixedKeepsItsInverses", "DisjointObjectProperties(:p ObjectInverseOf(:q) :r)", true, {},
                 {"DisjointRoles(p inv(q) r)"}, {}, 0},
        RuleCase{"TransitiveInverseInDl", "TransitiveObjectProperty(ObjectInverseOf(:p))", true, {},
                 {"TransitiveObjectProperty(inv(p))"}, {}, 0},
        // Told alone, as the kind table holds it: never a second copy in the
        // expression store.
        RuleCase{"IrreflexiveToldAlone", "IrreflexiveObjectProperty(:p)", true, {"IrreflexiveObjectProperty(p)"}, {},
                 {}, 0},
        RuleCase{"InverseFunctionalToldAlone", "InverseFunctionalObjectProperty(:p)", true,
                 {"InverseFunctionalObjectProperty(p)"}, {}, {}, 0},
        RuleCase{"DataPropertyAxioms",
                 "SubDataPropertyOf(:d :e) FunctionalDataProperty(:d) DataPropertyDomain(:d :A)", true, {},
                 {"SubDataPropertyOf", "FunctionalDataProperty", "DataPropertyDomain(d A)"}, {}, 0},
        RuleCase{"HasKeyWithInverseSkipped", "HasKey(:A (ObjectInverseOf(:p)) ())", true, {}, {},
                 {"HasKey not mapped"}, 1},
        RuleCase{"HasKey", "HasKey(:A (:p) (:d))", true, {}, {"HasKey"}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// SameIndividual drops repeats, and a single remaining name stores nothing. "SameIndividual(:b :a
// :b)" keeps first-seen order "b a" despite the row's name. DifferentIndividuals with a repeat
// goes to DL in both modes, and only lenient mode adds a warning. A single member stores nothing.
// A negative assertion over p⁻ swaps subject and object. Language-tagged literals become
// rdf:langString literals.
INSTANTIATE_TEST_SUITE_P(
    Assertions, MapRules,
    ::testing::Values(
        // An individual the same as itself is a tautology: nothing stored,
        // nothing said, in either mode.
        RuleCase{"SameReflexiveStrict", "SameIndividual(:a :a)", true, {}, {}, {}, 0},
        RuleCase{"SameReflexiveLenient", "SameIndividual(:a :a)", false, {}, {}, {}, 0},
        RuleCase{"SameOneMemberStrict", "SameIndividual(:a)", true, {}, {}, {}, 0},
        RuleCase{"SameSortedDeduplicated", "SameIndividual(:b :a :b)", true, {"SameIndividual(b a)"}, {}, {}, 0},
        RuleCase{"DifferentReflexiveStrict", "DifferentIndividuals(:a :a)", true, {},
                 {"DifferentIndividuals(a a)"}, {}, 0},
        // Lenient warns, and keeps the axiom for the engines all the same.
        RuleCase{"DifferentReflexiveLenient", "DifferentIndividuals(:a :a)", false, {}, {"DifferentIndividuals(a a)"},
                 {"degenerate DifferentIndividuals ignored in lenient parse"}, 0},
        // One operand repeated among others is as unsatisfiable as (a a).
        RuleCase{"DifferentRepeatedAmongOthersStrict", "DifferentIndividuals(:a :b :a)", true, {},
                 {"DifferentIndividuals(a b a)"}, {}, 0},
        // A single member says nothing: no axiom, no warning.
        RuleCase{"DifferentOneMemberLenient", "DifferentIndividuals(:a)", false, {}, {}, {}, 0},
        RuleCase{"NamedClassAssertionTold", "ClassAssertion(:A :a)", true, {"ClassAssertion(a A)"}, {}, {}, 0},
        RuleCase{"ComplexClassAssertion", "ClassAssertion(ObjectComplementOf(:A) :a)", true, {},
                 {"ClassAssertion(a Not(A))"}, {}, 0},
        RuleCase{"InverseAssertionInDl", "ObjectPropertyAssertion(ObjectInverseOf(:p) :a :b)", true, {},
                 {"ObjectPropertyAssertion(a inv(p) b)"}, {}, 0},
        RuleCase{"NegativeAssertion", "NegativeObjectPropertyAssertion(:p :a :b)", true, {},
                 {"NegativeObjectPropertyAssertion(a p b)"}, {}, 0},
        // ¬p⁻(a, b) is ¬p(b, a).
        RuleCase{"NegativeAssertionOverInverseTurnedAround",
                 "NegativeObjectPropertyAssertion(ObjectInverseOf(:p) :a :b)", true, {},
                 {"NegativeObjectPropertyAssertion(b p a)"}, {}, 0},
        RuleCase{"DataAssertion", "DataPropertyAssertion(:d :a \"5\"^^xsd:integer)", true, {},
                 {"DataPropertyAssertion(a d \"5\"^^http://www.w3.org/2001/XMLSchema#integer)"}, {}, 0},
        RuleCase{"DataAssertionLanguageTag", "NegativeDataPropertyAssertion(:d :a \"hi\"@en)", true, {},
                 {"NegativeDataPropertyAssertion(a d \"hi@en\"^^http://www.w3.org/1999/02/22-rdf-syntax-ns#langString)"},
                 {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Registration failures are warned, not fatal. In SubClassOfFailedName the same kind-mismatch text
// appears three times before kReg, with one skipped axiom. For owl:Thing as a key data property,
// strict mode counts two skipped for the same two warnings that lenient mode counts as one.
// Built-in names used as their own kinds map without warnings.
INSTANTIATE_TEST_SUITE_P(
    Names, MapRules,
    ::testing::Values(
        // A name that cannot be registered gives the registration text.
        RuleCase{"SubClassOfFailedName", "Declaration(DataProperty(:B))\nSubClassOf(:A :B)", false, {}, {},
                 {"failed to register class http://ex.org/B: parse error: entity kind mismatch for "
                  "http://ex.org/B: expected Class, found DataProperty",
                  "failed to register class http://ex.org/B: parse error: entity kind mismatch for "
                  "http://ex.org/B: expected Class, found DataProperty",
                  "failed to register class http://ex.org/B: parse error: entity kind mismatch for "
                  "http://ex.org/B: expected Class, found DataProperty",
                  kReg},
                 1},
        // A name whose kind OWL 2 fixes is that kind only: owl:Thing in a key
        // as a data property, rdfs:label as an object property fail as a name
        // declared with that kind would (no writer declares them, and RDF
        // would read them back as another kind). Their own kinds map.
        RuleCase{"ThingAsKeyDataPropertyLenient", "HasKey(:A (:p) (:d owl:Thing))", false, {}, {},
                 {"failed to register entity http://www.w3.org/2002/07/owl#Thing: parse error: entity kind mismatch "
                  "for http://www.w3.org/2002/07/owl#Thing: expected DataProperty, found Class",
                  "HasKey not mapped"},
                 1},
        RuleCase{"ThingAsKeyDataPropertyStrict", "HasKey(:A (:p) (:d owl:Thing))", true, {}, {},
                 {"failed to register entity http://www.w3.org/2002/07/owl#Thing: parse error: entity kind mismatch "
                  "for http://www.w3.org/2002/07/owl#Thing: expected DataProperty, found Class",
                  "HasKey not mapped"},
                 2},
        RuleCase{"LabelAsObjectProperty", "ObjectPropertyAssertion(rdfs:label :a :b)", false, {}, {},
                 {kLabelAsObjectProperty, kLabelAsObjectProperty, kLabelAsObjectProperty, kReg}, 1},
        RuleCase{"BuiltinNamesOfTheirOwnKind",
                 "HasKey(owl:Thing (owl:topObjectProperty) (owl:topDataProperty)) ClassAssertion(owl:Nothing :a)",
                 true, {"ClassAssertion(a http://www.w3.org/2002/07/owl#Nothing)"}, {"HasKey"},
                 {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag marks the lenient warning; the store holds the unsatisfiable
// axiom in both modes, and that is what the engines read.
TEST(MapRules, DegenerateDifferentIndividualsFlag) {
  // flag is the expected meta.degenerate_different_individuals; self_different is the expected
  // answer of the DL store's has_individual_different_from_itself.
  struct Case {
    const char* body;
    bool strict;
    bool flag;
    bool self_different;
  };
  // Lists past a few dozen names take the sorting path.
  std::string many = "DifferentIndividuals(";
  // Builds forty distinct names, i0 to i39, each followed by a space, so the list is long enough
  // for the sorting path.
  for (int i = 0; i < 40; ++i) many += ":i" + std::to_string(i) + " ";
  const std::string many_distinct = many + ")";
  // Repeats i17 at the end, so the long path must also find a duplicate that is far from its first
  // occurrence.
  const std::string many_repeated = many + ":i17)";
  // Strict rows expect flag false even for "(:a :a)", while self_different is still true: the flag
  // follows the lenient warning, and the store content does not depend on the mode.
  for (const Case& c : {Case{"DifferentIndividuals(:a :a)", false, true, true},
                        Case{many_distinct.c_str(), false, false, false},
                        Case{many_repeated.c_str(), false, true, true},
                        Case{"DifferentIndividuals(:a)", false, false, false},
                        Case{"DifferentIndividuals(:a :a)", true, false, true},
                        Case{"DifferentIndividuals(:a)", true, false, false},
                        Case{"DifferentIndividuals(:a :b :a)", false, true, true},
                        Case{"DifferentIndividuals(:a :b)", false, false, false}}) {
    // c.body may point into many_distinct or many_repeated, which live for the whole loop.
    auto m = map_body(c.body, limits_for(c.strict));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->meta.degenerate_different_individuals, c.flag) << c.body << " strict " << c.strict;
    EXPECT_EQ(m->ontology.dl().has_individual_different_from_itself(), c.self_different)
        << c.body << " strict " << c.strict;
    // No degenerate list is skipped in either mode.
    EXPECT_EQ(m->meta.skipped_axiom_count, 0u) << c.body;
  }
}

// A DisjointUnion stores no told axiom but is one mapped axiom, and its
// construct reaches the profile set (it keeps the ontology out of EL, RL
// and QL); told axioms beside it still count.
TEST(MapRules, DisjointUnionCountsAsMapped) {
  // Two DisjointUnions and one SubClassOf should give three mapped and three logical axioms,
  // though the unions add nothing to the told store.
  auto m = map_body("DisjointUnion(:A :B :C) SubClassOf(:D :E) DisjointUnion(:F :G :H)", limits_for(true));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->meta.mapped_axiom_count, 3u);
  EXPECT_EQ(m->meta.skipped_axiom_count, 0u);
  EXPECT_EQ(m->meta.logical_axiom_count, 3u);
  EXPECT_TRUE(m->meta.profile_constructs.contains(OwlConstruct::DisjointUnion));
  // ObjectUnionOf is noted because the union is stored as an equivalence to an Or of its parts.
  EXPECT_TRUE(m->meta.profile_constructs.contains(OwlConstruct::ObjectUnionOf));
}

TEST(MapRules, IntersectionSuperclassNotesItsConstructs) {
  // Uses the default limits, unlike the table rows.
  auto m = map_body("SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))");
  ASSERT_TRUE(m);
  // This checks meta.constructs, not the profile set: the intersection and the existential inside
  // it, plus the three SubClassOf forms produced by splitting the axiom.
  for (OwlConstruct c : {OwlConstruct::ObjectIntersectionOf, OwlConstruct::ObjectSomeValuesFrom,
                         OwlConstruct::SubClassOfIntersection, OwlConstruct::SubClassOfNamed,
                         OwlConstruct::SubClassOfExistential})
    EXPECT_TRUE(m->meta.constructs.contains(c)) << trelvanic_core::owl_construct_name(c);
}

// Profile detection of a fresh load reads only the profile constructs, so
// what lives only in the DL store must be noted there too.
TEST(MapRules, DlAxiomsNoteTheirProfileConstructs) {
  // Every axiom here is DL-only: an inverse inside a universal, disjoint properties, a chain, and
  // a data range.
  auto m = map_body(
      "SubClassOf(:A ObjectAllValuesFrom(ObjectInverseOf(:r) ObjectUnionOf(:B :C)))\n"
      "DisjointObjectProperties(:p :q)\n"
      "SubObjectPropertyOf(ObjectPropertyChain(:p :q) :r)\n"
      "DataPropertyRange(:d xsd:integer)");
  ASSERT_TRUE(m);
  // Confirms that nothing reached the told store, so the constructs below can only have been noted
  // by the DL mapping.
  EXPECT_TRUE(m->ontology.axioms().live_count() == 0);
  const auto& pc = m->meta.profile_constructs;
  // InverseObjectProperties stands for the ObjectInverseOf use, and Datatype for the xsd:integer
  // range.
  for (OwlConstruct c : {OwlConstruct::SubClassOfNamed, OwlConstruct::ObjectAllValuesFrom,
                         OwlConstruct::InverseObjectProperties, OwlConstruct::ObjectUnionOf,
                         OwlConstruct::DisjointObjectProperties, OwlConstruct::SubObjectPropertyChain,
                         OwlConstruct::Datatype})
    EXPECT_TRUE(pc.contains(c)) << trelvanic_core::owl_construct_name(c);
}

// An axiom over an inverse is told of the named property, yet it is
// outside OWL 2 EL: the inverse stays in the profile set.
TEST(MapRules, AxiomsOverInversesKeepTheInverseInTheProfile) {
  // Each body puts ObjectInverseOf in a different position, including ones that the mapping
  // rewrites onto the named property.
  for (const char* body :
       {"ObjectPropertyDomain(ObjectInverseOf(:r) :A)", "FunctionalObjectProperty(ObjectInverseOf(:r))",
        "ReflexiveObjectProperty(ObjectInverseOf(:r))", "EquivalentObjectProperties(:r ObjectInverseOf(:s))",
        "InverseObjectProperties(ObjectInverseOf(:r) :s)", "NegativeObjectPropertyAssertion(ObjectInverseOf(:r) :a :b)",
        "SubClassOf(:A ObjectHasSelf(ObjectInverseOf(:r)))",
        "SubObjectPropertyOf(ObjectPropertyChain(ObjectInverseOf(:r) :s) :t)"}) {
    auto m = map_body(body);
    ASSERT_TRUE(m) << body;
    EXPECT_EQ(m->meta.skipped_axiom_count, 0u) << body;
    // Even where the stored axiom names only r, the inverse must stay in the profile set.
    EXPECT_TRUE(m->meta.profile_constructs.contains(OwlConstruct::InverseObjectProperties)) << body;
  }
}

}  // namespace
}  // namespace trelvanic_parser
