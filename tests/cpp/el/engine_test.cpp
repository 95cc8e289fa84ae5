// Table of small ontologies with the subsumptions and unsatisfiable classes
// they must (and must not) give. Each expectation is checked both on the
// saturated graph and on the extracted taxonomy.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "core/cancel.h"

#include "classify_helper.h"

namespace trelvanic_el::testing {
inline namespace TRELVANIC_TEST_LOCAL {

// One row of the table below: a label for the generated test name, an ontology in the TextOntology
// notation, and the expectations checked against its classification.
struct Case {
  // Joined with "_threads1" or "_threads8" to make the test name, so it sticks to letters, digits
  // and underscores, as every row does.
  const char* name;
  // Each class named in `expect` has to appear here, because TextOntology::cls throws
  // std::runtime_error for a name the parser never numbered.
  const char* ontology;
  // Space-separated: "A<B" subsumed, "A!<B" not subsumed, "A=B" equivalent,
  // "A:unsat", "A:sat".
  const char* expect;
};

// Tokens in an expectation string are independent and may come in any order; an individual such as
// x is a class of its own, so x:unsat marks an ontology with no model.
const Case kCases[] = {
    {"told_chain", "(sub A B) (sub B C) (sub D Thing)", "A<C A!<D C!<A"},
    {"cycle_is_equivalence", "(sub A B) (sub B C) (sub C A) (sub D A)", "A=B B=C D<C C!<D"},
    {"conjunction_defines_class",
     "(eq Parent (and Person (some hasChild Person))) (sub Mother (and Woman (some hasChild Man)))"
     " (sub Woman Person) (sub Man Person)",
     "Mother<Parent Parent!<Mother Woman!<Parent"},
    {"left_existential", "(sub (some r B) C) (sub A (some r D)) (sub D B)", "A<C D!<C"},
    {"nested_left_existential",
     "(sub (some r (some s B)) C) (sub A (some r X)) (sub X (some s Y)) (sub Y B)", "A<C X!<C"},
    {"defined_class_with_two_existentials",
     "(eq Pericarditis (and Inflammation (some site Pericardium) (some course Acute)))"
     " (sub P1 (and Inflammation (some site Pericardium) (some course AcuteSevere)))"
     " (sub AcuteSevere Acute)"
     " (sub P2 (and Inflammation (some site Pericardium)))",
     "P1<Pericarditis P2!<Pericarditis"},
    {"bottom_through_existential", "(sub A (some r B)) (sub B Nothing) (sub C (some s A))",
     "A:unsat C:unsat B:unsat"},
    {"bottom_through_chain_of_existentials",
     "(sub A (some r B)) (sub B (some r C)) (disj C D) (sub C D)", "A:unsat B:unsat C:unsat D:sat"},
    {"disjoint_pair", "(disj A B) (sub C A) (sub C B) (sub D A)", "C:unsat D:sat A:sat"},
    {"disjoint_group", "(disj A B E F) (sub C (and E F)) (sub D A) (sub D G)", "C:unsat D:sat"},
    {"disjoint_complex", "(disj A (some r B)) (sub C (and A (some r D))) (sub D B)", "C:unsat"},
    {"disjoint_with_itself", "(disj A A) (sub C A)", "A:unsat C:unsat"},
    // A range restricts the filler of the link; it never makes the filler
    // class a subclass of the range.
    {"range_does_not_subsume_filler",
     "(sub Person (some hasPet Animal)) (range hasPet Pet) (sub (some hasPet Pet) PetOwner)"
     " (sub (some hasPet (and Animal Pet)) AnimalPetOwner)",
     "Animal!<Pet Person<PetOwner Person<AnimalPetOwner"},
    {"range_on_super_role",
     "(sub A (some r B)) (subrole r s) (range s R) (disj B R)", "A:unsat B:sat R:sat"},
    {"domain", "(sub A (some r B)) (domain r D) (domain s E)", "A<D A!<E"},
    {"domain_complex", "(sub A (some r B)) (domain r (and D (some s E))) (sub (some s E) F)",
     "A<D A<F"},
    {"role_hierarchy", "(sub A (some r B)) (subrole r s) (subrole s t) (sub (some t B) C)",
     "A<C"},
    {"role_hierarchy_wrong_way", "(sub A (some t B)) (subrole r t) (sub (some r B) C)", "A!<C"},
    // The filler, no class, gets A only after the link over the sub-role
    // reached it: the rule for ∃s.A starts from the new subsumer.
    {"sub_role_link_before_the_filler_subsumer",
     "(subrole r s) (sub C (some r (and X Y))) (sub (and X Y) A) (sub (some s A) B)", "C<B X!<B"},
    {"transitive",
     "(trans partOf) (sub Finger (some partOf Hand)) (sub Hand (some partOf Arm))"
     " (eq ArmPart (some partOf Arm))",
     "Finger<ArmPart Hand<ArmPart"},
    {"non_transitive", "(sub Finger (some partOf Hand)) (sub Hand (some partOf Arm))"
     " (eq ArmPart (some partOf Arm))",
     "Finger!<ArmPart Hand<ArmPart"},
    {"chain", "(chain hasParent hasBrother hasUncle) (sub A (some hasParent B))"
     " (sub B (some hasBrother C)) (eq HasUncle (some hasUncle Thing))",
     "A<HasUncle B!<HasUncle"},
    {"long_chain",
     "(chain p q r s) (sub A (some p B)) (sub B (some q C)) (sub C (some r D))"
     " (eq X (some s D)) (eq Y (some s C))",
     "A<X A!<Y"},
    {"chain_through_sub_roles",
     "(chain a b c) (subrole a1 a) (subrole b1 b) (sub A (some a1 B)) (sub B (some b1 C))"
     " (sub (some c C) Z)",
     "A<Z"},
    {"reflexive_left_existential", "(refl r) (sub (some r A) B)", "A<B B!<A"},
    {"reflexive_sub_role", "(refl r) (subrole r s) (sub (some s A) B)", "A<B"},
    {"reflexive_chain", "(refl r) (chain r s t) (sub A (some s B)) (sub (some t B) C)", "A<C"},
    {"reflexive_range", "(refl r) (range r R) (sub A Thing)", "A<R"},
    {"top_on_left", "(sub Thing A) (sub (and B Thing) C) (sub D (some r E))", "B<A E<A B<C D!<C"},
    {"top_on_right_and_existential_top", "(sub A (some r Thing)) (sub (some r Thing) B)"
     " (sub C Thing)", "A<B C!<B"},
    {"equivalent_to_thing", "(sub Thing A) (sub A B) (sub C Thing)", "C<A C<B"},
    {"equivalent_to_thing_by_equivalence", "(eq A Thing) (sub C Thing)", "C<A"},
    {"unsatisfiable_thing_makes_all_unsat", "(sub Thing (some r B)) (sub B Nothing) (sub C D)",
     "C:unsat D:unsat"},
    {"nothing_on_left_does_nothing", "(sub Nothing A) (sub B C)", "B!<A A:sat"},
    {"existential_of_bottom", "(sub A (some r Nothing))", "A:unsat"},
    {"candidate_parents_form_one_cluster", "(sub X A) (eq A B)", "X<A X<B A=B"},
    {"equivalence_of_complex_expressions",
     "(eq (and A B) (some r C)) (sub D (and A B)) (sub E (some r C)) (eq G (some r C))",
     "D<G E<A E<B D!<E"},
    // Individuals as nominal-like classes: x:unsat means the ontology is
    // inconsistent through x.
    {"individual_in_disjoint_classes_through_domain",
     "(disj A B) (domain r A) (sub x B) (link x r y)", "x:unsat y:sat A:sat B:sat"},
    {"individual_in_disjoint_classes_through_range",
     "(disj A B) (range r A) (sub y B) (link x r y)", "y:unsat x:unsat"},
    {"range_holds_for_the_individual_not_its_class",
     "(range hasPet Pet) (sub y Animal) (link x hasPet y)", "y<Pet Animal!<Pet x:sat"},
    {"unsatisfiable_class_without_instances", "(sub A Nothing) (sub x B)", "A:unsat x:sat"},
    {"assertions_through_transitive_role",
     "(trans p) (link a p b) (link b p c) (sub c C) (sub (some p C) D)", "a<D b<D c!<D"},
    // Links that transitivity derived still feed the other rules: chains on
    // either side, a transitive super-role, left existentials.
    {"transitive_path_as_first_link_of_a_chain",
     "(trans r) (chain r q s) (sub A (some r B)) (sub B (some r C)) (sub C (some r D))"
     " (sub D (some q E)) (sub (some s E) X)",
     "A<X B<X C<X D!<X"},
    // The filler's context starts only when the link to it arrives, after
    // the closure link A → (C and D) (B is saturated after A here).
    {"transitive_path_into_a_fresh_filler_as_first_link_of_a_chain",
     "(trans r) (chain r q s) (sub B (some r (and C D))) (sub A (some r B)) (sub C (some q E))"
     " (sub (some s E) X)",
     "A<X B<X C!<X"},
    {"transitive_path_as_second_link_of_a_chain",
     "(trans r) (chain q r s) (sub A (some q B)) (sub B (some r C)) (sub C (some r D))"
     " (sub (some s D) X)",
     "A<X B!<X"},
    {"transitive_role_below_a_transitive_role",
     "(trans r) (trans t) (subrole r t) (sub A (some r B)) (sub B (some r C)) (sub C (some t D))"
     " (sub D (some r E)) (sub (some t E) X) (sub (some r E) Y)",
     "A<X B<X C<X A!<Y D<Y"},
};

// Each case on the calling thread alone and on eight workers.
class ElCases : public ::testing::TestWithParam<std::tuple<Case, size_t>> {};

// Classifies each case and checks every expectation twice: on the saturated graph or
// result->subsumed, and on the extracted ClassTaxonomy, so the two views cannot drift apart.
TEST_P(ElCases, Expectations) {
  const Case& c = std::get<0>(GetParam());
  TextOntology onto(c.ontology);
  // The third argument is the thread count from the parameter, 1 or 8, so each row runs once on
  // each.
  auto result = classify(onto.input, false, std::get<1>(GetParam()));
  ASSERT_TRUE(result);
  // No table case may leave anything in the normal form's incomplete list.
  EXPECT_TRUE(result->nf.incomplete.empty());
  std::istringstream in(c.expect);
  std::string e;
  // A name unknown to the ontology throws here instead of being read as a fresh class id.
  auto cls = [&](const std::string& n) { return onto.cls(n); };
  const ClassTaxonomy& t = result->taxonomy;
  // std::binary_search only gives a correct answer if t.unsatisfiable is sorted ascending.
  auto is_unsat = [&](uint32_t k) {
    return std::binary_search(t.unsatisfiable.begin(), t.unsatisfiable.end(), k);
  };
  // Expectations are split on whitespace, so one token is one check.
  while (in >> e) {
    SCOPED_TRACE(e);
    // The order of these tests matters: "A!<B" also contains '<', so checking '<' first would find
    // p = 2 and look up the class "A!", which throws.
    if (auto p = e.find(":unsat"); p != std::string::npos) {
      uint32_t a = cls(e.substr(0, p));
      // class_concept maps the class number to its concept in the graph; the taxonomy list holds
      // class numbers themselves.
      EXPECT_TRUE(result->graph.unsatisfiable(NormalForm::class_concept(a)));
      EXPECT_TRUE(is_unsat(a));
    } else if (auto p = e.find(":sat"); p != std::string::npos) {
      uint32_t a = cls(e.substr(0, p));
      EXPECT_FALSE(result->graph.unsatisfiable(NormalForm::class_concept(a)));
      EXPECT_FALSE(is_unsat(a));
    } else if (auto p = e.find("!<"); p != std::string::npos) {
      // p + 2 skips both characters of "!<"; for "C!<A" this gives a = "C", b = "A".
      uint32_t a = cls(e.substr(0, p)), b = cls(e.substr(p + 2));
      EXPECT_FALSE(result->subsumed(a, b));
      EXPECT_FALSE(taxonomy_subsumes(t, a, b));
    } else if (auto p = e.find('<'); p != std::string::npos) {
      uint32_t a = cls(e.substr(0, p)), b = cls(e.substr(p + 1));
      EXPECT_TRUE(result->subsumed(a, b));
      EXPECT_TRUE(taxonomy_subsumes(t, a, b));
    } else if (auto p = e.find('='); p != std::string::npos) {
      uint32_t a = cls(e.substr(0, p)), b = cls(e.substr(p + 1));
      // Equivalence needs subsumption both ways, and the taxonomy must also put both classes into
      // one cluster.
      EXPECT_TRUE(result->subsumed(a, b) && result->subsumed(b, a));
      bool together = false;
      // count returns nonzero for a member, so `together` turns true only if a single cluster
      // holds both a and b; ORing over all clusters keeps one match.
      for (const auto& cl : t.clusters) {
        together |= std::count(cl.begin(), cl.end(), a) && std::count(cl.begin(), cl.end(), b);
      }
      EXPECT_TRUE(together);
    } else {
      // FAIL() returns from the test body, so later tokens of a malformed string go unchecked.
      FAIL() << "bad expectation";
    }
  }
}

// Combine builds the cross product, giving two instances per row, one for 1 thread and one for 8.
INSTANTIATE_TEST_SUITE_P(Table, ElCases, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(1, 8)),
                         [](const auto& info) {
                           // For the first row on eight threads this yields "told_chain_threads8".
                           return std::string(std::get<0>(info.param).name) + "_threads" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A raised cancellation flag stops the saturation on any number of threads:
// the workers stop taking contexts and the run says it was cancelled.
TEST(ElCancel, RaisedFlagStopsTheSaturation) {
  std::string text;
  // Builds the told chain C0 ⊑ C1 ⊑ … ⊑ C3000, which is 3001 classes and 3000 axioms, large enough
  // that a full saturation has millions of subsumers to derive.
  for (int i = 0; i < 3000; ++i) text += "(sub C" + std::to_string(i) + " C" + std::to_string(i + 1) + ") ";
  TextOntology onto(text.c_str());
  // Normalizing and building the rule index happen once; only the graph and the flag are fresh for
  // each thread count.
  auto nf = normalize(onto.input);
  ASSERT_TRUE(nf);
  RuleIndex index(*nf);
  for (size_t threads : {1, 8}) {
    // The flag is already true before saturate starts, so cancellation is in place from the very
    // first context taken.
    auto flag = std::make_shared<std::atomic<bool>>(true);
    // The guard holds this iteration's flag for the saturation below; each pass through the loop
    // gets its own flag and guard.
    trelvanic_core::ScopedCancel guard(flag);
    // A new graph for each thread count keeps the partial results of the one-thread run out of the
    // eight-thread run.
    CompletionGraph graph(nf->concept_count);
    const SaturationStats stats = saturate(*nf, index, graph, roots_of(*nf), nullptr, threads);
    EXPECT_TRUE(stats.cancelled) << threads;
    // Even a cancelled run reports the thread count it was asked for.
    EXPECT_EQ(stats.threads, threads);
    // 3000·3001/2 = 4,501,500 is the number of pairs Ci ⊑ Cj with i < j in the chain; staying
    // below it shows the run stopped before deriving all of the chain's subsumptions.
    EXPECT_LT(stats.subsumers, 3000u * 3001u / 2) << threads;
  }
}

}  // namespace
}  // namespace trelvanic_el::testing
