// The Horn engine: what its gate refuses, and the subsumptions and
// unsatisfiable classes of small ontologies that need each rule (every
// expected answer is HermiT's, except where a comment says otherwise).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

#include "horn/classify.h"
#include "horn/normal_form.h"
#include "horn/saturation.h"
#include "parser/load.h"
#include "profile/horn_capability.h"

namespace trelvanic_horn {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

Ontology load(const std::string& body) {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / "trelvanic_horn_test";
  std::filesystem::create_directories(dir);
  auto path = dir / ("o" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".ofn");
  std::ofstream(path) << "Prefix(:=<http://ex.org/t#>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
                         "Ontology(<http://ex.org/t>\nDeclaration(Class(:A))\nDeclaration(Class(:B))\n"
                         "Declaration(Class(:C))\nDeclaration(Class(:D))\nDeclaration(Class(:E))\n"
                         "Declaration(ObjectProperty(:r))\nDeclaration(ObjectProperty(:s))\n"
                         "Declaration(ObjectProperty(:f))\n"
                      << body << "\n)\n";
  auto o = trelvanic_parser::load_ontology_lenient(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(o.has_value()) << (o ? "" : o.error().message());
  return o ? std::move(*o) : Ontology();
}

EntityId entity(const Ontology& o, const std::string& local) {
  auto e = o.lookup_entity("http://ex.org/t#" + local);
  EXPECT_TRUE(e.has_value()) << local;
  return e.value_or(EntityId(0));
}

struct GateCase {
  const char* body;
  bool accepted;
};

TEST(HornGate, RefusesWhatTheCalculusDoesNotDecide) {
  const GateCase cases[] = {
      {"SubClassOf(:A ObjectAllValuesFrom(ObjectInverseOf(:r) :B)) FunctionalObjectProperty(:r) "
       "InverseFunctionalObjectProperty(:s) TransitiveObjectProperty(:f) SymmetricObjectProperty(:s) "
       "SubObjectPropertyOf(:r ObjectInverseOf(:f)) InverseObjectProperties(:r :s)",
       true},
      {"SubClassOf(ObjectUnionOf(:A ObjectSomeValuesFrom(:r :B)) ObjectIntersectionOf(:C "
       "ObjectComplementOf(ObjectSomeValuesFrom(:s :D)) ObjectMaxCardinality(1 :r :B) ObjectMaxCardinality(0 :s)))",
       true},
      {"EquivalentClasses(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))", true},
      {"EquivalentClasses(:A ObjectAllValuesFrom(:r :C))", false},           // a universal on the left
      {"SubClassOf(:A ObjectUnionOf(:B :C))", false},                        // a union on the right
      {"SubClassOf(ObjectComplementOf(:A) :B)", false},                      // a complement on the left
      {"SubClassOf(:A ObjectMaxCardinality(2 :r))", false},                  // counting above one
      {"SubClassOf(:A ObjectMinCardinality(2 :r))", false},
      {"SubClassOf(ObjectMaxCardinality(1 :r) :A)", false},
      {"SubClassOf(:A ObjectMaxCardinality(1 :r ObjectAllValuesFrom(:s :B)))", false},  // filler on both sides
      {"TransitiveObjectProperty(:r) SubClassOf(:A ObjectMaxCardinality(1 :r))", false},  // not simple
      {"TransitiveObjectProperty(:r) FunctionalObjectProperty(:r)", false},
      {"TransitiveObjectProperty(:f) SubObjectPropertyOf(:f :r) InverseFunctionalObjectProperty(:r)", false},
      {"TransitiveObjectProperty(:f) SubObjectPropertyOf(:f ObjectInverseOf(:r)) FunctionalObjectProperty(:r)", false},
      {"SubClassOf(:A ObjectOneOf(:i))", false},
      {"SubClassOf(:A ObjectHasValue(:r :i))", false},
      {"ClassAssertion(:A :i)", false},
      {"ObjectPropertyAssertion(:r :i :j)", false},
      {"SubObjectPropertyOf(ObjectPropertyChain(:r :s) :r) SubObjectPropertyOf(ObjectPropertyChain(:f :r) :r)", true},
      {"ReflexiveObjectProperty(:r)", false},
      {"SubClassOf(:A ObjectSomeValuesFrom(owl:topObjectProperty :B)) "
       "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :B) :C)", true},
      {"SubClassOf(:A ObjectAllValuesFrom(owl:topObjectProperty :B))", false},
      {"SubClassOf(:A ObjectMaxCardinality(1 owl:topObjectProperty :B))", false},
      {"SubObjectPropertyOf(:r owl:topObjectProperty)", false},
      {"SubClassOf(:A ObjectHasSelf(:r))", false},
      {"SubClassOf(:A DataSomeValuesFrom(:d owl:rational))", false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.body);
    const Ontology o = load(c.body);
    const auto refusal = trelvanic_profile::horn_engine_refusal(o);
    EXPECT_EQ(!refusal.has_value(), c.accepted) << c.body << (refusal ? ": " + *refusal : "");
    // The engine refuses exactly what the gate refuses.
    EXPECT_EQ(classify_horn(o).has_value(), c.accepted) << c.body;
  }
  // The one refusal left to the engine: a hierarchy with no automata.
  const Ontology irregular = load("SubObjectPropertyOf(ObjectPropertyChain(:r :s) :s) "
                                  "SubObjectPropertyOf(ObjectPropertyChain(:s :r) :r)");
  EXPECT_FALSE(trelvanic_profile::horn_engine_refusal(irregular).has_value());
  EXPECT_FALSE(classify_horn(irregular).has_value());
}

struct SubsumptionCase {
  const char* rule;
  const char* body;
  const char* sub;
  const char* sup;  // "Nothing": sub is unsatisfiable
  bool holds;
};

void expect_cases(std::span<const SubsumptionCase> cases) {
  for (const SubsumptionCase& c : cases) {
    const Ontology o = load(c.body);
    auto report = classify_horn(o);
    ASSERT_TRUE(report.has_value()) << c.rule << ": " << report.error();
    const EntityId sub = entity(o, c.sub);
    if (std::string(c.sup) == "Nothing") {
      const auto unsat = report->taxonomy.unsatisfiable();
      EXPECT_EQ(std::find(unsat.begin(), unsat.end(), sub) != unsat.end(), c.holds) << c.rule;
    } else {
      EXPECT_EQ(report->taxonomy.is_subsumed(sub, entity(o, c.sup)), c.holds) << c.rule;
    }
  }
}

TEST(HornClassify, EachRuleDerivesWhatHolds) {
  const SubsumptionCase cases[] = {
      {"universal back over an inverse edge",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r) :C))", "A",
       "C", true},
      {"fillers that wait until what another brings meets them",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C1)) "
       "SubClassOf(:A ObjectAllValuesFrom(:r :C2)) SubClassOf(ObjectIntersectionOf(:B :C1) :F) "
       "SubClassOf(ObjectIntersectionOf(:F :C2) :G) SubClassOf(:G ObjectAllValuesFrom(ObjectInverseOf(:r) :E))",
       "A", "E", true},
      {"a waiting filler without the one that meets it",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C2)) "
       "SubClassOf(ObjectIntersectionOf(:B :C1) :F) "
       "SubClassOf(ObjectIntersectionOf(:F :C2) :G) SubClassOf(:G ObjectAllValuesFrom(ObjectInverseOf(:r) :E))",
       "A", "E", false},
      {"a universal forwards only",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(:r :C))", "A", "C", false},
      {"inverse properties",
       "InverseObjectProperties(:r :s) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectAllValuesFrom(:s :C))",
       "A", "C", true},
      {"a universal into the successor",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(ObjectIntersectionOf(:B :C) ObjectAllValuesFrom(ObjectInverseOf(:r) :D))",
       "A", "D", true},
      {"a universal that comes back over an extended link goes along the extension",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C1)) "
       "SubClassOf(:C1 ObjectSomeValuesFrom(:s :X)) "
       "SubClassOf(ObjectIntersectionOf(:B :C1) ObjectAllValuesFrom(ObjectInverseOf(:r) :A2)) "
       "SubClassOf(:A2 ObjectAllValuesFrom(:r :C2)) "
       "SubClassOf(ObjectIntersectionOf(:B :C1 :C2) ObjectAllValuesFrom(ObjectInverseOf(:r) :E))",
       "A", "E", true},
      {"sub-property of an inverse",
       "SubObjectPropertyOf(:s ObjectInverseOf(:r)) SubClassOf(:A ObjectSomeValuesFrom(:s :B)) "
       "SubClassOf(:B ObjectAllValuesFrom(:r :C))",
       "A", "C", true},
      {"range into the filler",
       "ObjectPropertyRange(:r :C) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C)) :D)",
       "A", "D", true},
      {"transitivity", "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :B) :C)", "A", "C", true},
      {"right identity", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :r) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:s :B)))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :B) :C)", "A", "C", true},
      {"left identity under a universal over an inverse",
       "SubObjectPropertyOf(ObjectPropertyChain(:s :r) :r) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r) :C))", "A", "C", true},
      {"a chain of two others", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :f) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:f :B) :C)", "A", "C", true},
      {"a chain's links in the other order", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :f) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:f :B) :C)", "A", "C", false},
      {"transitivity closes the name of an existential on the left",
       "TransitiveObjectProperty(:r) SubClassOf(:A ObjectIntersectionOf(:D "
       "ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :F))))) "
       "SubClassOf(ObjectIntersectionOf(:D ObjectSomeValuesFrom(:r :F)) :C)",
       "A", "C", true},
      {"a transitive sub-property does not close the name of its super-property's existential",
       "TransitiveObjectProperty(:s) SubObjectPropertyOf(:s :r) "
       "SubClassOf(:A ObjectIntersectionOf(:D ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s :F)))) "
       "SubClassOf(ObjectIntersectionOf(:D ObjectSomeValuesFrom(:r :F)) :C)",
       "A", "C", false},
      {"transitivity backwards",
       "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) "
       "ObjectSomeValuesFrom(ObjectInverseOf(:r) :B))) SubClassOf(ObjectSomeValuesFrom(ObjectInverseOf(:r) :B) :C)",
       "A", "C", true},
      {"transitivity of a sub-property under a universal",
       "TransitiveObjectProperty(:s) SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:s :B))) "
       "SubClassOf(ObjectIntersectionOf(:B :C) ObjectAllValuesFrom(ObjectInverseOf(:s) :D))",
       "A", "D", true},
      {"functional merge",
       "FunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r :C)) SubClassOf(ObjectIntersectionOf(:B :C) :D) "
       "SubClassOf(ObjectSomeValuesFrom(:r :D) :E)",
       "A", "E", true},
      {"no merge over another property",
       "FunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s :C)) SubClassOf(ObjectIntersectionOf(:B :C) :D) "
       "SubClassOf(ObjectSomeValuesFrom(:r :D) :E)",
       "A", "E", false},
      {"merge under a common super-property keeps both properties",
       "SubObjectPropertyOf(:r :f) SubObjectPropertyOf(:s :f) FunctionalObjectProperty(:f) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectSomeValuesFrom(:s :C)) "
       "SubClassOf(ObjectIntersectionOf(:B :C) ObjectAllValuesFrom(ObjectInverseOf(:s) :D))",
       "A", "D", true},
      {"qualified at-most merges only the qualified",
       "SubClassOf(:A ObjectMaxCardinality(1 :r :B)) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r :D)) SubClassOf(ObjectIntersectionOf(:B :D) :E) "
       "SubClassOf(ObjectSomeValuesFrom(:r :E) :E)",
       "A", "E", false},
      {"merge with the predecessor (inverse functional)",
       "InverseFunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectSomeValuesFrom(ObjectInverseOf(:r) :C))",
       "A", "C", true},
      {"merged predecessor gets the successor's edge",
       "InverseFunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectSomeValuesFrom(:s :D))) "
       "SubClassOf(ObjectSomeValuesFrom(:s :D) :E)",
       "A", "E", true},
      {"functional contradiction", "FunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r :C)) DisjointClasses(:B :C)", "A", "Nothing", true},
      {"at most zero", "SubClassOf(:A ObjectMaxCardinality(0 :r :B)) SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
       "A", "Nothing", true},
      {"exactly one", "SubClassOf(:A ObjectExactCardinality(1 :r :B)) SubClassOf(ObjectSomeValuesFrom(:r :B) :C)", "A",
       "C", true},
      {"complement on the right", "SubClassOf(:A ObjectComplementOf(:B)) SubClassOf(:C ObjectIntersectionOf(:A :B))",
       "C", "Nothing", true},
      {"union on the left", "SubClassOf(ObjectUnionOf(:A ObjectSomeValuesFrom(:r :B)) :C) "
       "SubClassOf(:D ObjectSomeValuesFrom(:r :B))", "D", "C", true},
      {"domain of an inverse", "ObjectPropertyDomain(ObjectInverseOf(:r) :C) "
       "SubClassOf(:D ObjectSomeValuesFrom(ObjectInverseOf(:r) :A))", "D", "C", true},
      {"bottom back over a link", "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B owl:Nothing)", "A",
       "Nothing", true},
      // A universal's filler with no ⊥, existential or at-most restriction
      // among its told subsumers waits at the successor until it may
      // change what reaches the predecessor: through a conjunct there, one
      // another waiting filler brings, a universal back, or one forward
      // to a successor of the successor that is changed so.
      {"two waiting fillers meet in a conjunction",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(:A ObjectAllValuesFrom(:r :E)) "
       "SubClassOf(ObjectIntersectionOf(:C :E) ObjectAllValuesFrom(ObjectInverseOf(:r) :D))",
       "A", "D", true},
      {"... one alone meets nothing",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(ObjectIntersectionOf(:C :E) ObjectAllValuesFrom(ObjectInverseOf(:r) :D))",
       "A", "D", false},
      {"a waiting filler goes back over a told subsumer's universal",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(:C :E) SubClassOf(:E ObjectAllValuesFrom(ObjectInverseOf(:r) :D))",
       "A", "D", true},
      {"a waiting filler meets a conjunct two links on",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :E)) "
       "SubClassOf(:A ObjectAllValuesFrom(:r ObjectAllValuesFrom(:s :C))) "
       "SubClassOf(ObjectIntersectionOf(:E :C) ObjectAllValuesFrom(ObjectInverseOf(:s) "
       "ObjectAllValuesFrom(ObjectInverseOf(:r) :D)))",
       "A", "D", true},
      {"a waiting filler goes back two links on",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :E)) "
       "SubClassOf(:A ObjectAllValuesFrom(:r ObjectAllValuesFrom(:s :C))) "
       "SubClassOf(:C ObjectAllValuesFrom(ObjectInverseOf(:s) ObjectAllValuesFrom(ObjectInverseOf(:r) :D)))",
       "A", "D", true},
      {"a waiting filler meets a conjunct the successor derives from its own successor",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :C)) "
       "SubClassOf(:C ObjectAllValuesFrom(ObjectInverseOf(:s) :E)) SubClassOf(:A ObjectAllValuesFrom(:r :D)) "
       "SubClassOf(ObjectIntersectionOf(:D :E) ObjectAllValuesFrom(ObjectInverseOf(:r) :C))",
       "A", "C", true},
      {"a waiting filler over a transitive property meets a conjunct far on",
       "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :E))) "
       "SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(ObjectIntersectionOf(:E :C) owl:Nothing)",
       "A", "Nothing", true},
      {"a filler with an existential is taken at once",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(:C ObjectSomeValuesFrom(:s :E)) SubClassOf(:E ObjectAllValuesFrom(ObjectInverseOf(:s) "
       "ObjectAllValuesFrom(ObjectInverseOf(:r) :D)))",
       "A", "D", true},
      {"a filler with an at-most restriction is taken at once",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :E)) "
       "SubClassOf(:B ObjectSomeValuesFrom(:s :C)) SubClassOf(:A ObjectAllValuesFrom(:r ObjectMaxCardinality(1 :s))) "
       "SubClassOf(ObjectIntersectionOf(:E :C) ObjectAllValuesFrom(ObjectInverseOf(:s) "
       "ObjectAllValuesFrom(ObjectInverseOf(:r) :D)))",
       "A", "D", true},
      // Found by the differential against HermiT: the universal ∀r⁻.X of
      // B (X for ∃r.B) reaches A's link to itself while that link waits
      // to be made again, and must go along it once made.
      {"a link made again takes the fillers that waited meanwhile",
       "SubObjectPropertyOf(ObjectInverseOf(:s) ObjectInverseOf(:r)) "
       "SubClassOf(ObjectIntersectionOf(ObjectSomeValuesFrom(:r :B) :B) ObjectExactCardinality(1 :f :D)) "
       "EquivalentClasses(:C :D) EquivalentClasses(:B ObjectSomeValuesFrom(ObjectInverseOf(:r) :A)) "
       "ObjectPropertyRange(:r :B) SubClassOf(ObjectIntersectionOf(:D :B) :C) "
       "DisjointClasses(ObjectSomeValuesFrom(:s :A) :A) "
       "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty ObjectSomeValuesFrom(:r :C)) ObjectComplementOf(:D)) "
       "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) :A)) "
       "EquivalentClasses(:C ObjectSomeValuesFrom(ObjectInverseOf(:s) :C))",
       "A", "Nothing", true},
      {"the filler of an at-most restriction is taken at once",
       "SubClassOf(:A ObjectMaxCardinality(1 :r :C)) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r :E)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "SubClassOf(ObjectIntersectionOf(:B :E) ObjectAllValuesFrom(ObjectInverseOf(:r) :D))",
       "A", "D", true},
      // HermiT answers no here, and yes once the inclusion between the
      // inverses is replaced by SymmetricObjectProperty(:r), which the
      // inclusion entails: r is symmetric and transitive, so an element
      // with an r-neighbour is its own r-neighbour.
      {"a symmetric transitive property loops",
       "InverseObjectProperties(:s :r) TransitiveObjectProperty(:r) "
       "SubObjectPropertyOf(ObjectInverseOf(:s) ObjectInverseOf(:r)) SubClassOf(:A ObjectSomeValuesFrom(:s :B)) "
       "SubClassOf(:A ObjectAllValuesFrom(:s :C))",
       "A", "C", true},
  };
  expect_cases(cases);
}

// DisjointClasses over n classes is O(n) axioms of the normal form, not a
// conjunction into ⊥ per pair (4.5 million for 3,000 classes): members by
// a subclass, a member told twice and a member that is an existential keep
// their answers.
TEST(HornClassify, DisjointClassesOverManyClassesIsLinear) {
  constexpr int kClasses = 3000;
  std::string members;
  for (int i = 0; i < kClasses; ++i) members += " :K" + std::to_string(i);
  const std::string axiom = "DisjointClasses(" + members + " :K3 ObjectSomeValuesFrom(:r :E)) ";
  const std::string under_two = axiom + "SubClassOf(:A :K0) SubClassOf(:A :K2999) SubClassOf(:B :K1500) "
                                        "SubClassOf(:B :K1501) SubClassOf(:C :K7) SubClassOf(:C :K8) "
                                        "SubClassOf(:D :K7) SubClassOf(:D ObjectSomeValuesFrom(:r :E))";
  const std::string under_one = axiom + "SubClassOf(:A :K0) SubClassOf(:A :K0) SubClassOf(:D :K2999)";
  const SubsumptionCase cases[] = {
      {"under the first and the last", under_two.c_str(), "A", "Nothing", true},
      {"under two in the middle", under_two.c_str(), "B", "Nothing", true},
      {"under two neighbours", under_two.c_str(), "C", "Nothing", true},
      {"under a member and the existential one", under_two.c_str(), "D", "Nothing", true},
      {"under one member", under_one.c_str(), "A", "Nothing", false},
      {"under the last member", under_one.c_str(), "D", "Nothing", false},
      {"a member told twice", under_one.c_str(), "K3", "Nothing", true},
      {"the member after it", under_one.c_str(), "K4", "Nothing", false},
  };
  expect_cases(cases);
  auto nf = normalize_horn(load(axiom));
  ASSERT_TRUE(nf.has_value()) << nf.error();
  EXPECT_LT(nf->inclusions.size() + nf->conjunctions.size(), size_t{4 * kClasses});
}

// A universal over a role with transitive roles below it walks the role's
// automaton, one fresh concept per state. Here ∃s.B ⊑ C puts ∀s⁻.C on B,
// and s⁻ is above t = p⁻ and so above the transitive t1 and t2 (the shape
// of GALEN with a few inverse properties added: a role above many
// transitive ones through an inverse). Paths that mix t1 and t2 are below
// s⁻ only when t is transitive too; a path of t1 or t2 alone always is
// (HermiT answers no to both of those; Pellet yes, as the semantics does:
// b t1 u t1 a gives b t1 a, so a p b and a s b).
TEST(HornClassify, UniversalsOverRolesAboveTransitiveOnes) {
  const std::string roles =
      "Declaration(ObjectProperty(:t)) Declaration(ObjectProperty(:t1)) Declaration(ObjectProperty(:t2)) "
      "Declaration(ObjectProperty(:p)) Declaration(Class(:G)) "
      "TransitiveObjectProperty(:t1) TransitiveObjectProperty(:t2) SubObjectPropertyOf(:t1 :t) "
      "SubObjectPropertyOf(:t2 :t) InverseObjectProperties(:t :p) SubObjectPropertyOf(:p :s) "
      "SubClassOf(ObjectSomeValuesFrom(:s :B) :C) ";
  const std::string transitive = roles + "TransitiveObjectProperty(:t) ";
  // Back: A reaches a B over t1⁻ t2⁻ (or t1⁻ t1⁻), so B reaches A over s⁻.
  const std::string back_mixed =
      "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:t1) ObjectSomeValuesFrom(ObjectInverseOf(:t2) :B)))";
  const std::string back_same =
      "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:t1) ObjectSomeValuesFrom(ObjectInverseOf(:t1) :B)))";
  // Forward: A, a B, reaches a D over t1 t2 (or t2 t2), which is then a C.
  const std::string forward = "SubClassOf(ObjectIntersectionOf(:D :C) :E) ";
  const std::string forward_mixed =
      forward + "SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:t1 ObjectSomeValuesFrom(:t2 :D)))) "
                "SubClassOf(ObjectSomeValuesFrom(:t1 ObjectSomeValuesFrom(:t2 :E)) :G)";
  const std::string forward_same =
      forward + "SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:t2 ObjectSomeValuesFrom(:t2 :D)))) "
                "SubClassOf(ObjectSomeValuesFrom(:t2 ObjectSomeValuesFrom(:t2 :E)) :G)";
  const std::string bodies[] = {transitive + back_mixed, roles + back_mixed,    roles + back_same,
                                transitive + forward_mixed, roles + forward_mixed, roles + forward_same};
  const SubsumptionCase cases[] = {
      {"back over two transitive sub-properties of a transitive one", bodies[0].c_str(), "A", "C", true},
      {"... of one that is not transitive", bodies[1].c_str(), "A", "C", false},
      {"back over one transitive sub-property twice", bodies[2].c_str(), "A", "C", true},
      {"forward over two transitive sub-properties of a transitive one", bodies[3].c_str(), "A", "G", true},
      {"... of one that is not transitive", bodies[4].c_str(), "A", "G", false},
      {"forward over one transitive sub-property twice", bodies[5].c_str(), "A", "G", true},
  };
  expect_cases(cases);
}

// ∃U.A ⊑ B over the universal property (prefixed to every case): if
// anything is an A, everything is a B. Only an A that ⊤ reaches (one with
// an element in every model) puts B everywhere; a class that reaches an A
// (by any path, inverse edges and merged neighbours included) has B
// everywhere in its models.
TEST(HornClassify, UniversalPropertyInExistentials) {
  const std::string u = "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :A) :B) ";
  const std::string bodies[] = {
      u + "SubClassOf(owl:Thing ObjectSomeValuesFrom(ObjectInverseOf(:r) :A))",
      u + "SubClassOf(:A owl:Nothing)",
      u,
      u + "SubClassOf(:C ObjectSomeValuesFrom(ObjectInverseOf(:r) :A))",
      u + "SubClassOf(:C ObjectSomeValuesFrom(:r :A)) SubClassOf(:C ObjectSomeValuesFrom(:s :D)) "
          "SubClassOf(ObjectIntersectionOf(:D :B) ObjectAllValuesFrom(ObjectInverseOf(:s) :E))",
      u + "SubClassOf(:D ObjectAllValuesFrom(:r :A))",
      u + "SubClassOf(:D ObjectSomeValuesFrom(:r :C)) SubClassOf(:D ObjectAllValuesFrom(:r :A))",
      u + "SubClassOf(:B owl:Nothing) SubClassOf(:C ObjectSomeValuesFrom(:r :A))",
      u + "SubClassOf(:E ObjectSomeValuesFrom(owl:topObjectProperty :A))",
      u + "FunctionalObjectProperty(:f) SubClassOf(:C ObjectSomeValuesFrom(:f :D)) "
          "SubClassOf(:C ObjectSomeValuesFrom(:f :E)) SubClassOf(ObjectIntersectionOf(:D :E) :A)",
      u + "SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :B) :E) SubClassOf(:C ObjectSomeValuesFrom(:r :A)) "
          "SubClassOf(:E ObjectSomeValuesFrom(:s :D))",
  };
  const SubsumptionCase cases[] = {
      {"an A in every model", bodies[0].c_str(), "C", "B", true},
      {"an empty A", bodies[1].c_str(), "C", "B", false},
      {"an A that may be empty", bodies[2].c_str(), "C", "B", false},
      {"an A that may be empty is below B", bodies[2].c_str(), "A", "B", true},
      {"a class reaching an A over an inverse", bodies[3].c_str(), "C", "B", true},
      {"... not its neighbour's class", bodies[3].c_str(), "D", "B", false},
      {"everything in the class's model is a B", bodies[4].c_str(), "C", "E", true},
      {"a universal alone reaches nothing", bodies[5].c_str(), "D", "B", false},
      {"a universal into a successor", bodies[6].c_str(), "D", "B", true},
      {"a class reaching an A when nothing may be a B", bodies[7].c_str(), "C", "Nothing", true},
      {"... not the others", bodies[7].c_str(), "D", "Nothing", false},
      {"the universal property on the right", bodies[8].c_str(), "E", "B", true},
      {"merged successors", bodies[9].c_str(), "C", "B", true},
      {"merged successors are no A", bodies[9].c_str(), "C", "A", false},
      {"one everywhere after another", bodies[10].c_str(), "C", "E", true},
      {"... the other below it", bodies[10].c_str(), "B", "E", true},
      {"... not without a B", bodies[10].c_str(), "D", "E", false},
  };
  expect_cases(cases);
  const auto none = horn_consistent(load(u + "SubClassOf(:B owl:Nothing) SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :A))"));
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_FALSE(*none);
}

// A random Horn-SHIQ ontology over classes C0.., properties r0..r3 (in a
// hierarchy with inverses, r0 and r1 may be transitive, chains into r1)
// and f0, f1 (simple: functional, inverse functional, at most one; with
// `counting` false, none of these three).
std::string random_horn(std::mt19937& rng, int classes, int axioms, bool counting = true) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto cls = [&] { return ":C" + std::to_string(pick(classes)); };
  auto role = [&] {
    const std::string r = (pick(3) == 0 ? ":f" + std::to_string(pick(2)) : ":r" + std::to_string(pick(4)));
    return pick(3) == 0 ? "ObjectInverseOf(" + r + ")" : r;
  };
  std::function<std::string(int)> left = [&](int depth) -> std::string {
    const int k = pick(100);
    if (depth == 0 || k < 50) return cls();
    if (k < 53) return "owl:Thing";
    if (k < 68) return "ObjectIntersectionOf(" + left(depth - 1) + " " + left(depth - 1) + ")";
    if (k < 76) return "ObjectUnionOf(" + left(depth - 1) + " " + left(depth - 1) + ")";
    return "ObjectSomeValuesFrom(" + role() + " " + left(depth - 1) + ")";
  };
  std::function<std::string(int)> right = [&](int depth) -> std::string {
    const int k = pick(100);
    if (depth == 0 || k < 35) return cls();
    if (k < 38) return "owl:Nothing";
    if (k < 50) return "ObjectIntersectionOf(" + right(depth - 1) + " " + right(depth - 1) + ")";
    if (k < 66) return "ObjectSomeValuesFrom(" + role() + " " + right(depth - 1) + ")";
    if (k < 82) return "ObjectAllValuesFrom(" + role() + " " + right(depth - 1) + ")";
    if (k < 88) return "ObjectComplementOf(" + left(depth - 1) + ")";
    if (!counting) return "ObjectAllValuesFrom(" + role() + " " + cls() + ")";
    return "ObjectMaxCardinality(1 :f" + std::to_string(pick(2)) + " " + cls() + ")";
  };
  std::string out = "SubObjectPropertyOf(:r0 :r1) InverseObjectProperties(:r2 :r3) ";
  if (pick(2) == 0) out += "TransitiveObjectProperty(:r1) ";
  if (pick(2) == 0) out += "TransitiveObjectProperty(:r0) ";
  if (pick(3) == 0) out += "SubObjectPropertyOf(ObjectPropertyChain(:r2 :r0) :r1) ";
  if (pick(2) == 0) out += "SubObjectPropertyOf(:f1 ObjectInverseOf(:r2)) ";
  if (counting) out += "FunctionalObjectProperty(:f0) InverseFunctionalObjectProperty(:f1) ";
  for (int i = 0; i < classes; ++i) out += "Declaration(Class(:C" + std::to_string(i) + ")) ";
  for (int i = 0; i < axioms; ++i) {
    const int k = pick(100);
    if (k < 70) {
      out += "SubClassOf(" + left(2) + " " + right(2) + ") ";
    } else if (k < 82) {
      out += "EquivalentClasses(" + cls() + " ObjectIntersectionOf(" + cls() + " ObjectSomeValuesFrom(" + role() + " " +
             cls() + "))) ";
    } else if (k < 88) {
      out += "DisjointClasses(" + cls() + " " + cls() + ") ";
    } else if (k < 94) {
      out += "ObjectPropertyDomain(" + role() + " " + right(1) + ") ";
    } else {
      out += "ObjectPropertyRange(" + role() + " " + right(1) + ") ";
    }
  }
  return out;
}

// What a saturation derived of ⊤ and the classes: per context, ⊥ alone
// when unsatisfiable, else its named subsumers.
std::vector<std::vector<uint32_t>> class_subsumers(const HornNormalForm& nf, size_t threads) {
  HornSaturation s(nf);
  EXPECT_FALSE(s.run(true, threads).cancelled);
  std::vector<std::vector<uint32_t>> out;
  for (uint32_t c = kTop; c < kFirstClass + nf.class_count; ++c) {
    if (c == kBottom) continue;
    std::vector<uint32_t> subs;
    if (s.unsatisfiable(c)) {
      subs.push_back(kBottom);
    } else {
      s.subsumers(c).for_each([&](uint32_t a) {
        if (nf.is_class(a)) subs.push_back(a);
      });
      std::sort(subs.begin(), subs.end());
    }
    out.push_back(std::move(subs));
  }
  return out;
}

// The workers own one context at a time and the at-most rules run between
// their rounds: on eight threads every class gets the subsumers it gets on
// one. Without at-most restrictions one thread makes a context for a
// larger label from a smaller one's (inheriting what that one derives),
// eight make each afresh: the same subsumers again.
TEST(HornSaturation, EightThreadsDeriveWhatOneDoes) {
  std::mt19937 rng(7);
  int compared = 0;
  for (int n = 0; n < 240; ++n) {
    const bool large = n % 20 == 0;
    const std::string body =
        random_horn(rng, large ? 300 : 12 + n % 25, large ? 700 : 10 + n % 40, /*counting=*/n % 3 != 0);
    const Ontology o = load(body);
    if (trelvanic_profile::horn_engine_refusal(o)) continue;
    auto nf = normalize_horn(o);
    if (!nf) continue;  // an irregular hierarchy
    ++compared;
    const auto one = class_subsumers(*nf, 1);
    const auto eight = class_subsumers(*nf, 8);
    ASSERT_EQ(one.size(), eight.size());
    for (size_t c = 0; c < one.size(); ++c) EXPECT_EQ(one[c], eight[c]) << "context " << c << " of\n" << body;
  }
  EXPECT_GT(compared, 100);
}

// The labels the saturation makes can outgrow any machine (a few hundred
// inverse-property axioms added to GALEN-EL took 24 GB before the kernel
// killed the process): a run given a memory limit stops once it holds
// more, and says so, on one thread and on many, whichever entry.
TEST(HornSaturation, StopsAtTheMemoryLimit) {
  // A chain of 400 classes with an existential and a universal back at
  // each step: some 100,000 conclusions, past a worker's first look.
  std::string body = "InverseObjectProperties(:r :s) ";
  for (int i = 0; i < 400; ++i) {
    const std::string c = ":C" + std::to_string(i), d = ":C" + std::to_string(i + 1);
    body += "SubClassOf(" + c + " " + d + ") SubClassOf(" + c + " ObjectSomeValuesFrom(:r " + d + ")) " +
            "SubClassOf(" + d + " ObjectAllValuesFrom(:s :B" + std::to_string(i % 7) + ")) ";
  }
  const Ontology o = load(body);
  const std::vector<EntityId> asked = {entity(o, "C0"), entity(o, "C399")};
  for (const size_t threads : {size_t{1}, size_t{8}}) {
    SCOPED_TRACE(threads);
    const auto stopped = classify_horn(o, threads, /*memory_limit=*/1);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_NE(stopped.error().find("memory limit (0 MiB held by the saturation"), std::string::npos) << stopped.error();
    EXPECT_FALSE(horn_consistent(o, threads, 1).has_value());
    EXPECT_FALSE(horn_subsumers(o, asked, threads, 1).has_value());

    auto nf = normalize_horn(o);
    ASSERT_TRUE(nf.has_value());
    HornSaturation s(*nf);
    const HornStats stats = s.run(true, threads, 1);
    EXPECT_TRUE(stats.cancelled);
    EXPECT_TRUE(stats.out_of_memory);

    // Room enough, or none set: the whole answer.
    for (const uint64_t limit : {uint64_t{0}, UINT64_MAX}) {
      auto report = classify_horn(o, threads, limit);
      ASSERT_TRUE(report.has_value()) << report.error();
      EXPECT_TRUE(report->taxonomy.is_subsumed(entity(o, "C0"), entity(o, "B3")));
      EXPECT_TRUE(report->taxonomy.is_subsumed(entity(o, "C0"), entity(o, "C400")));
    }
  }
}

TEST(HornClassify, UnsatisfiableThingIsAnInconsistentOntology) {
  const Ontology o = load("SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :B)) FunctionalObjectProperty(:r) "
                          "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :C)) DisjointClasses(:B :C)");
  auto report = classify_horn(o);
  ASSERT_TRUE(report.has_value()) << report.error();
  EXPECT_TRUE(report->inconsistent);
  const auto without_model = horn_consistent(o);
  ASSERT_TRUE(without_model.has_value());
  EXPECT_FALSE(*without_model);
  const auto with_model = horn_consistent(load("SubClassOf(:A owl:Nothing)"));
  ASSERT_TRUE(with_model.has_value());
  EXPECT_TRUE(*with_model);
}

// The limit counts what the saturation holds, not what the process held
// before it (a caller's data, other reasoners): with four times the limit
// already held, a run finishes as in a fresh process; a limit below what
// it holds stops it whatever the process holds.
TEST(HornSaturation, TheLimitCountsTheSaturationNotTheProcess) {
  std::string body = "InverseObjectProperties(:r :s) ";
  for (int i = 0; i < 400; ++i) {
    const std::string c = ":C" + std::to_string(i), d = ":C" + std::to_string(i + 1);
    body += "SubClassOf(" + c + " ObjectSomeValuesFrom(:r " + d + ")) SubClassOf(" + d + " ObjectAllValuesFrom(:s " +
            c + "X)) ";
  }
  const Ontology o = load(body);
  constexpr uint64_t kLimit = uint64_t{64} << 20;
  std::vector<char> held(4 * kLimit);
  for (size_t i = 0; i < held.size(); i += 4096) held[i] = 1;  // every page resident
  for (const size_t threads : {size_t{1}, size_t{8}}) {
    SCOPED_TRACE(threads);
    auto nf = normalize_horn(o);
    ASSERT_TRUE(nf.has_value());
    HornSaturation s(*nf);
    const HornStats stats = s.run(true, threads, kLimit);
    EXPECT_FALSE(stats.cancelled);
    EXPECT_GT(stats.memory_bytes, uint64_t{1} << 10);
    HornSaturation tight(*nf);
    EXPECT_TRUE(tight.run(true, threads, stats.memory_bytes / 2).out_of_memory);
    auto report = classify_horn(o, threads, kLimit);
    ASSERT_TRUE(report.has_value()) << report.error();
    EXPECT_TRUE(report->taxonomy.is_subsumed(entity(o, "C0"), entity(o, "C0X")));
  }
  EXPECT_EQ(held[4096], 1);
}

}  // namespace
}  // namespace trelvanic_horn
