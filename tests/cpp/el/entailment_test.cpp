// The EL engine's answers to entailment questions, each decided by the
// consistency of its probe (core/entailment_probe.h): asserted types,
// domains, sub-properties and existentials count; an entity that is no
// class reads as a class no axiom mentions; an ontology without a model
// entails everything; a probe the ontology's limits leave no room for
// fails with the limit's core error.
#include "el/entailment.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "ofn_load.h"

namespace trelvanic_el {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::ClassAssertionQuery;
using trelvanic_core::EntailmentQuery;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_core::PropertyAssertionQuery;
using trelvanic_core::SubsumptionQuery;

constexpr const char* kFacts = R"(
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C)) Declaration(Class(:E))
Declaration(Class(:Dom)) Declaration(Class(:Ran))
Declaration(ObjectProperty(:p)) Declaration(ObjectProperty(:r))
Declaration(NamedIndividual(:x)) Declaration(NamedIndividual(:c)) Declaration(NamedIndividual(:d))
SubClassOf(:A :B) SubClassOf(:B :C)
SubClassOf(:E ObjectSomeValuesFrom(:p :Ran))
ObjectPropertyDomain(:p :Dom)
SubObjectPropertyOf(:r :p)
ClassAssertion(:A :x) ClassAssertion(:E :x)
ObjectPropertyAssertion(:r :c :d)
)";

EntityId id(const Ontology& o, const char* name) {
  auto found = o.lookup_entity(std::string("http://ex.org/t#") + name);
  EXPECT_TRUE(found) << name;
  return found.value_or(EntityId(0));
}

struct Case {
  const char* names[3];
  bool expected;
};

// A question of one, two or three names: a subsumption, a class assertion
// (individual first) or a property assertion.
EntailmentQuery query(const Ontology& o, const Case& c, bool assertion) {
  if (c.names[2]) return PropertyAssertionQuery{id(o, c.names[0]), id(o, c.names[1]), id(o, c.names[2])};
  if (assertion) return ClassAssertionQuery{id(o, c.names[0]), id(o, c.names[1])};
  return SubsumptionQuery{id(o, c.names[0]), id(o, c.names[1])};
}

TEST(ElEntails, ProbesCountTypesDomainsSubPropertiesAndExistentials) {
  const Ontology o = testing::load_ofn(kFacts);
  const Case subsumptions[] = {
      {{"A", "C"}, true},    {{"C", "A"}, false},
      {{"E", "Dom"}, true},  // E ⊑ ∃p.Ran with p's domain
      {{"x", "A"}, false},   // an individual reads as a class no axiom mentions
      {{"Dom", "E"}, false},
  };
  const Case assertions[] = {
      {{"x", "C"}, true}, {{"x", "Dom"}, true}, {{"c", "Dom"}, true}, {{"d", "Dom"}, false}, {{"d", "A"}, false},
  };
  const Case properties[] = {
      {{"c", "p", "d"}, true}, {{"c", "r", "d"}, true}, {{"d", "p", "c"}, false}, {{"x", "p", "d"}, false},
  };
  for (const auto& [cases, assertion] : {std::pair{std::span<const Case>(subsumptions), false},
                                        std::pair{std::span<const Case>(assertions), true},
                                        std::pair{std::span<const Case>(properties), true}}) {
    for (const Case& c : cases) {
      auto yes = entails(o, query(o, c, assertion), 1);
      ASSERT_TRUE(yes) << c.names[0] << " " << yes.error().message;
      EXPECT_EQ(*yes, c.expected) << c.names[0] << " " << c.names[1] << " " << (c.names[2] ? c.names[2] : "");
    }
  }
  // The probes are clones: the ontology is as it was.
  EXPECT_FALSE(o.lookup_entity("urn:trelvanic:entailment-probe:0"));
}

TEST(ElEntails, WithoutAModelEverythingHolds) {
  const Ontology o = testing::load_ofn(R"(
DisjointClasses(:D :E) ClassAssertion(:D :x) ClassAssertion(:E :x)
Declaration(Class(:A)) Declaration(NamedIndividual(:i)) Declaration(ObjectProperty(:p))
)");
  for (EntailmentQuery q : {EntailmentQuery{SubsumptionQuery{id(o, "i"), id(o, "A")}},
                            EntailmentQuery{ClassAssertionQuery{id(o, "i"), id(o, "A")}},
                            EntailmentQuery{PropertyAssertionQuery{id(o, "i"), id(o, "p"), id(o, "x")}}}) {
    auto yes = entails(o, q, 1);
    ASSERT_TRUE(yes) << yes.error().message;
    EXPECT_TRUE(*yes);
  }
}

TEST(ElEntails, AProbeOverTheLimitsIsTheCoreError) {
  Ontology o = testing::load_ofn("SubClassOf(:A :B)");
  trelvanic_core::OntologyLimits limits;
  limits.max_entities = o.entity_count();
  o.set_limits(limits);
  auto yes = entails(o, SubsumptionQuery{id(o, "A"), id(o, "B")}, 1);
  ASSERT_FALSE(yes);
  EXPECT_EQ(yes.error().kind, ErrorKind::Core);
  ASSERT_TRUE(yes.error().core);
  EXPECT_EQ(yes.error().message, yes.error().core->message());
}

TEST(ElEntails, TheGateRefusesWhatTheEngineDoesNotDecide) {
  const Ontology o = testing::load_ofn("SubClassOf(:A ObjectAllValuesFrom(:p :B))");
  auto yes = entails(o, SubsumptionQuery{id(o, "A"), id(o, "B")}, 1);
  ASSERT_FALSE(yes);
  EXPECT_EQ(yes.error().kind, ErrorKind::NotEl);
}

}  // namespace
}  // namespace trelvanic_el
