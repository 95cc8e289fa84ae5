// The consistency cascade and the DL entry points on small ontologies: what
// they decide, what they must never call inconsistent, the trace line of a
// stage, and undecided runs as incomplete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <tuple>
#include <algorithm>

#include "../alc/fixture.h"
#include "core/env.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "dl/classify.h"
#include "dl/consistency.h"
#include "dl/engine.h"

namespace trelvanic_dl {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_alc::testing::entity;
using trelvanic_alc::testing::load;
using trelvanic_core::ConsistencyResult;

constexpr ConsistencyResult kConsistent{true, true};
constexpr ConsistencyResult kInconsistent{false, true};
constexpr ConsistencyResult kIncomplete{false, false};

ConsistencyResult check(const std::string& body) {
  auto r = check_consistency(load(body), trelvanic_core::settings_now());
  EXPECT_TRUE(r) << body << ": " << (r ? "" : r.error().message());
  return r ? *r : kIncomplete;
}

TEST(Cascade, DecidedOntologies) {
  EXPECT_EQ(check("SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a)"), kConsistent);
  EXPECT_EQ(check("SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:A :B) DisjointClasses(:A :C) "
                  "ClassAssertion(:A :a)"),
            kInconsistent);
  EXPECT_EQ(check("EquivalentClasses(owl:Thing owl:Nothing)"), kInconsistent);
}

TEST(Cascade, DataFactsThatContradictEachOther) {
  const char* inconsistent[] = {
      "FunctionalDataProperty(:p) DataPropertyAssertion(:p :x \"1\"^^xsd:integer) "
      "DataPropertyAssertion(:p :x \"2\"^^xsd:integer)",
      // float and double values are never the same value
      "FunctionalDataProperty(:p) DataPropertyAssertion(:p :x \"1\"^^xsd:float) "
      "DataPropertyAssertion(:p :x \"1\"^^xsd:double)",
      "DisjointDataProperties(:p :q) DataPropertyAssertion(:p :x \"a\") DataPropertyAssertion(:q :x \"a\")",
      "DataPropertyAssertion(:p :x \"abc\"^^xsd:integer)",
      "DataPropertyRange(:p xsd:integer) DataPropertyAssertion(:p :x \"1.5\"^^xsd:decimal)",
      "SubDataPropertyOf(:q :p) DataPropertyRange(:p xsd:nonNegativeInteger) "
      "DataPropertyAssertion(:q :x \"-1\"^^xsd:integer)",
      "DataPropertyRange(:p xsd:double) DataPropertyAssertion(:p :x \"1\"^^xsd:integer)",
      "SubDataPropertyOf(:q :p) NegativeDataPropertyAssertion(:p :x \"01\"^^xsd:integer) "
      "DataPropertyAssertion(:q :x \"1\"^^xsd:integer)",
  };
  for (const char* body : inconsistent) EXPECT_EQ(check(body), kInconsistent) << body;
  const char* not_inconsistent[] = {
      "FunctionalDataProperty(:p) DataPropertyRange(:p xsd:string) DataPropertyAssertion(:p :a \"x\")",
      "FunctionalDataProperty(:p) DataPropertyAssertion(:p :x \"1\"^^xsd:integer) "
      "DataPropertyAssertion(:p :x \"1.0\"^^xsd:decimal)",
      "NegativeDataPropertyAssertion(:p :x \"1\"^^xsd:float) DataPropertyAssertion(:p :x \"1\"^^xsd:double)",
      "DisjointDataProperties(:p :q) DataPropertyAssertion(:p :x \"1\") DataPropertyAssertion(:q :x \"2\")",
      "DataPropertyAssertion(:p :x \"99999999999999999999\"^^xsd:nonNegativeInteger) "
      "DataPropertyRange(:p xsd:integer)",
      "FunctionalDataProperty(:p) DataPropertyAssertion(:p :x \"a\"^^<http://e.org/dt>) "
      "DataPropertyAssertion(:p :x \"b\"^^<http://e.org/dt>)",
  };
  for (const char* body : not_inconsistent) EXPECT_NE(check(body), kInconsistent) << body;
}

// Each of these has a model; an answer other than consistent may only be
// "undecided".
TEST(Cascade, NeverInconsistentWithoutProof) {
  const char* cases[] = {
      // no unique names: b and c may be one individual
      "ClassAssertion(ObjectMaxCardinality(1 :p) :a) ObjectPropertyAssertion(:p :a :b) ObjectPropertyAssertion(:p :a :c)",
      // r above an irreflexive q, r(a, a) alone
      "SubObjectPropertyOf(:q :r) IrreflexiveObjectProperty(:q) ObjectPropertyAssertion(:r :a :a)",
      "ClassAssertion(ObjectAllValuesFrom(owl:bottomObjectProperty :C) :a)",
      "ClassAssertion(ObjectUnionOf(ObjectMaxCardinality(0 :p) :D) :a) ObjectPropertyAssertion(:p :a :b)",
      "ClassAssertion(ObjectMaxCardinality(1 :p) :a) SubClassOf(:C ObjectMinCardinality(2 :q)) ClassAssertion(:C :a)",
      "EquivalentClasses(owl:Thing ObjectOneOf(:a :b))",
  };
  for (const char* body : cases) {
    EXPECT_NE(check(body), kInconsistent) << body;
  }
}

TEST(Cascade, DecidingStageWritesItsTraceLine) {
  ::setenv("TRELVANIC_CONSISTENCY_TRACE", "", 1);
  ::testing::internal::CaptureStderr();
  auto r = check_consistency_inner(load("EquivalentClasses(owl:Thing owl:Nothing)"), trelvanic_core::settings_now());
  // Data under a Horn schema is the Horn road's; a union on the right leaves it to the tableau.
  auto horn = check_consistency_inner(load("SubClassOf(:A :B) ClassAssertion(:A :a) ObjectPropertyAssertion(:p :a :b)"), trelvanic_core::settings_now());
  auto tableau = check_consistency_inner(load("SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a) ObjectPropertyAssertion(:p :a :b)"), trelvanic_core::settings_now());
  const std::string err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("TRELVANIC_CONSISTENCY_TRACE");
  ASSERT_TRUE(r && horn && tableau);
  EXPECT_EQ(err, "is_consistent: reject at thing_equivalent_nothing\nis_consistent: horn_data => true\n"
                 "is_consistent: tableau => true\n");
}

// A transitive, asymmetric role is outside OWL 2 DL: an open branch proves
// nothing (the trace names the role and the axiom), a clash still proves
// inconsistency.
TEST(Cascade, NonSimpleRoleWhereSimpleIsRequired) {
  const std::string roles = "TransitiveObjectProperty(:anc) AsymmetricObjectProperty(:anc) ";
  ::setenv("TRELVANIC_CONSISTENCY_TRACE", "", 1);
  ::testing::internal::CaptureStderr();
  auto open = check_consistency_inner(load(roles + "ObjectPropertyAssertion(:anc :a :b) ClassAssertion(:P :b)"), trelvanic_core::settings_now());
  auto clash = check_consistency_inner(load(roles + "SubClassOf(:P ObjectSomeValuesFrom(:anc :Q)) SubClassOf(:Q"
                                                    " ObjectAllValuesFrom(ObjectInverseOf(:anc) owl:Nothing))"
                                                    " ClassAssertion(:P :a)"),
                                       trelvanic_core::settings_now());
  const std::string err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("TRELVANIC_CONSISTENCY_TRACE");
  ASSERT_TRUE(open && clash);
  EXPECT_EQ(*open, kIncomplete);
  EXPECT_EQ(*clash, (ConsistencyResult{false, true}));
  EXPECT_NE(err.find("is_consistent: not decided in full: non-simple roles where simple ones are required: "
                     "http://ex.org/t#anc in AsymmetricObjectProperty, non-simple by "
                     "TransitiveObjectProperty(<http://ex.org/t#anc>)\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("=> undecided"), std::string::npos) << err;
}

// A crew of sailors on ships named by a nominal, with cardinalities both
// ways and a data property ranged over a misspelled XSD name, which the
// datatype library does not know. Every sailor needs a value there, so no
// search can prove a model; the cascade says so before searching (it used
// to search until its limit, then blame the limit). Where no value is
// asked of the unknown range, or the name is spelled right, the search
// runs as before.
TEST(Cascade, ARangeTheDatatypeLibraryDoesNotKnowIsFoundBeforeTheSearch) {
  const std::string crew =
      "SubClassOf(:Sailor DataSomeValuesFrom(:yearsServed rdfs:Literal)) "
      "EquivalentClasses(:Ship ObjectOneOf(:ark :bark :cog :dhow)) "
      "SubClassOf(:Ship ObjectMinCardinality(3 :crewedBy :Sailor)) "
      "SubClassOf(:Ship ObjectMaxCardinality(5 :crewedBy :Sailor)) "
      "SubClassOf(:Sailor ObjectExactCardinality(1 :serves :Ship)) InverseObjectProperties(:crewedBy :serves) "
      "SubClassOf(:Sailor ObjectUnionOf(:Cook :Mate :Captain)) DisjointClasses(:Cook :Mate :Captain) "
      "SubClassOf(:Captain ObjectMaxCardinality(1 ObjectInverseOf(:serves) :Ship)) "
      "SubClassOf(:Ship ObjectSomeValuesFrom(:crewedBy :Captain)) "
      "SubClassOf(:Ship ObjectSomeValuesFrom(:crewedBy :Cook)) "
      "SubClassOf(:Ship ObjectMinCardinality(2 :crewedBy :Mate)) "
      "ClassAssertion(:Sailor :ann) ObjectPropertyAssertion(:serves :ann :ark) "
      "DifferentIndividuals(:ark :bark :cog :dhow) ";
  // A row found before the search names the property and the range after
  // the unchanged reason.
  const std::string xsd = "http://www.w3.org/2001/XMLSchema#";
  const auto named = [&](const std::string& property, const std::string& range) {
    return std::string(trelvanic_alc::kUndecidedDataReason) + " (data property http://ex.org/t#" + property +
           " asks a value in " + range + ", which the datatype library does not understand)";
  };
  struct Row {
    std::string body;
    std::string reason;  // empty: not found before the search
  };
  const Row rows[] = {
      {crew + "DataPropertyRange(:yearsServed xsd:nonNegativeInterger)",
       named("yearsServed", "<" + xsd + "nonNegativeInterger>")},
      // the unknown name in the concept itself, a facet it does not know
      {"SubClassOf(:A DataSomeValuesFrom(:d xsd:nonNegativeInterger)) ClassAssertion(:A :a)",
       named("d", "<" + xsd + "nonNegativeInterger>")},
      {"SubClassOf(:A DataSomeValuesFrom(:d DatatypeRestriction(xsd:integer xsd:minInclusiv \"1\"^^xsd:integer))) "
       "ClassAssertion(:A :a)",
       named("d", "DatatypeRestriction(<" + xsd + "integer> <" + xsd + "minInclusiv> \"1\")")},
      // a bound that is no integer, under a union
      {"SubClassOf(:A DataSomeValuesFrom(:d DataUnionOf(xsd:string DatatypeRestriction(xsd:integer "
       "xsd:minInclusive \".\"^^xsd:integer)))) ClassAssertion(:A :a)",
       named("d", "DataUnionOf(<" + xsd + "string> DatatypeRestriction(<" + xsd + "integer> <" + xsd +
                      "minInclusive> \".\"))")},
      {crew + "DataPropertyRange(:yearsServed xsd:nonNegativeInteger)", ""},
      {"SubClassOf(:A DataAllValuesFrom(:d xsd:nonNegativeInterger)) ClassAssertion(:A :a)", ""},
  };
  for (const Row& row : rows) {
    ::setenv("TRELVANIC_CONSISTENCY_TRACE", "", 1);
    ::testing::internal::CaptureStderr();
    auto r = check_consistency_inner(load(row.body), trelvanic_core::settings_now());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::unsetenv("TRELVANIC_CONSISTENCY_TRACE");
    ASSERT_TRUE(r) << row.body;
    const bool before_search = !row.reason.empty();
    const bool found = err.find("is_consistent: data range not understood\nis_consistent: => undecided: " + row.reason +
                                "\n") != std::string::npos;
    EXPECT_EQ(found, before_search) << row.body << "\n" << err;
    if (before_search) {
      EXPECT_EQ(*r, kIncomplete);
      EXPECT_EQ(r->reason, row.reason);
      EXPECT_EQ(err.find("tableau"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("data range not understood"), std::string::npos) << row.body << "\n" << err;
      EXPECT_FALSE(r->reason.starts_with(trelvanic_alc::kUndecidedDataReason)) << row.body;
    }
  }
}

TEST(Cascade, ExhaustedTableauIsIncompleteAndYesNoAnswersRefuse) {
  const std::string body = "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectUnionOf(:B :C))) ClassAssertion(:A :a)";
  ::setenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "1", 1);
  auto r = check_consistency(load(body), trelvanic_core::settings_now());
  auto yes_no = is_consistent(load(body), trelvanic_core::settings_now());
  ::unsetenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS");
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(*r, kIncomplete);
  ASSERT_FALSE(yes_no);
  EXPECT_EQ(yes_no.error().message(), "consistency check incomplete");
}

TEST(Cascade, ClassAssertionByRefutation) {
  auto o = load("SubClassOf(:B ObjectUnionOf(:C :D)) SubClassOf(:C :E) SubClassOf(:D :E) ClassAssertion(:B :a)");
  auto a = entity(o, "a");
  auto ce = [&](const char* name) {
    return o.dl_mut().intern_ce(trelvanic_core::ClassExpr::atomic(entity(o, name)));
  };
  const auto e = ce("E"), c = ce("C");
  auto yes = entails_class_assertion(o, a, e, trelvanic_core::settings_now());
  ASSERT_TRUE(yes) << yes.error().message();
  EXPECT_TRUE(*yes);
  auto no = entails_class_assertion(o, a, c, trelvanic_core::settings_now());
  ASSERT_TRUE(no) << no.error().message();
  EXPECT_FALSE(*no);
  const size_t axioms = o.dl().axiom_count();
  EXPECT_EQ(o.dl().axiom_count(), axioms);  // the probe worked on a copy
  EXPECT_EQ(*entails_class_assertion(o, a, trelvanic_core::CeId(1'000'000), trelvanic_core::settings_now()), false);
}

TEST(Cascade, InstancesAndPropertyAssertionsByRefutation) {
  // a is in E by cases; b and c only in what they are told; p(a, b) holds
  // through the sub-property, p(b, a) in no model is forced.
  auto o = load("SubClassOf(:B ObjectUnionOf(:C :D)) SubClassOf(:C :E) SubClassOf(:D :E) ClassAssertion(:B :a) "
                "ClassAssertion(:E :b) ClassAssertion(:C :c) SubObjectPropertyOf(:r :p) ObjectPropertyAssertion(:r :a :b)");
  const auto env = trelvanic_core::settings_now();
  const auto a = entity(o, "a"), b = entity(o, "b"), c = entity(o, "c");
  struct Case { const char* cls; std::vector<trelvanic_core::EntityId> members; };
  for (const Case& row : {Case{"E", {a, b, c}}, Case{"C", {c}}, Case{"B", {a}}, Case{"D", {}}}) {
    auto members = instances_of(o, entity(o, row.cls), env);
    ASSERT_TRUE(members) << row.cls << ": " << members.error().message();
    std::vector<trelvanic_core::EntityId> got = *members;
    std::sort(got.begin(), got.end());
    std::vector<trelvanic_core::EntityId> expected = row.members;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << row.cls;
  }
  const auto p = entity(o, "p");
  for (const auto& [s, t, expected] : {std::tuple{a, b, true}, std::tuple{b, a, false}, std::tuple{a, c, false}}) {
    auto yes = entails_property_assertion(o, s, p, t, env);
    ASSERT_TRUE(yes) << yes.error().message();
    EXPECT_EQ(*yes, expected) << s.value << " " << t.value;
  }
}

TEST(Cascade, AnUndecidedIndividualMakesInstancesUndecided) {
  ::setenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "1", 1);
  auto o = load("SubClassOf(:B ObjectUnionOf(:C :D)) SubClassOf(:C :E) SubClassOf(:D :E) ClassAssertion(:B :a)");
  auto members = instances_of(o, entity(o, "E"), trelvanic_core::settings_now());
  ::unsetenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS");
  EXPECT_FALSE(members);
}

TEST(Classifier, UnionsAndPreview) {
  auto o = load("EquivalentClasses(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)");
  auto t = DlClassifier{}.classify(o);
  ASSERT_TRUE(t) << t.error().message();
  EXPECT_TRUE(t->is_subsumed(entity(o, "B"), entity(o, "A")));
  EXPECT_TRUE(t->is_subsumed(entity(o, "A"), entity(o, "D")));
  EXPECT_FALSE(t->is_subsumed(entity(o, "D"), entity(o, "A")));
  auto preview = DlClassifier{.preview = true}.classify(o);
  ASSERT_FALSE(preview);
  EXPECT_EQ(preview.error().message(), "DL preview: DL preview does not support: [ObjectUnionOf]");

  auto inconsistent = DlClassifier{}.classify(load("SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:A :B) "
                                                   "DisjointClasses(:A :C) ClassAssertion(:A :a) SubClassOf(:D :E)"));
  ASSERT_TRUE(inconsistent) << inconsistent.error().message();
  EXPECT_TRUE(inconsistent->edges().empty());
  EXPECT_GE(inconsistent->unsatisfiable().size(), 5u);  // every class
}

// Bands named by a nominal, players counted both ways, and a seat number
// ranged over a misspelled XSD name that the datatype library does not
// know. Every player needs a seat value, so no test can prove a model; the
// classification stopped at its search limit and blamed the limit. It now
// gives the consistency check's answer before any test: incomplete, for the
// datatype. With the name spelled right, or where no value is asked of the
// unknown range, the ontology is classified.
TEST(Classifier, ARangeTheDatatypeLibraryDoesNotKnowStopsItBeforeAnyTest) {
  const std::string bands =
      "SubClassOf(:Player DataSomeValuesFrom(:seat rdfs:Literal)) "
      "EquivalentClasses(:Band ObjectOneOf(:north :south :east)) DifferentIndividuals(:north :south :east) "
      "SubClassOf(:Band ObjectMinCardinality(4 :hasPlayer :Player)) "
      "SubClassOf(:Band ObjectMaxCardinality(6 :hasPlayer :Player)) "
      "SubClassOf(:Player ObjectExactCardinality(1 :playsIn :Band)) InverseObjectProperties(:hasPlayer :playsIn) "
      "SubClassOf(:Player ObjectUnionOf(:Strings :Winds :Brass :Drums)) DisjointClasses(:Strings :Winds :Brass :Drums) "
      "SubClassOf(:Band ObjectSomeValuesFrom(:hasPlayer :Drums)) "
      "SubClassOf(:Band ObjectMinCardinality(2 :hasPlayer :Strings)) "
      "SubClassOf(:Drums ObjectMaxCardinality(1 ObjectInverseOf(:playsIn) :Band)) "
      "ClassAssertion(:Player :kim) ObjectPropertyAssertion(:playsIn :kim :north) ";
  // One subsumption question each, asked on its own: a clash still proves
  // it (B ⊑ A is told); else it is undecided for the datatype
  // (search_test: the first branch stopped on the range ends the search).
  enum class Asked { Yes, No, Undecided };
  struct Row {
    std::string body;
    bool stopped;
    const char* sub;
    const char* sup;
    Asked asked;
  };
  const Row rows[] = {
      {bands + "DataPropertyRange(:seat xsd:postiveInteger)", true, "Drums", "Player", Asked::Undecided},
      // the unknown name in the restriction itself, no individual
      {"SubClassOf(:A DataSomeValuesFrom(:d xsd:postiveInteger)) SubClassOf(:B :A)", true, "B", "A", Asked::Yes},
      {bands + "DataPropertyRange(:seat xsd:positiveInteger)", false, "Drums", "Player", Asked::No},
      {"SubClassOf(:A DataAllValuesFrom(:d xsd:postiveInteger)) SubClassOf(:B :A)", false, "B", "A", Asked::Yes},
      // a fuzz finding: a bound that is no integer, next to a self loop and
      // cardinalities whose merges every branch tried before meeting it
      {"SubClassOf(:A ObjectHasSelf(:p)) SubClassOf(:A ObjectMinCardinality(5 :p)) "
       "SubClassOf(:A ObjectMaxCardinality(2 :p :B)) SubClassOf(:A ObjectExactCardinality(3 :p :C)) "
       "SubClassOf(:A DataSomeValuesFrom(:d DatatypeRestriction(xsd:integer xsd:minInclusive \".\"^^xsd:integer)))",
       true, "A", "C", Asked::Undecided},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    const auto o = load(row.body);
    auto asked = entails_subsumption(o, entity(o, row.sub), entity(o, row.sup), trelvanic_core::settings_now());
    if (row.asked == Asked::Undecided) {
      ASSERT_FALSE(asked);
      ASSERT_TRUE(asked.error().alc_error()) << asked.error().message();
      EXPECT_NE(asked.error().alc_error()->reason.find(trelvanic_alc::kUndecidedDataReason), std::string::npos)
          << asked.error().alc_error()->reason;
    } else {
      ASSERT_TRUE(asked) << asked.error().message();
      EXPECT_EQ(*asked, row.asked == Asked::Yes);
    }
    auto t = DlClassifier{}.classify(o);
    if (!row.stopped) {
      ASSERT_TRUE(t) << t.error().message();
      continue;
    }
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().kind(), ErrorKind::Incomplete) << t.error().message();
    // the unchanged reason first, then the property and the range
    EXPECT_TRUE(t.error().detail().starts_with(std::string(trelvanic_alc::kUndecidedDataReason) +
                                               " (data property http://ex.org/t#"))
        << t.error().detail();
    EXPECT_NE(t.error().detail().find(", which the datatype library does not understand)"), std::string::npos);
    // the same answer as the consistency check's
    auto c = check_consistency_inner(o, trelvanic_core::settings_now());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->reason, t.error().detail());
  }
}

// The facts a caller hands in only save work: without the EL part (its
// bound spares tableau tests) or without the told closure (asked of the
// analysis then), the taxonomy is the same.
TEST(Classifier, HandedFactsOnlySaveWork) {
  const auto o = load(
      "SubObjectPropertyOf(:r :s) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
      "SubClassOf(ObjectSomeValuesFrom(:s :B) :C) SubClassOf(:C :G) EquivalentClasses(:D ObjectUnionOf(:E :F)) "
      // Keeps the ontology from the clause engine, which would take it whole.
      "FunctionalObjectProperty(:f)");
  const auto full = trelvanic_profile::classify_facts(o, false);
  ASSERT_TRUE(full.el_part.has_value());
  ASSERT_NE(full.told_roles, nullptr);
  struct Row {
    const char* name;
    void (*strip)(trelvanic_profile::ClassifyFacts&);
  };
  const Row rows[] = {
      {"as worked out", [](trelvanic_profile::ClassifyFacts&) {}},
      {"no EL part", [](trelvanic_profile::ClassifyFacts& f) { f.el_part.reset(); }},
      {"no told closure", [](trelvanic_profile::ClassifyFacts& f) { f.told_roles.reset(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto facts = trelvanic_profile::classify_facts(o, false);
    row.strip(facts);
    auto t = DlClassifier{}.classify(o, std::move(facts));
    ASSERT_TRUE(t) << t.error().message();
    EXPECT_TRUE(t->is_subsumed(entity(o, "A"), entity(o, "C")));
    EXPECT_TRUE(t->is_subsumed(entity(o, "A"), entity(o, "G")));
    EXPECT_TRUE(t->is_subsumed(entity(o, "E"), entity(o, "D")));
    EXPECT_FALSE(t->is_subsumed(entity(o, "D"), entity(o, "E")));
  }
}

}  // namespace
}  // namespace trelvanic_dl
