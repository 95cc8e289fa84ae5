// ⊥-locality modules: which axioms the module of a signature holds, and
// which classes have a module outside EL.
#include "profile/locality.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../alc/fixture.h"
#include "profile/analysis.h"
#include "profile/scanner.h"

namespace trelvanic_profile {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_alc::testing::entity;
using trelvanic_alc::testing::load;

struct ModuleCase {
  const char* name;
  const char* body;
  std::vector<const char*> signature;
  int axioms;  // in the module; kAll: every axiom (the loader may keep one in both stores)
};

constexpr int kAll = -1;

class LocalityModule : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(LocalityModule, HoldsExactlyTheNonLocalAxioms) {
  const auto o = load(GetParam().body);
  const auto index = LocalityIndex::build(o);
  std::vector<trelvanic_core::EntityId> sig;
  for (const char* c : GetParam().signature) sig.push_back(entity(o, c));
  const size_t expected = GetParam().axioms == kAll ? index.axiom_count() : static_cast<size_t>(GetParam().axioms);
  EXPECT_EQ(index.module_of(sig).size(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalityModule,
    ::testing::Values(
        // Superclasses come in, subclasses stay out.
        ModuleCase{"upward_only", "SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:D :A)", {"A"}, 2},
        // A conjunction on the left needs every conjunct.
        ModuleCase{"conjunction_needs_all", "SubClassOf(ObjectIntersectionOf(:A :X) :Y)", {"A"}, 0},
        ModuleCase{"conjunction_complete", "SubClassOf(ObjectIntersectionOf(:A :X) :Y)", {"A", "X"}, 1},
        // An existential on the left needs its property and its filler.
        ModuleCase{"existential_left", "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
                                       "SubClassOf(ObjectSomeValuesFrom(:r :B) :C) SubClassOf(ObjectSomeValuesFrom(:r :D) :E)",
                   {"A"}, 2},
        // ∀r.B ⊑ Z holds of everything once r is empty: in every module.
        ModuleCase{"universal_left_is_global", "SubClassOf(ObjectAllValuesFrom(:r :B) :Z) SubClassOf(:Q :P)", {"Q"}, 2},
        // A ⊑ ¬B and disjointness need two classes of the signature.
        ModuleCase{"disjoint_needs_two", "DisjointClasses(:A :B) SubClassOf(:C ObjectComplementOf(:D))", {"A"}, 0},
        ModuleCase{"disjoint_with_both", "DisjointClasses(:A :B) SubClassOf(:A :B)", {"A"}, kAll},
        // A property axiom comes in with its property.
        ModuleCase{"property_axioms", "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) FunctionalObjectProperty(:r) "
                                      "ObjectPropertyRange(:r :C) FunctionalObjectProperty(:s)",
                   {"A"}, 3},
        // The universal property is never empty: ∃U.B is not ⊥ once B is not.
        ModuleCase{"universal_property", "SubClassOf(:A :B) SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :B) :C)",
                   {"A"}, 2},
        // Assertions are never local.
        ModuleCase{"assertions", "ClassAssertion(:A :a) SubClassOf(:A :B) SubClassOf(:C :D)", {"C"}, kAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalityKinds, ClassesReachingANonElAxiomAreMixed) {
  const auto o = load(
      "SubClassOf(:A :B) SubClassOf(:B ObjectUnionOf(:E :F)) SubClassOf(:C :A) SubClassOf(:E :G) "
      "SubClassOf(:H ObjectSomeValuesFrom(:r :G))");
  const auto kinds = LocalityIndex::build(o).class_module_kinds(o);
  std::vector<trelvanic_core::EntityId> mixed{entity(o, "A"), entity(o, "B"), entity(o, "C")};
  std::sort(mixed.begin(), mixed.end());
  EXPECT_EQ(kinds.mixed, mixed);
  for (const char* c : {"E", "F", "G", "H"})
    EXPECT_NE(std::find(kinds.el_only.begin(), kinds.el_only.end(), entity(o, c)), kinds.el_only.end()) << c;
}

// Per class, the kind read off its own module: mixed when the module holds
// an axiom outside EL.
std::vector<trelvanic_core::EntityId> mixed_by_own_modules(const trelvanic_core::Ontology& o,
                                                           const LocalityIndex& index) {
  std::vector<trelvanic_core::EntityId> out;
  for (uint32_t i = 0; i < o.entity_count(); ++i) {
    const trelvanic_core::EntityId c(i);
    if (o.entity(c)->kind != trelvanic_core::EntityKind::Class) continue;
    const trelvanic_core::EntityId seed[] = {c};
    const auto module = index.module_of(seed);
    if (std::any_of(module.begin(), module.end(), [&](uint32_t n) { return !index.axiom(n).el; })) out.push_back(c);
  }
  return out;
}

struct KindsCase {
  const char* name;
  const char* body;
};

class LocalityKindsTable : public ::testing::TestWithParam<KindsCase> {};

// The marking for all classes at once gives each class the kind of its own
// module: never EL-only with an axiom outside EL in it, and never mixed
// without one.
TEST_P(LocalityKindsTable, AgreeWithEachClasssOwnModule) {
  const auto o = load(GetParam().body);
  const auto index = LocalityIndex::build(o);
  EXPECT_EQ(index.class_module_kinds(o).mixed, mixed_by_own_modules(o, index));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalityKindsTable,
    ::testing::Values(
        // The conjunction's two halves come from two EL-only superclasses of A.
        KindsCase{"conjunction_met_through_two_parts",
                  "SubClassOf(:A :S1) SubClassOf(:A :S2) SubClassOf(:S1 :B) SubClassOf(:S2 :C) "
                  "SubClassOf(ObjectIntersectionOf(:B :C) ObjectUnionOf(:D :F)) SubClassOf(:E :S1)"},
        // A meets B before C, A2 meets C before B.
        KindsCase{"conjunction_met_in_either_order",
                  "SubClassOf(:A :B) SubClassOf(:A :S) SubClassOf(:S :C) SubClassOf(:A2 :C) SubClassOf(:A2 :S2) "
                  "SubClassOf(:S2 :B) SubClassOf(ObjectIntersectionOf(:B :C) ObjectUnionOf(:D :F))"},
        // A definition over a class many definitions use: only D's module meets the union.
        KindsCase{"definition_over_a_shared_class",
                  "EquivalentClasses(:D1 ObjectIntersectionOf(:H ObjectSomeValuesFrom(:r :F1))) "
                  "EquivalentClasses(:D2 ObjectIntersectionOf(:H ObjectSomeValuesFrom(:r :F2))) "
                  "EquivalentClasses(:D3 ObjectIntersectionOf(:H ObjectSomeValuesFrom(:s :F2))) "
                  "SubClassOf(:D2 ObjectUnionOf(:U :V)) SubClassOf(:X :H) SubClassOf(:X ObjectSomeValuesFrom(:r :F2)) "
                  "SubClassOf(:Y :H) SubClassOf(:Y ObjectSomeValuesFrom(:r :F1)) SubClassOf(:F2 :F1)"},
        // K4 and K5 meet S only through K3, K2 and K1, each with a module of
        // its own that holds only EL axioms.
        KindsCase{"conjunction_met_through_a_chain",
                  "SubClassOf(:K1 :S) SubClassOf(:K2 :K1) SubClassOf(:K3 :K2) SubClassOf(:K4 :Q) SubClassOf(:K4 :K3) "
                  "SubClassOf(:K5 :K3) SubClassOf(:K5 :Q) SubClassOf(ObjectIntersectionOf(:Q :S) ObjectUnionOf(:D :F))"},
        // The same where S is in more conditions than Q.
        KindsCase{"conjunction_met_through_a_chain_with_a_shared_class",
                  "SubClassOf(:K1 :S) SubClassOf(:K2 :K1) SubClassOf(:K3 :K2) SubClassOf(:K4 :Q) SubClassOf(:K4 :K3) "
                  "SubClassOf(:K5 :K3) SubClassOf(:K5 :Q) SubClassOf(ObjectIntersectionOf(:Q :S) ObjectUnionOf(:D :F)) "
                  "SubClassOf(ObjectIntersectionOf(:S :G) :H)"},
        // The same with a left side read whole (4 × 4 × 4 ways to meet it).
        KindsCase{"condition_read_whole_met_through_a_chain",
                  "SubClassOf(:K1 :S) SubClassOf(:K2 :K1) SubClassOf(:K3 :K2) SubClassOf(:K4 :Q) SubClassOf(:K4 :K3) "
                  "SubClassOf(:K5 :K3) SubClassOf(:K5 :Q) "
                  "SubClassOf(ObjectIntersectionOf(ObjectUnionOf(:S :A1 :A2 :A3) ObjectUnionOf(:Q :A4 :A5 :A6) "
                  "ObjectUnionOf(:Q :A7 :A8 :A9)) :E)"},
        // Disjointness of many classes: any two of them together.
        KindsCase{"many_disjoint_classes",
                  "DisjointClasses(:C0 :C1 :C2 :C3 :C4 :C5 :C6 :C7 :C8 :C9) SubClassOf(:P :C3) SubClassOf(:P :C7) "
                  "SubClassOf(:Q :C3) SubClassOf(ObjectIntersectionOf(:C3 :C7) ObjectComplementOf(:Z))"},
        // A property axiom outside EL reaches every class whose module takes the property.
        KindsCase{"property_outside_el",
                  "InverseObjectProperties(:r :s) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:C :B) "
                  "SubClassOf(ObjectSomeValuesFrom(:t :C) :A) SubClassOf(:G ObjectSomeValuesFrom(:t :C))"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same on random ontologies: EL axioms over a few classes, some
// defined over shared ones, and a few axioms outside EL. Two in three get a
// told hierarchy first, each class below one of those before it.
TEST(LocalityKinds, AgreeWithEachClasssOwnModuleOnRandomOntologies) {
  const char* el_forms[] = {
      "SubClassOf(:%0 :%1)",
      "SubClassOf(:%0 ObjectSomeValuesFrom(:%r :%1))",
      "SubClassOf(ObjectSomeValuesFrom(:%r :%0) :%1)",
      "SubClassOf(ObjectIntersectionOf(:%0 :%1) :%2)",
      "EquivalentClasses(:%0 ObjectIntersectionOf(:%1 ObjectSomeValuesFrom(:%r :%2)))",
      "EquivalentClasses(:%0 :%1)",
      "DisjointClasses(:%0 :%1 :%2)",
      // Too many pairs to read as clauses: evaluated whole.
      "DisjointClasses(:%0 :%1 :%2 :%3 :%4 :%5 :%6 :%7 :%8)",
      "SubObjectPropertyOf(:%r :%s)",
      "ObjectPropertyRange(:%r :%0)",
  };
  const char* other_forms[] = {
      "SubClassOf(:%0 ObjectAllValuesFrom(:%r :%1))",
      "SubClassOf(:%0 ObjectUnionOf(:%1 :%2))",
      "SubClassOf(:%0 ObjectComplementOf(:%1))",
      "SubClassOf(ObjectIntersectionOf(:%0 ObjectSomeValuesFrom(:%r :%1)) ObjectMaxCardinality(1 :%s :%2))",
      "SubClassOf(ObjectUnionOf(:%0 :%1) :%2)",
      "SubClassOf(ObjectIntersectionOf(:%0 :%1) ObjectUnionOf(:%2 :%3))",
      // 4 × 4 × 4 ways to meet the left side: evaluated whole.
      "SubClassOf(ObjectIntersectionOf(ObjectUnionOf(:%0 :%1 :%2 :%3) ObjectUnionOf(:%4 :%5 :%6 :%7) "
      "ObjectUnionOf(:%8 :%9 :%a :%b)) :%c)",
      "InverseObjectProperties(:%r :%s)",
      "FunctionalObjectProperty(:%r)",
  };
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    const int classes = 8 + static_cast<int>(rng() % 20);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    auto fill = [&](const char* form) {
      std::string out;
      for (const char* p = form; *p; ++p) {
        if (*p != '%') {
          out += *p;
          continue;
        }
        const char k = *++p;
        // A third of the class slots name the two shared classes.
        if (k == 'r' || k == 's') out += "p" + std::to_string(pick(3));
        else out += "C" + std::to_string(pick(3) == 0 ? pick(2) : pick(classes));
      }
      return out;
    };
    std::string body;
    if (seed % 3 != 0) {
      for (int c = 0; c < classes; ++c) body += "Declaration(Class(:C" + std::to_string(c) + ")) ";
      for (int c = 1; c < classes; ++c)
        if (pick(4) != 0) body += "SubClassOf(:C" + std::to_string(c) + " :C" + std::to_string(pick(c)) + ") ";
    }
    const int axioms = classes + pick(classes);
    for (int a = 0; a < axioms; ++a) body += fill(el_forms[pick(std::size(el_forms))]) + " ";
    for (int a = pick(4); a > 0; --a) body += fill(other_forms[pick(std::size(other_forms))]) + " ";
    SCOPED_TRACE(body);
    const auto o = load(body);
    const auto index = LocalityIndex::build(o);
    EXPECT_EQ(index.class_module_kinds(o).mixed, mixed_by_own_modules(o, index));
  }
}

// A part made by `ontology_with` starts with an index taken from the
// whole's: the same modules, under the part's own axiom ids, as an index
// built from the part, and the construct mask a scan of the part finds.
TEST(LocalityPart, TakesTheWholesIndexAsItsOwn) {
  const char* bodies[] = {
      "SubClassOf(:A :B) SubClassOf(:B ObjectUnionOf(:E :F)) SubClassOf(:C :A) SubClassOf(:E :G) "
      "SubClassOf(:H ObjectSomeValuesFrom(:r :G)) ClassAssertion(:H :a) FunctionalObjectProperty(:r)",
      "DisjointClasses(:A :B) SubClassOf(:A ObjectAllValuesFrom(:r :B)) SubClassOf(ObjectAllValuesFrom(:r :B) :Z) "
      "SubObjectPropertyOf(:r :s) ObjectPropertyAssertion(:s :a :b) SubClassOf(:C ObjectMinCardinality(2 :s :A))",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const auto o = load(body);
    const LocalityIndex& whole = Analysis(o).locality();
    std::vector<trelvanic_core::EntityId> classes;
    for (uint32_t i = 0; i < o.entity_count(); ++i)
      if (o.entity(trelvanic_core::EntityId(i))->kind == trelvanic_core::EntityKind::Class)
        classes.push_back(trelvanic_core::EntityId(i));
    // Every other axiom, and every axiom but the first.
    std::vector<std::vector<uint32_t>> keeps(2);
    for (uint32_t n = 0; n < whole.axiom_count(); ++n) {
      if (n % 2 == 0) keeps[0].push_back(n);
      if (n > 0) keeps[1].push_back(n);
    }
    for (const auto& keep : keeps) {
      const auto part = ontology_with(o, whole, keep);
      ASSERT_TRUE(part.has_value());
      ASSERT_NE(part->facts(), nullptr);
      const Analysis analysis(*part);
      EXPECT_EQ(analysis.constructs(), scan_construct_mask(*part));
      const LocalityIndex& taken = analysis.locality();
      const LocalityIndex built = LocalityIndex::build(*part);
      ASSERT_EQ(taken.axiom_count(), built.axiom_count());
      auto ids = [](const LocalityIndex& ix, const std::vector<uint32_t>& ns) {
        std::vector<std::pair<bool, uint32_t>> out;
        for (uint32_t n : ns) out.emplace_back(ix.axiom(n).in_dl_store, ix.axiom(n).id);
        std::sort(out.begin(), out.end());
        return out;
      };
      std::vector<uint32_t> all(built.axiom_count());
      std::iota(all.begin(), all.end(), 0u);
      EXPECT_EQ(ids(taken, all), ids(built, all));
      for (auto c : classes) {
        const trelvanic_core::EntityId seed[] = {c};
        EXPECT_EQ(ids(taken, taken.module_of(seed)), ids(built, built.module_of(seed))) << c.value;
      }
      EXPECT_EQ(taken.class_module_kinds(*part).mixed, built.class_module_kinds(*part).mixed);
    }
  }
}

}  // namespace
}  // namespace trelvanic_profile
