// The label cache across the tests of one tableau: concepts a search proved
// unsatisfiable close later worlds at once, labels of worlds that stand on
// their own leave later worlds unexpanded, and neither is taken where the
// set's answer depends on the world's predecessor.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace trelvanic_alc::testing {
inline namespace TRELVANIC_TEST_LOCAL {

// S reaches back to its predecessor only through what its own successor
// gives it (Q, or the ≤ and ∃ on the inverse): the label S's world has
// before its successors exist holds nothing that looks back, the label of a
// model of S does.
constexpr const char* kUniversalBack =
    "SubClassOf(:S ObjectSomeValuesFrom(:s :T)) SubClassOf(:T ObjectAllValuesFrom(ObjectInverseOf(:s) :Q)) "
    "SubClassOf(:Q ObjectAllValuesFrom(ObjectInverseOf(:r) :A)) ";
constexpr const char* kAtMostBack =
    "SubClassOf(:S ObjectSomeValuesFrom(:s :T)) SubClassOf(:T ObjectAllValuesFrom(ObjectInverseOf(:s) :Q)) "
    "SubClassOf(:Q ObjectMaxCardinality(1 ObjectInverseOf(:r))) "
    "SubClassOf(:Q ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectComplementOf(:A))) ";
// Below S's world, W's first disjunct B fails only through X (it sends F up
// to S's world and A on to X), so W takes C with ¬B resting on no choice;
// H's world then sends B back to W's world: a clash that rests on no choice,
// but on what X's label did to the first alternative.
constexpr const char* kFailedAlternativeBack =
    "SubClassOf(:S ObjectSomeValuesFrom(:u :W)) SubClassOf(:W ObjectUnionOf(:B :C)) "
    "SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:u) :F)) "
    "SubClassOf(:F ObjectAllValuesFrom(ObjectInverseOf(:r) :A)) "
    "SubClassOf(:W ObjectSomeValuesFrom(:v :H)) SubClassOf(:H ObjectAllValuesFrom(ObjectInverseOf(:v) :B)) ";
constexpr const char* kTransitiveBack =
    "TransitiveObjectProperty(:r) "
    "SubClassOf(:S ObjectSomeValuesFrom(:s :T)) SubClassOf(:T ObjectAllValuesFrom(ObjectInverseOf(:s) :Q)) "
    "SubClassOf(:Q ObjectAllValuesFrom(ObjectInverseOf(:r) :A)) ";

struct LookBackCase {
  const char* what;
  std::string body;
  std::vector<std::pair<const char*, Verdict>> tests;  // in this order, on one tableau
};

// X's successor S is unsatisfiable there only because of what S's world
// asks of X over the inverse edge; elsewhere (alone, or under Y, which
// holds or may hold A) the same label is satisfiable. A cache keyed on the
// label alone would answer X from S's model (satisfiable) or Y from X's
// closed test (unsatisfiable).
TEST(LabelCache, ASetIsNotReusedWhereAnInverseEdgeReachesBack) {
  const std::string x_not_a = "SubClassOf(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:r :S) ObjectComplementOf(:A))) ";
  const std::string x_a = "SubClassOf(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:r :S) :A)) ";
  const std::string y = "SubClassOf(:Y ObjectSomeValuesFrom(:r :S)) ";
  const std::string y_a = "SubClassOf(:Y ObjectIntersectionOf(ObjectSomeValuesFrom(:r :S) :A)) ";
  const std::string two_steps =
      "SubClassOf(:X ObjectIntersectionOf(ObjectSomeValuesFrom(:r ObjectSomeValuesFrom(:r :S)) "
      "ObjectComplementOf(:A))) ";
  const LookBackCase cases[] = {
      {"∀ over the inverse, S first", kUniversalBack + x_not_a + y,
       {{"S", Verdict::True}, {"X", Verdict::False}, {"Y", Verdict::True}}},
      {"∀ over the inverse, X first", kUniversalBack + x_not_a + y,
       {{"X", Verdict::False}, {"Y", Verdict::True}, {"S", Verdict::True}}},
      {"∀ over the inverse, Y first", kUniversalBack + x_not_a + y_a,
       {{"Y", Verdict::True}, {"X", Verdict::False}, {"S", Verdict::True}}},
      {"≤ over the inverse, S first", kAtMostBack + x_a + y,
       {{"S", Verdict::True}, {"X", Verdict::False}, {"Y", Verdict::True}}},
      {"≤ over the inverse, X first", kAtMostBack + x_a + y,
       {{"X", Verdict::False}, {"Y", Verdict::True}, {"S", Verdict::True}}},
      {"a failed alternative's negation below the set's world, X first", kFailedAlternativeBack + x_not_a + y_a,
       {{"X", Verdict::False}, {"Y", Verdict::True}, {"S", Verdict::True}}},
      {"∀ over a transitive inverse, S first", kTransitiveBack + two_steps + y,
       {{"S", Verdict::True}, {"X", Verdict::False}, {"Y", Verdict::True}}},
      {"∀ over a transitive inverse, X first", kTransitiveBack + two_steps + y,
       {{"X", Verdict::False}, {"Y", Verdict::True}, {"S", Verdict::True}}},
  };
  for (const auto& c : cases) {
    auto o = load(c.body);
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl) << dl.error().message();
    for (bool caching : {true, false}) {
      Tableau t(*dl);
      t.set_caching(caching);
      for (auto [cls, expected] : c.tests)
        EXPECT_EQ(verdict(t.is_class_satisfiable(entity(o, cls))), expected)
            << c.what << ", class " << cls << (caching ? "" : ", without the cache");
    }
  }
}

struct ReuseCase {
  const char* what;
  const char* body;
  const char* first;  // tested first, on the same tableau
  const char* then;
  Verdict expected;   // of `then`
};

// What the cache saves: the second test, after the first, adds fewer label
// entries than on a tableau without the cache (and answers the same).
TEST(LabelCache, ASettledSetSparesLaterTests) {
  const ReuseCase cases[] = {
      // U's own search closes after trying both disjuncts; V's successor
      // holds U and closes at once.
      {"a concept proven unsatisfiable",
       "SubClassOf(:U ObjectUnionOf(:P1 :P2)) SubClassOf(:U ObjectUnionOf(:Q1 :Q2)) "
       "DisjointClasses(:P1 :Q1) DisjointClasses(:P1 :Q2) DisjointClasses(:P2 :Q1) DisjointClasses(:P2 :Q2) "
       "SubClassOf(:V ObjectSomeValuesFrom(:r :U))",
       "U", "V", Verdict::False},
      // V's test closes without a choice two worlds under U's world, whose
      // label V2's successor holds again.
      {"a set under a clash without a choice",
       "SubClassOf(:U ObjectSomeValuesFrom(:r :W)) SubClassOf(:W ObjectSomeValuesFrom(:r :K)) "
       "SubClassOf(:K ObjectIntersectionOf(:P ObjectComplementOf(:P))) "
       "SubClassOf(:V ObjectSomeValuesFrom(:s :U)) SubClassOf(:V2 ObjectSomeValuesFrom(:t :U))",
       "V", "V2", Verdict::False},
      // C's successor is a D-world: D's model stands for it.
      {"a satisfiable set",
       "SubClassOf(:D ObjectSomeValuesFrom(:r :E1)) SubClassOf(:E1 ObjectSomeValuesFrom(:r :E2)) "
       "SubClassOf(:E2 ObjectUnionOf(:F1 :F2)) SubClassOf(:E2 ObjectSomeValuesFrom(:r :E3)) "
       "SubClassOf(:C ObjectSomeValuesFrom(:s :D))",
       "D", "C", Verdict::True},
      // S's model looks back for A, which Z holds.
      {"a satisfiable set whose look back the parent meets",
       "SubClassOf(:S ObjectSomeValuesFrom(:s :T)) SubClassOf(:T ObjectAllValuesFrom(ObjectInverseOf(:s) :Q)) "
       "SubClassOf(:Q ObjectAllValuesFrom(ObjectInverseOf(:r) :A)) "
       "SubClassOf(:Z ObjectIntersectionOf(ObjectSomeValuesFrom(:r :S) :A))",
       "S", "Z", Verdict::True},
  };
  for (const auto& c : cases) {
    auto o = load(c.body);
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl) << dl.error().message();
    uint64_t added[2] = {0, 0};
    for (bool caching : {true, false}) {
      Tableau t(*dl);
      t.set_caching(caching);
      (void)t.is_class_satisfiable(entity(o, c.first));
      const uint64_t before = t.stats().expansions;
      EXPECT_EQ(verdict(t.is_class_satisfiable(entity(o, c.then))), c.expected) << c.what;
      added[caching ? 0 : 1] = t.stats().expansions - before;
    }
    EXPECT_LT(added[0], added[1]) << c.what;
  }
}

struct SettledCase {
  const char* what;
  const char* body;
  const char* first;                 // tested first, on the same tableau
  std::optional<uint64_t> branches;  // C's test, after it, with the cache
};

// C's successor holds D and D's disjunction, a label a model found before
// holds: the disjunction needs no choice there. The choose rule's F ⊔ ¬F
// that C's ≤ puts on its successors is decided all the same, since C
// counts them by it (E's model, where the same successor took ¬F, holds
// that label too).
TEST(LabelCache, ASettledWorldMakesNoChoiceButForItsParentsCount) {
  const SettledCase cases[] = {
      {"a disjunction of the settled world",
       "SubClassOf(:D ObjectUnionOf(:P :Q)) SubClassOf(:C ObjectSomeValuesFrom(:s :D))", "D", 0},
      {"the choose rule's disjunction",
       "SubClassOf(:D ObjectUnionOf(:P :Q)) "
       "SubClassOf(:C ObjectSomeValuesFrom(:s :D)) SubClassOf(:C ObjectSomeValuesFrom(:s :G)) "
       "SubClassOf(:C ObjectMaxCardinality(1 :s :F)) "
       "SubClassOf(:E ObjectSomeValuesFrom(:s :D)) SubClassOf(:E ObjectSomeValuesFrom(:s :G)) "
       "SubClassOf(:E ObjectMaxCardinality(1 :s :F))",
       "E", std::nullopt},
  };
  for (const auto& c : cases) {
    auto o = load(c.body);
    auto dl = DlOntology::from_ontology(o);
    ASSERT_TRUE(dl) << dl.error().message();
    Tableau t(*dl);
    EXPECT_EQ(verdict(t.is_class_satisfiable(entity(o, c.first))), Verdict::True) << c.what;
    const uint64_t before = t.stats().branches;
    EXPECT_EQ(verdict(t.is_class_satisfiable(entity(o, "C"))), Verdict::True) << c.what;
    if (c.branches) {
      EXPECT_EQ(t.stats().branches - before, *c.branches) << c.what;
    }
  }
}

}  // namespace
}  // namespace trelvanic_alc::testing
