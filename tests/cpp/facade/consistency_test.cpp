// Consistency through the facade: the EL verdict, unsatisfiable classes
// without instances, the lenient-load flag on every route, incomplete
// answers, and routes whose engine is not in the build.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/parse_meta.h"
#include "facade/consistency.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Axiom;
using trelvanic_core::ConsistencyResult;
using trelvanic_core::Profile;
using testing::SmallOntology;

// A ⊑ B, A ⊑ C, B and C disjoint: A is unsatisfiable.
SmallOntology unsatisfiable_class() {
  SmallOntology s;
  auto a = s.cls("A"), b = s.cls("B"), c = s.cls("C");
  s.add(Axiom::sub_class_of(a, b)).add(Axiom::sub_class_of(a, c)).add(Axiom::disjoint_classes({b, c}));
  return s;
}

// DifferentIndividuals over many individuals on every route that takes it:
// two members made one (told, by a functional property, or through an
// individual outside the set) leave no model; members kept apart, or one
// made the same as an individual outside the set, do.
TEST(FacadeConsistency, ManyIndividualsToldApartOnEveryRoute) {
  constexpr int kMembers = 500;
  using trelvanic_core::AxiomKind;
  using trelvanic_core::EntityId;
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> same;       // SameIndividual pairs
    std::vector<std::pair<const char*, const char*>> functional;  // f(a, x) for x
    bool consistent;
  } cases[] = {
      {"apart", {}, {}, true},
      {"told the same", {{"i0", "i1"}}, {}, false},
      {"the same through one outside", {{"i3", "z"}, {"z", "i499"}}, {}, false},
      {"one made the same as one outside", {{"i3", "z"}}, {}, true},
      {"merged by a functional property", {}, {{"a", "i7"}, {"a", "i499"}}, false},
      {"merged with one outside", {}, {{"a", "i7"}, {"a", "z"}}, true},
  };
  for (const auto& c : cases) {
    for (const Profile profile : {Profile::Auto, Profile::Rl, Profile::Dl}) {
      SmallOntology s;
      std::vector<EntityId> members;
      for (int i = 0; i < kMembers; ++i) members.push_back(s.ind("i" + std::to_string(i)));
      s.add(Axiom::different_individuals(members));
      for (auto [x, y] : c.same) s.add(Axiom::same_individual({s.ind(x), s.ind(y)}));
      if (!c.functional.empty()) {
        const EntityId f = s.prop("f");
        s.add(Axiom::property_characteristic(AxiomKind::FunctionalObjectProperty, f));
        for (auto [x, y] : c.functional) s.add(Axiom::object_property_assertion(s.ind(x), f, s.ind(y)));
      }
      auto r = s.reasoner(profile);
      auto out = check_consistency(r);
      ASSERT_TRUE(out) << c.what << ": " << out.error().message();
      EXPECT_EQ(*out, (ConsistencyResult{c.consistent, true})) << c.what << " on " << trelvanic_core::profile_name(profile);
    }
  }
}

// DisjointClasses over many classes on every route that takes it: an
// individual of two members (told, by a subclass, or two individuals made
// one) leaves no model, as does one of a member listed twice; individuals
// of one member each do.
TEST(FacadeConsistency, ManyClassesToldDisjointOnEveryRoute) {
  constexpr int kMembers = 500;
  using trelvanic_core::EntityId;
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> types;  // (individual, class)
    std::vector<std::pair<const char*, const char*>> subs;   // (class, superclass)
    std::vector<std::pair<const char*, const char*>> same;   // SameIndividual pairs
    bool consistent;
  } cases[] = {
      {"one member each", {{"a", "C0"}, {"b", "C1"}, {"c", "C499"}}, {}, {}, true},
      {"the first and the last", {{"a", "C0"}, {"a", "C499"}}, {}, {}, false},
      {"two neighbours", {{"a", "C250"}, {"a", "C251"}}, {}, {}, false},
      {"by a subclass", {{"a", "X"}}, {{"X", "C7"}, {"X", "C300"}}, {}, false},
      {"under one member", {{"a", "X"}}, {{"X", "C7"}, {"X", "Y"}}, {}, true},
      {"two made one", {{"a", "C7"}, {"b", "C8"}}, {}, {{"a", "b"}}, false},
      {"a member listed twice", {{"a", "C3"}}, {}, {}, false},
  };
  for (const auto& c : cases) {
    for (const Profile profile : {Profile::Auto, Profile::Rl, Profile::Dl}) {
      SmallOntology s;
      std::vector<EntityId> members;
      for (int i = 0; i < kMembers; ++i) members.push_back(s.cls("C" + std::to_string(i)));
      members.push_back(s.cls("C3"));
      s.add(Axiom::disjoint_classes(members));
      for (auto [x, k] : c.types) s.add(Axiom::class_assertion(s.ind(x), s.cls(k)));
      for (auto [k, l] : c.subs) s.add(Axiom::sub_class_of(s.cls(k), s.cls(l)));
      for (auto [x, y] : c.same) s.add(Axiom::same_individual({s.ind(x), s.ind(y)}));
      auto r = s.reasoner(profile);
      auto out = check_consistency(r);
      ASSERT_TRUE(out) << c.what << ": " << out.error().message();
      EXPECT_EQ(*out, (ConsistencyResult{c.consistent, true})) << c.what << " on " << trelvanic_core::profile_name(profile);
    }
  }
}

TEST(FacadeConsistency, ElVerdicts) {
  SmallOntology plain;
  plain.add(Axiom::sub_class_of(plain.cls("A"), plain.cls("B")));
  plain.add(Axiom::class_assertion(plain.ind("a"), plain.cls("A")));

  // An unsatisfiable class with no instance leaves the ontology consistent.
  SmallOntology unsat = unsatisfiable_class();

  SmallOntology instance = unsatisfiable_class();
  instance.add(Axiom::class_assertion(instance.ind("a"), instance.cls("A")));

  // The instance is forced into A through a property range.
  SmallOntology via_range = unsatisfiable_class();
  auto p = via_range.prop("p");
  via_range.add(Axiom::object_property_range(p, via_range.cls("A")));
  via_range.add(Axiom::object_property_assertion(via_range.ind("x"), p, via_range.ind("y")));

  const std::pair<SmallOntology*, ConsistencyResult> cases[] = {
      {&plain, {true, true}},
      {&unsat, {true, true}},
      {&instance, {false, true}},
      {&via_range, {false, true}},
  };
  for (auto& [s, expected] : cases) {
    {
      auto r = s->reasoner(Profile::El);
      const auto before = r.ontology().revision();
      auto out = check_consistency(r);
      ASSERT_TRUE(out) << out.error().message();
      EXPECT_EQ(*out, expected);
      EXPECT_EQ(r.ontology().revision(), before);
      auto flat = is_consistent(r);
      ASSERT_TRUE(flat);
      EXPECT_EQ(*flat, expected.consistent);
    }
  }
}

TEST(FacadeConsistency, DegenerateDifferentIndividualsIsInconsistentOnEveryRoute) {
  SmallOntology s;
  s.add(Axiom::sub_class_of(s.cls("A"), s.cls("B")));
  const trelvanic_core::EntityId a = s.ind("a");
  s.o.dl_mut().push_axiom(trelvanic_core::DlAxiom::entity_list(trelvanic_core::DlAxiomKind::DifferentIndividuals, {a, a}));
  for (Profile profile : {Profile::Auto, Profile::El, Profile::Rl, Profile::Rdfs, Profile::Dl,
                          Profile::DlPreview, Profile::Swrl}) {
    auto r = s.reasoner(profile);
    auto out = check_consistency(r);
    ASSERT_TRUE(out) << trelvanic_core::profile_name(profile);
    EXPECT_EQ(*out, (ConsistencyResult{false, true})) << trelvanic_core::profile_name(profile);
  }
}

TEST(FacadeConsistency, ElEngineRefusalIsIncompleteAndIsConsistentRaisesIt) {
  // A functional property is outside what the EL engine decides.
  SmallOntology s;
  auto p = s.prop("p");
  s.add(Axiom::object_property_assertion(s.ind("a"), p, s.ind("b")));
  s.add(Axiom::property_characteristic(trelvanic_core::AxiomKind::FunctionalObjectProperty, p));
  auto r = s.reasoner(Profile::El);
  auto out = check_consistency(r);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, (ConsistencyResult{false, false}));
  auto flat = is_consistent(r);
  ASSERT_FALSE(flat);
  EXPECT_EQ(flat.error().variant(), ErrorVariant::Core);
  ASSERT_TRUE(flat.error().core_error());
  EXPECT_EQ(flat.error().core_error()->kind(), trelvanic_core::ErrorKind::ConsistencyIncomplete);
  EXPECT_EQ(flat.error().message(), "consistency check incomplete");
}

TEST(FacadeConsistency, RlGivesItsVerdictAndRdfsProvesOnlyInconsistency) {
  SmallOntology unsat = unsatisfiable_class();
  SmallOntology instance = unsatisfiable_class();
  instance.add(Axiom::class_assertion(instance.ind("a"), instance.cls("A")));
  // An existential superclass has no OWL 2 RL form: nothing is proven.
  SmallOntology outside = unsatisfiable_class();
  outside.add(Axiom::sub_class_of_existential(outside.cls("B"), outside.prop("p"), outside.cls("C")));
  const std::tuple<SmallOntology*, Profile, ConsistencyResult> cases[] = {
      {&unsat, Profile::Rl, {true, true}},
      {&instance, Profile::Rl, {false, true}},
      {&outside, Profile::Rl, {false, false}},
      {&unsat, Profile::Rdfs, {false, false}},
  };
  for (auto& [s, profile, expected] : cases) {
    auto r = s->reasoner(profile);
    const auto before = r.ontology().revision();
    auto out = check_consistency(r);
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(*out, expected) << trelvanic_core::profile_name(profile);
    EXPECT_EQ(r.ontology().revision(), before);
  }
}

TEST(FacadeConsistency, DlAndSwrlRoutesDecide) {
  SmallOntology s = unsatisfiable_class();
  auto dl = s.reasoner(Profile::Dl);
  auto decided = check_consistency(dl);
  ASSERT_TRUE(decided) << decided.error().message();
  EXPECT_EQ(*decided, (ConsistencyResult{true, true}));  // an empty class has a model
  auto swrl = s.reasoner(Profile::Swrl);
  auto out = check_consistency(swrl);
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(*out, (ConsistencyResult{true, true}));
}

}  // namespace
}  // namespace trelvanic_facade
