// The clause engine: what its gate refuses, and the subsumptions and
// unsatisfiable classes of small ontologies that need each rule, the case
// split over a disjunction and the order on literals (every expected answer
// is HermiT's).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "cb/classify.h"
#include "cb/normal_form.h"
#include "core/cancel.h"
#include "parser/load.h"
#include "profile/cb_capability.h"

namespace trelvanic_cb {
// The helpers and tests sit in an inline namespace, so they are reached as members of
// trelvanic_cb; the namespace's own name comes from a macro.
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

// Writes the body into a temporary functional-syntax file after a fixed header, parses it and
// deletes the file. The header declares the classes A to E and X and the roles r and s under the
// t# namespace, so most bodies need no declarations of their own; the ones that use :t declare it
// themselves. On a parse failure the test gets a non-fatal failure carrying the parser's message,
// and an empty Ontology comes back so the caller's later checks still run.
Ontology load(const std::string& body) {
  // A counter kept across calls, so two loads in one test never reuse a file name.
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / "trelvanic_cb_test";
  std::filesystem::create_directories(dir);
  // The process id keeps separate test processes that share the temporary directory from
  // overwriting each other's files, and the counter separates the loads within one process.
  auto path = dir / ("o" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".ofn");
  std::ofstream(path) << "Prefix(:=<http://ex.org/t#>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
                         "Ontology(<http://ex.org/t>\nDeclaration(Class(:A))\nDeclaration(Class(:B))\n"
                         "Declaration(Class(:C))\nDeclaration(Class(:D))\nDeclaration(Class(:E))\n"
                         "Declaration(Class(:X))\nDeclaration(ObjectProperty(:r))\n"
                         "Declaration(ObjectProperty(:s))\n"
                      << body << "\n)\n";
  auto o = trelvanic_parser::load_ontology_lenient(path.string());
  // The file is removed before the result is checked, so a failed parse still leaves nothing
  // behind.
  std::filesystem::remove(path);
  EXPECT_TRUE(o.has_value()) << (o ? "" : o.error().message());
  return o ? std::move(*o) : Ontology();
}

// Resolves a local name such as "A" to the loaded ontology's entity for the full IRI in the t#
// namespace. A missing name gives a non-fatal failure that names it, and EntityId(0) is returned
// so the caller can carry on.
EntityId entity(const Ontology& o, const std::string& local) {
  auto e = o.lookup_entity("http://ex.org/t#" + local);
  EXPECT_TRUE(e.has_value()) << local;
  return e.value_or(EntityId(0));
}

// One gate case: an ontology body and whether the clause engine's gate should accept it.
struct GateCase {
  const char* body;
  bool accepted;
};

// The cases mark the edge of the accepted language. A max cardinality of 0 is accepted but 1 is
// refused, a min cardinality of 1 is accepted but 2 is refused, and an exact cardinality of 0 is
// accepted but 1 is refused. Transitivity is accepted alone and with a sub-property, but refused
// once a max cardinality is added to it.
TEST(CbGate, RefusesWhatTheCalculusDoesNotDecide) {
  const GateCase cases[] = {
      {"SubClassOf(ObjectAllValuesFrom(:r :A) ObjectUnionOf(:B ObjectComplementOf(:C) "
       "ObjectSomeValuesFrom(ObjectInverseOf(:s) :D))) SubObjectPropertyOf(:r :s) SymmetricObjectProperty(:s) "
       "InverseObjectProperties(:r :s) ObjectPropertyDomain(:r :A) ObjectPropertyRange(:s ObjectUnionOf(:B :C))",
       true},
      {"SubClassOf(ObjectMinCardinality(1 :r :A) ObjectMaxCardinality(0 :s :B)) "
       "EquivalentClasses(:A ObjectExactCardinality(0 :r)) DisjointClasses(:A :B :C)",
       true},
      {"SubClassOf(:A ObjectMaxCardinality(1 :r))", false},
      {"SubClassOf(:A ObjectMinCardinality(2 :r))", false},
      {"SubClassOf(ObjectExactCardinality(1 :r) :A)", false},
      {"TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) SubClassOf(ObjectSomeValuesFrom(:s :A) :B)", true},
      {"TransitiveObjectProperty(:r) SubClassOf(:A ObjectMaxCardinality(1 :s))", false},
      {"FunctionalObjectProperty(:r)", false},
      {"InverseFunctionalObjectProperty(:r)", false},
      {"SubObjectPropertyOf(ObjectPropertyChain(:r :s) :r)", false},
      {"SubClassOf(:A ObjectOneOf(:i))", false},
      {"SubClassOf(:A ObjectHasValue(:r :i))", false},
      {"ClassAssertion(:A :i)", false},
      {"SubClassOf(:A ObjectHasSelf(:r))", false},
      {"SubClassOf(:A ObjectSomeValuesFrom(owl:topObjectProperty :B))", false},
      {"ReflexiveObjectProperty(:r)", false},
      {"DisjointObjectProperties(:r :s)", false},
      {"SubClassOf(:A DataSomeValuesFrom(:d owl:rational))", false},
  };
  // Each body is loaded and judged on its own, and its text becomes the trace, so a failure names
  // the case.
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.body);
    const Ontology o = load(c.body);
    // A value here is the refusal's reason, so acceptance is its absence, and the reason is
    // printed when the expectation fails.
    const auto refusal = trelvanic_profile::cb_engine_refusal(o);
    EXPECT_EQ(!refusal.has_value(), c.accepted) << (refusal ? *refusal : "");
    // The engine refuses exactly what the gate refuses.
    EXPECT_EQ(classify_cb(o).has_value(), c.accepted);
  }
}

// One subsumption question over a small ontology: is sub below sup, or, when sup is "Nothing", is
// sub unsatisfiable. The rule text labels the failure, and holds is HermiT's answer.
struct SubsumptionCase {
  const char* rule;
  const char* body;
  const char* sub;
  const char* sup;  // "Nothing": sub is unsatisfiable
  bool holds;
};

// Asks each case twice: once of the taxonomy from a full classification, and once of cb_subsumers,
// which is given only sub. Both answers must equal holds. An ASSERT failure returns from this
// helper, so the later cases of that list are skipped.
void expect_cases(std::span<const SubsumptionCase> cases) {
  for (const SubsumptionCase& c : cases) {
    SCOPED_TRACE(c.rule);
    const Ontology o = load(c.body);
    auto report = classify_cb(o);
    ASSERT_TRUE(report.has_value()) << report.error();
    const EntityId sub = entity(o, c.sub);
    // The same answer from the saturation of sub's context alone.
    const EntityId asked[] = {sub};
    // The result has one slot per asked entity, so index 0 in both unsatisfiable and subsumers
    // belongs to sub.
    auto alone = cb_subsumers(o, asked);
    ASSERT_TRUE(alone.has_value()) << alone.error();
    // The strings are compared as text, because c.sup is a char pointer.
    if (std::string(c.sup) == "Nothing") {
      const auto unsat = report->taxonomy.unsatisfiable();
      EXPECT_EQ(std::find(unsat.begin(), unsat.end(), sub) != unsat.end(), c.holds);
      // A nonzero flag marks sub as unsatisfiable in the run that asked about sub alone.
      EXPECT_EQ(alone->unsatisfiable[0] != 0, c.holds);
    } else {
      const EntityId sup = entity(o, c.sup);
      EXPECT_EQ(report->taxonomy.is_subsumed(sub, sup), c.holds);
      const auto& above = alone->subsumers[0];
      // An unsatisfiable sub counts as below every class, so the flag meets the expectation just
      // as finding sup among the listed subsumers does.
      EXPECT_EQ(alone->unsatisfiable[0] != 0 || std::find(above.begin(), above.end(), sup) != above.end(), c.holds);
    }
  }
}

// Case splitting on unions. In "the branch left open", A ⊑ B ⊔ C with A disjoint from B closes the
// B case, leaving C, so A ⊑ C. In the excluded-middle case, ¬B ⊑ C makes every element B or C, and
// both lead to D, so even A, named in no axiom, is below D.
TEST(CbClassify, DisjunctionSplitsIntoCases) {
  const SubsumptionCase cases[] = {
      {"both branches lead to D",
       "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)", "A", "D", true},
      {"one branch alone", "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D)", "A", "D", false},
      {"a union is none of its members", "SubClassOf(:A ObjectUnionOf(:B :C))", "A", "B", false},
      {"both branches closed",
       "SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:A :B) DisjointClasses(:A :C)", "A", "Nothing", true},
      {"the branch left open",
       "SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:A :B)", "A", "C", true},
      {"a covering axiom read upwards",
       "EquivalentClasses(:A ObjectUnionOf(:B :C)) SubClassOf(:X :B)", "X", "A", true},
      {"a covering axiom and a complement",
       "EquivalentClasses(:A ObjectUnionOf(:B :C)) SubClassOf(:X ObjectIntersectionOf(:A ObjectComplementOf(:B)))",
       "X", "C", true},
      {"a conjunction met by a case of each of two disjunctions",
       "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:A ObjectUnionOf(:D :E)) "
       "SubClassOf(ObjectIntersectionOf(:B :D) :X) SubClassOf(ObjectIntersectionOf(:B :E) :X) "
       "SubClassOf(ObjectIntersectionOf(:C :D) :X) SubClassOf(ObjectIntersectionOf(:C :E) :X)",
       "A", "X", true},
      {"a conjunction met in three of the four cases",
       "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:A ObjectUnionOf(:D :E)) "
       "SubClassOf(ObjectIntersectionOf(:B :D) :X) SubClassOf(ObjectIntersectionOf(:B :E) :X) "
       "SubClassOf(ObjectIntersectionOf(:C :D) :X)",
       "A", "X", false},
      {"a conjunction of three, one member from the successor",
       "SubClassOf(:A ObjectIntersectionOf(:B :C ObjectSomeValuesFrom(:r :E))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :E) :D) SubClassOf(ObjectIntersectionOf(:B :C :D) :X)",
       "A", "X", true},
      {"a complement on the left (excluded middle)",
       "SubClassOf(ObjectComplementOf(:B) :C) SubClassOf(:B :D) SubClassOf(:C :D)", "A", "D", true},
  };
  expect_cases(cases);
}

// Universals, domains and ranges carried across role edges, in both directions and along
// sub-roles. With s ⊑ r, an r-edge from A to B is not an s-edge, so ∀s.C never reaches B and A
// stays satisfiable. With r ⊑ s the r-edge is also an s-edge, so C meets B and the disjointness
// closes A.
TEST(CbClassify, UniversalsAlongEdges) {
  const SubsumptionCase cases[] = {
      {"into the successor",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C)) "
       "DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"back along the edge from every case of the successor",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectUnionOf(:C :D)) "
       "SubClassOf(ObjectSomeValuesFrom(:r :C) :E) SubClassOf(ObjectSomeValuesFrom(:r :D) :E)",
       "A", "E", true},
      {"back from one case only",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectUnionOf(:C :D)) "
       "SubClassOf(ObjectSomeValuesFrom(:r :C) :E)",
       "A", "E", false},
      {"a condition on the predecessor met by a disjunction there",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectUnionOf(:C :D)) "
       "SubClassOf(:C ObjectAllValuesFrom(:r :E)) SubClassOf(:D ObjectAllValuesFrom(:r :E)) DisjointClasses(:B :E)",
       "A", "Nothing", true},
      {"over an inverse",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r) :C))", "A",
       "C", true},
      {"an existential over the inverse on the left, met forwards",
       "InverseObjectProperties(:r :s) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(ObjectSomeValuesFrom(:s :A) :C) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      // D reaches A's context from its successor, after the edge is made;
      // D's universal must still go forwards along it.
      {"a universal whose concept comes back from the successor",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r) :D)) "
       "SubClassOf(:D ObjectAllValuesFrom(:r :E)) DisjointClasses(:B :E)",
       "A", "Nothing", true},
      {"a universal whose concept holds of another predecessor only",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:X ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:X ObjectAllValuesFrom(:r :E)) SubClassOf(ObjectSomeValuesFrom(:r :E) :D)",
       "A", "D", false},
      {"a universal forwards only",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectAllValuesFrom(:r :C))", "A", "C", false},
      {"a sub-role's edge meets the super-role's universal",
       "SubObjectPropertyOf(:r :s) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectAllValuesFrom(:s :C)) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"a super-role's edge does not meet the sub-role's universal",
       "SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectAllValuesFrom(:s :C)) DisjointClasses(:B :C)",
       "A", "Nothing", false},
      {"a shared successor context keeps each edge's role apart",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:D ObjectSomeValuesFrom(:s :B)) "
       "SubClassOf(ObjectSomeValuesFrom(:s :B) :E)",
       "A", "E", false},
      {"domain", "ObjectPropertyDomain(:r :D) SubClassOf(:A ObjectSomeValuesFrom(:r :B))", "A", "D", true},
      {"range against the filler",
       "ObjectPropertyRange(:r :C) DisjointClasses(:B :C) SubClassOf(:A ObjectSomeValuesFrom(:r :B))", "A",
       "Nothing", true},
      {"a universal on the left",
       "SubClassOf(ObjectAllValuesFrom(:r :B) :D) SubClassOf(:A ObjectMaxCardinality(0 :r))", "A", "D", true},
      {"a universal on the left, unmet",
       "SubClassOf(ObjectAllValuesFrom(:r :B) :D) SubClassOf(:A ObjectSomeValuesFrom(:r :C))", "A", "D", false},
  };
  expect_cases(cases);
}

// Transitive roles. With r transitive, A ⊑ ∃r.∃r.B gives A an r-path of two steps to a B, which is
// one r-step, so ∃r.B ⊑ C puts A below C. Without transitivity only A's successor has ∃r.B, and
// the answer is false.
TEST(CbClassify, TransitiveChains) {
  const SubsumptionCase cases[] = {
      {"a left existential over a chain",
       "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :B) :C)",
       "A", "C", true},
      {"the same chain without transitivity",
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :B) :C)",
       "A", "C", false},
      {"a transitive sub-role's chain meets the super-role's universal",
       "TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(:A ObjectAllValuesFrom(:s :C)) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"a chain of a non-transitive sub-role of a transitive one",
       "TransitiveObjectProperty(:r) SubObjectPropertyOf(:s :r) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:s :B))) "
       "SubClassOf(:A ObjectAllValuesFrom(:s :C)) DisjointClasses(:B :C)",
       "A", "Nothing", false},
      {"and the transitive super-role's universal along it",
       "TransitiveObjectProperty(:r) SubObjectPropertyOf(:s :r) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:s :B))) "
       "SubClassOf(:A ObjectAllValuesFrom(:r :C)) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"a chain of inverses reaches back",
       "TransitiveObjectProperty(:r) "
       "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectSomeValuesFrom(ObjectInverseOf(:r) :B))) "
       "SubClassOf(:B ObjectAllValuesFrom(:r :C))",
       "A", "C", true},
      {"a chain through either case of a disjunction",
       "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :D)) "
       "SubClassOf(:D ObjectUnionOf(:B :C)) SubClassOf(:B ObjectSomeValuesFrom(:r :E)) "
       "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) SubClassOf(ObjectSomeValuesFrom(:r :E) :X)",
       "A", "X", true},
      {"a chain through one case only",
       "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :D)) "
       "SubClassOf(:D ObjectUnionOf(:B :C)) SubClassOf(:B ObjectSomeValuesFrom(:r :E)) "
       "SubClassOf(ObjectSomeValuesFrom(:r :E) :X)",
       "A", "X", false},
      {"a transitive symmetric role loops back to an element with a successor",
       "TransitiveObjectProperty(:r) SymmetricObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectAllValuesFrom(:r :C))",
       "A", "C", true},
      {"the same loop without transitivity",
       "SymmetricObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:A ObjectAllValuesFrom(:r :C))",
       "A", "C", false},
      // Of two transitive roles below a universal's, the lesser's chains
      // are the greater's: each kind of chain still meets the universal.
      {"a chain of the lesser of two transitive roles",
       "Declaration(ObjectProperty(:t)) TransitiveObjectProperty(:r) TransitiveObjectProperty(:s) "
       "SubObjectPropertyOf(:r :s) SubObjectPropertyOf(:s :t) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(:A ObjectAllValuesFrom(:t :C)) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"a chain of the greater",
       "Declaration(ObjectProperty(:t)) TransitiveObjectProperty(:r) TransitiveObjectProperty(:s) "
       "SubObjectPropertyOf(:r :s) SubObjectPropertyOf(:s :t) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:s :B))) "
       "SubClassOf(:A ObjectAllValuesFrom(:t :C)) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"a chain of both",
       "Declaration(ObjectProperty(:t)) TransitiveObjectProperty(:r) TransitiveObjectProperty(:s) "
       "SubObjectPropertyOf(:r :s) SubObjectPropertyOf(:s :t) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:s :B))) "
       "SubClassOf(:A ObjectAllValuesFrom(:t :C)) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      // A filler that carries itself along the chain needs no walk; one
      // that carries itself along another role still does.
      {"the filler's own universal above the chain",
       "Declaration(ObjectProperty(:t)) TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) "
       "SubObjectPropertyOf(:r :t) SubClassOf(:A ObjectAllValuesFrom(:s :C)) "
       "SubClassOf(:C ObjectAllValuesFrom(:t :C)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      {"the filler's own universal over a role not above the chain",
       "Declaration(ObjectProperty(:t)) TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) "
       "SubClassOf(:A ObjectAllValuesFrom(:s :C)) SubClassOf(:C ObjectAllValuesFrom(:t :C)) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) DisjointClasses(:B :C)",
       "A", "Nothing", true},
      // The name of a left ∃r.B over a transitive r is closed under ∃r,
      // not under ∃r⁻.
      {"an inverse step before a transitive existential",
       "TransitiveObjectProperty(:r) "
       "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :B) :X)",
       "A", "X", false},
      {"a complex filler's name along the chain",
       "TransitiveObjectProperty(:r) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C)))) "
       "SubClassOf(ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C)) :X)",
       "A", "X", true},
      {"a left existential over the super-role of a transitive one",
       "TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:s :B) :X)",
       "A", "X", true},
      {"and a step over the super-role first",
       "TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) "
       "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectSomeValuesFrom(:r :B))) "
       "SubClassOf(ObjectSomeValuesFrom(:s :B) :X)",
       "A", "X", false},
  };
  expect_cases(cases);
}

// The order on literals picks the literal a clause is resolved on. These cases check that the
// answers do not depend on which literal the order puts first.
TEST(CbClassify, LiteralOrder) {
  const SubsumptionCase cases[] = {
      // Whichever of B and C the order puts higher, the other must still be
      // read: B comes from B ⊔ C either way.
      {"the lower named class resolved",
       "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:C :B)", "A", "B", true},
      {"the higher named class resolved",
       "SubClassOf(:A ObjectUnionOf(:C :B)) SubClassOf(:B :C)", "A", "C", true},
      {"through a fresh name above the named ones",
       "SubClassOf(:A ObjectUnionOf(:B ObjectIntersectionOf(:C :D))) SubClassOf(:C :B)", "A", "B", true},
      // A successor that is C or has its predecessor E says nothing of the
      // predecessor until the case C is closed.
      {"a predecessor literal waits for the successor's own",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectUnionOf(:C ObjectAllValuesFrom(ObjectInverseOf(:r) :E)))",
       "A", "E", false},
      {"and goes back once they are closed",
       "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(:B ObjectUnionOf(:C ObjectAllValuesFrom(ObjectInverseOf(:r) :E))) DisjointClasses(:B :C)",
       "A", "E", true},
  };
  expect_cases(cases);
}

TEST(CbClassify, Consistency) {
  // Every element needs an r-successor in B, and both of B's cases, C and D, are disjoint from B.
  // So B is unsatisfiable and the whole ontology is inconsistent.
  const auto closed = cb_consistent(load("SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :B)) "
                                         "SubClassOf(:B ObjectUnionOf(:C :D)) DisjointClasses(:B :C) "
                                         "DisjointClasses(:B :D)"));
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(*closed);
  // Dropping the disjointness of B and D leaves the D case open, so a model exists.
  const auto open = cb_consistent(load("SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :B)) "
                                       "SubClassOf(:B ObjectUnionOf(:C :D)) DisjointClasses(:B :C)"));
  ASSERT_TRUE(open.has_value());
  EXPECT_TRUE(*open);
  // A is disjoint from owl:Thing, so A is unsatisfiable, and Thing ⊑ A ⊔ B forces every element
  // into B. The ontology stays consistent, and C, though used in no axiom here, comes out below B.
  const Ontology o = load("SubClassOf(owl:Thing ObjectUnionOf(:A :B)) DisjointClasses(:A owl:Thing)");
  auto report = classify_cb(o);
  ASSERT_TRUE(report.has_value());
  EXPECT_FALSE(report->inconsistent);
  EXPECT_TRUE(report->taxonomy.is_subsumed(entity(o, "C"), entity(o, "B")));
}

// A chain of 600 classes with a union at each step: each class's context
// holds the clauses of every class above it.
std::string long_chain() {
  // Each axiom Ki ⊑ K(i+1) ⊔ B adds the next name, so 600 axioms name K0 to K600.
  std::string body;
  for (int i = 0; i < 600; ++i)
    body += "SubClassOf(:K" + std::to_string(i) + " ObjectUnionOf(:K" + std::to_string(i + 1) + " :B)) ";
  return body;
}

// The order matters. The unlimited run must first show that more than 1 MiB is held, so the run
// limited to 1 MiB is sure to stop. The cancel scope lasts to the end of the test, so it is made
// only after both runs that must finish.
TEST(CbClassify, StopsAtTheMemoryLimitAndWhenCancelled) {
  const Ontology o = load(long_chain());
  auto whole = classify_cb(o);
  ASSERT_TRUE(whole.has_value()) << whole.error();
  EXPECT_GT(whole->stats.memory_bytes, uint64_t{1} << 20);
  // The second argument is the memory limit in bytes, and the error names it in MiB.
  auto limited = classify_cb(o, uint64_t{1} << 20);
  ASSERT_FALSE(limited.has_value());
  EXPECT_NE(limited.error().find("memory limit (1 MiB"), std::string::npos) << limited.error();
  // The flag is already set before the run starts, so the run stops with "cancelled" however
  // little work it has done.
  auto flag = std::make_shared<std::atomic<bool>>(true);
  trelvanic_core::ScopedCancel scope(flag);
  auto cancelled = classify_cb(o);
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_EQ(cancelled.error(), "cancelled");
}

// A store grown past its 32-bit offsets stops the run whatever the memory
// limit, and says so rather than naming a limit that was not met.
TEST(CbClassify, SaysWhyARunStopped) {
  // Each case sets the three stop flags of a CbStats and a memory limit in bytes, and gives the
  // exact text cb_stop_reason must return.
  struct Case {
    bool out_of_memory, store_full, cancelled;
    uint64_t limit;
    const char* reason;
  };
  // A limit of 3 << 20, that is 3,145,728 bytes, is given as "3 MiB". When store_full is set
  // together with out_of_memory, the store message wins, whether the limit is 0 or 64 << 30 bytes.
  // Cancellation alone gives the bare word "cancelled".
  const Case cases[] = {
      {true, false, false, uint64_t{3} << 20,
       "the clause saturation stopped at the memory limit (3 MiB held by its clauses)"},
      {true, true, false, 0, "the clause saturation stopped: a store of its clauses passed 2^31 entries"},
      {true, true, false, uint64_t{64} << 30, "the clause saturation stopped: a store of its clauses passed 2^31 entries"},
      {false, false, true, 0, "cancelled"},
  };
  for (const Case& c : cases) {
    // Only the flags are set, so the reason depends only on them and the limit, not on any run.
    CbStats stats;
    stats.out_of_memory = c.out_of_memory;
    stats.store_full = c.store_full;
    stats.cancelled = c.cancelled;
    EXPECT_EQ(cb_stop_reason(stats, c.limit), c.reason);
  }
}

}  // namespace TRELVANIC_TEST_LOCAL
}  // namespace trelvanic_cb
