// derive_from: the axioms one derivation rests on entail its subsumption on
// their own, also where the steps leave one implicit (a range a narrowed
// filler carries, a sub-property a chain matched through, a reflexive
// property) or credit a shared part of two axioms to the first; and its
// steps end with the step that concludes the subsumption.
#include "el/derivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "el/reasoner.h"
#include "ofn_load.h"
#include "profile/analysis.h"
#include "profile/compact_part.h"

namespace trelvanic_el {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

Ontology load(const std::string& body) { return testing::load_ofn(body); }

EntityId entity(const Ontology& o, const std::string& local) { return *o.lookup_entity("http://ex.org/t#" + local); }

// The derivation's axioms as a part of their own.
Ontology part_of(const Ontology& o, const Derivation& d) {
  const auto& index = trelvanic_profile::Analysis(o).locality();
  std::vector<uint32_t> keep;
  for (uint32_t n = 0; n < index.axiom_count(); ++n) {
    const auto& a = index.axiom(n);
    const bool told = !a.in_dl_store && std::binary_search(d.told.begin(), d.told.end(), trelvanic_core::AxiomId(a.id));
    const bool dl = a.in_dl_store && std::binary_search(d.dl.begin(), d.dl.end(), a.id);
    if (told || dl) keep.push_back(n);
  }
  auto part = trelvanic_profile::compact_ontology_with(o, index, keep);
  EXPECT_TRUE(part.has_value());
  return part ? std::move(*part) : Ontology();
}

struct Case {
  const char* body;
  size_t at_most;  // axioms the derivation rests on
};

TEST(Derivation, ItsAxiomsAloneEntailTheSubsumption) {
  const Case cases[] = {
      {"SubClassOf(:A :B) SubClassOf(:B :D) SubClassOf(:X :Y)", 2},
      {"ObjectPropertyRange(:r :R1) ObjectPropertyRange(:r :R2) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
       "SubClassOf(ObjectSomeValuesFrom(:r :R1) :D)", 4},
      {"SubObjectPropertyOf(:p :r) SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) "
       "SubClassOf(:A ObjectSomeValuesFrom(:p :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :C)) "
       "SubClassOf(ObjectSomeValuesFrom(:t :C) :D)", 5},
      {"SubClassOf(:X ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) "
       "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) "
       "SubClassOf(ObjectSomeValuesFrom(:r :B) :D)", 3},
      {"ReflexiveObjectProperty(:r) SubClassOf(ObjectSomeValuesFrom(:r :A) :D)", 2},
      {"SubClassOf(:A :B) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) DisjointClasses(:B :E) "
       "SubClassOf(ObjectSomeValuesFrom(:r :C) :E) Declaration(Class(:D))", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Ontology o = load(c.body);
    auto d = derive_from(o, entity(o, "A"), entity(o, "D"));
    ASSERT_TRUE(d.has_value()) << d.error().message;
    ASSERT_TRUE(d->derived);
    EXPECT_LE(d->told.size() + d->dl.size(), c.at_most);
    ASSERT_FALSE(d->steps.empty());
    const auto last = d->steps.step(d->steps.size() - 1).conclusion;
    EXPECT_EQ(last.kind, trelvanic_core::TraceKind::Sub);
    EXPECT_EQ(last.ids[0], entity(o, "A").value);
    const Ontology part = part_of(o, *d);
    auto taxonomy = ElClassifier::classify(part);
    ASSERT_TRUE(taxonomy.has_value()) << taxonomy.error().message;
    const auto a = part.lookup_entity("http://ex.org/t#A"), sup = part.lookup_entity("http://ex.org/t#D");
    ASSERT_TRUE(a.has_value());
    // D may be missing from a part that makes A unsatisfiable (so may
    // owl:Nothing, which the part names nowhere): then A is among the
    // unsatisfiable classes.
    if (sup) {
      EXPECT_TRUE(taxonomy->is_subsumed(*a, *sup));
    } else {
      EXPECT_TRUE(std::ranges::find(taxonomy->unsatisfiable(), *a) != taxonomy->unsatisfiable().end());
    }
  }
}

TEST(Derivation, ASubsumptionThatDoesNotHoldIsNotDerived) {
  const Ontology o = load("SubClassOf(:A :B) SubClassOf(:D :A)");
  auto d = derive_from(o, entity(o, "A"), entity(o, "D"));
  ASSERT_TRUE(d.has_value());
  EXPECT_FALSE(d->derived);
  EXPECT_TRUE(d->told.empty() && d->dl.empty());
}

// Without individuals and ∃U.A ⊑ B the saturation from the subclass is
// complete, and not reaching the superclass proves it is none; with them
// (an inconsistent ABox, a nominal) it proves nothing.
TEST(Derivation, NotReachingProvesNothingHoldsOnlyWithoutElements) {
  const struct {
    const char* body;
    bool not_entailed;
  } cases[] = {
      {"SubClassOf(:A :B) SubClassOf(:D :A)", true},
      {"SubClassOf(:A :B) SubClassOf(:D :A) ClassAssertion(:B :i) ClassAssertion(:X :i) DisjointClasses(:B :X)", false},
      {"SubClassOf(:A :B) SubClassOf(:D ObjectOneOf(:i))", false},
  };
  for (const auto& c : cases) {
    const Ontology o = load(c.body);
    auto d = derive_from(o, entity(o, "A"), entity(o, "D"));
    ASSERT_TRUE(d.has_value()) << c.body;
    EXPECT_FALSE(d->derived) << c.body;
    EXPECT_EQ(d->not_entailed, c.not_entailed) << c.body;
  }
}

}  // namespace
}  // namespace trelvanic_el
