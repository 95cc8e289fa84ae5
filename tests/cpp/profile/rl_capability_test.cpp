#include "profile/rl_capability.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"

namespace trelvanic_profile::testing {
inline namespace TRELVANIC_TEST_LOCAL {

constexpr const char* kOwl = "http://www.w3.org/2002/07/owl#";

// An ontology that names owl:Thing and both special object properties, so
// that every test of the capability applies.
struct SpecialFixture : Fixture {
  EntityId thing, top, bottom;
  SpecialFixture()
      : thing(*o.entity_id(std::string(kOwl) + "Thing", EntityKind::Class)),
        top(*o.entity_id(std::string(kOwl) + "topObjectProperty", EntityKind::ObjectProperty)),
        bottom(*o.entity_id(std::string(kOwl) + "bottomObjectProperty", EntityKind::ObjectProperty)) {}
};

// An axiom made in a fresh fixture, and whether the rules decide it.
template <class Made>
struct Case {
  const char* what;
  std::function<Made(SpecialFixture&)> axiom;
  bool decided;
};

// Which told axioms the rules decide: not an existential on the right, a
// reflexive property, owl:Thing on the left, or what does not hold anyway
// of the universal or the empty property.
TEST(RlCapability, ToldAxiomsTheRulesDecide) {
  const std::vector<Case<Axiom>> cases = {
      {"A ⊑ B", [](SpecialFixture& f) { return Axiom::sub_class_of(f.cls("A"), f.cls("B")); }, true},
      {"⊤ ⊑ B", [](SpecialFixture& f) { return Axiom::sub_class_of(f.thing, f.cls("B")); }, false},
      {"A ≡ ⊤", [](SpecialFixture& f) { return Axiom::equivalent_classes({f.cls("A"), f.thing}); }, false},
      {"A ⊑ ∃r.B",
       [](SpecialFixture& f) { return Axiom::sub_class_of_existential(f.cls("A"), f.prop("r"), f.cls("B")); }, false},
      {"r reflexive",
       [](SpecialFixture& f) { return Axiom::property_characteristic(AxiomKind::ReflexiveObjectProperty, f.prop("r")); },
       false},
      {"r functional",
       [](SpecialFixture& f) { return Axiom::property_characteristic(AxiomKind::FunctionalObjectProperty, f.prop("r")); },
       true},
      {"U transitive",
       [](SpecialFixture& f) { return Axiom::property_characteristic(AxiomKind::TransitiveObjectProperty, f.top); },
       false},
      {"domain of U is A", [](SpecialFixture& f) { return Axiom::object_property_domain(f.top, f.cls("A")); }, false},
      {"domain of U is ⊤", [](SpecialFixture& f) { return Axiom::object_property_domain(f.top, f.thing); }, true},
      {"range of the empty one", [](SpecialFixture& f) { return Axiom::object_property_range(f.bottom, f.cls("A")); },
       true},
      {"r ⊑ U", [](SpecialFixture& f) { return Axiom::sub_object_property_of(f.prop("r"), f.top); }, true},
      {"U ⊑ r", [](SpecialFixture& f) { return Axiom::sub_object_property_of(f.top, f.prop("r")); }, false},
      {"U inverse of r", [](SpecialFixture& f) { return Axiom::inverse_object_properties(f.top, f.prop("r")); }, false},
      {"r ≡ U", [](SpecialFixture& f) { return Axiom::equivalent_object_properties({f.prop("r"), f.top}); }, false},
      {"U(a, b)",
       [](SpecialFixture& f) { return Axiom::object_property_assertion(f.ind("a"), f.top, f.ind("b")); }, true},
      {"empty(a, b)",
       [](SpecialFixture& f) { return Axiom::object_property_assertion(f.ind("a"), f.bottom, f.ind("b")); }, false},
      {"¬U(a, b)",
       [](SpecialFixture& f) { return Axiom::negative_object_property_assertion(f.ind("a"), f.top, f.ind("b")); },
       false},
      {"a ∈ A", [](SpecialFixture& f) { return Axiom::class_assertion(f.ind("a"), f.cls("A")); }, true},
      {"a = b", [](SpecialFixture& f) { return Axiom::same_individual({f.ind("a"), f.ind("b")}); }, true},
  };
  for (const auto& c : cases) {
    SpecialFixture f;
    const Axiom axiom = c.axiom(f);
    const RlCapability rl(f.o);
    EXPECT_EQ(rl.told_axiom_decided(axiom.view()), c.decided) << c.what;
  }
}

// Which expression axioms the rules decide: those with an RDF form whose
// expressions stand where OWL 2 RL allows, and that say of the special
// properties only what holds of them; datatype definitions and rules have
// no form the rules read.
TEST(RlCapability, ExpressionAxiomsTheRulesDecide) {
  const std::vector<Case<DlAxiom>> cases = {
      {"A ⊑ ∀r.B",
       [](SpecialFixture& f) {
         return DlAxiom::sub_class_of(f.atom("A"), f.ce(ClassExpr::all(RoleExpr::atomic(f.prop("r")), f.atom("B"))));
       },
       true},
      {"∀r.B ⊑ A",
       [](SpecialFixture& f) {
         return DlAxiom::sub_class_of(f.ce(ClassExpr::all(RoleExpr::atomic(f.prop("r")), f.atom("B"))), f.atom("A"));
       },
       false},
      {"range of U is A", [](SpecialFixture& f) { return DlAxiom::object_property_range(f.top, f.atom("A")); }, false},
      {"U⁻ transitive",
       [](SpecialFixture& f) {
         return DlAxiom::role_characteristic(DlAxiomKind::TransitiveObjectProperty, RoleExpr::inverse(f.top));
       },
       false},
      {"r and s disjoint",
       [](SpecialFixture& f) {
         return DlAxiom::entity_list(DlAxiomKind::DisjointObjectProperties, {f.prop("r"), f.prop("s")});
       },
       true},
      {"r and U disjoint",
       [](SpecialFixture& f) {
         return DlAxiom::entity_list(DlAxiomKind::DisjointObjectProperties, {f.prop("r"), f.top});
       },
       false},
      {"a datatype definition",
       [](SpecialFixture& f) {
         const EntityId dt = f.entity("D", EntityKind::Datatype);
         return DlAxiom::datatype_definition(dt, f.o.dl_mut().intern_de(trelvanic_core::DataExpr::top()));
       },
       false},
      {"a rule", [](SpecialFixture&) { return DlAxiom::swrl_rule(); }, false},
  };
  for (const auto& c : cases) {
    SpecialFixture f;
    f.dl(c.axiom(f));
    RlCapability rl(f.o);
    EXPECT_EQ(rl.dl_axiom_decided(f.o.dl().axiom_count() - 1), c.decided) << c.what;
  }
}

}  // namespace
}  // namespace trelvanic_profile::testing
