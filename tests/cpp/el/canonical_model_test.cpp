// The saturation read as a model: labels, the strongest links, properties.
#include "el/canonical_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "el/reasoner.h"
#include "ofn_load.h"

namespace trelvanic_el {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::Ontology;

Ontology load(const std::string& body) { return testing::load_ofn(body); }

// Resolves a local name under the test prefix to its entity id; a missing name records a non-fatal
// failure and yields 0, so the test goes on and fails at its later checks.
uint32_t id(const Ontology& o, const std::string& local) {
  auto e = o.lookup_entity("http://ex.org/t#" + local);
  EXPECT_TRUE(e.has_value()) << local;
  return e ? e->value : 0;
}

TEST(CanonicalModel, KeepsOnlyTheStrongestLinksAsEdges) {
  const auto o = load(
      "SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
      "SubClassOf(:A ObjectSomeValuesFrom(:r :C)) SubClassOf(:A ObjectSomeValuesFrom(:s :B)) SubClassOf(:B :C) "
      "SubClassOf(:A ObjectSomeValuesFrom(:r :D))");
  auto report = ElClassifier::classify_el_tbox_with_model(o);
  ASSERT_TRUE(report) << report.error().message;
  const CanonicalModel& m = report->model;
  EXPECT_TRUE(m.exact);
  // element_of_entity maps an entity id to its element in the model; only a is checked against
  // kNone before use.
  const uint32_t a = m.element_of_entity[id(o, "A")];
  const uint32_t b = m.element_of_entity[id(o, "B")];
  const uint32_t d = m.element_of_entity[id(o, "D")];
  ASSERT_NE(a, CanonicalModel::kNone);
  // B ⊑ C puts C among B's labels, while A only links to B and does not carry it as a label.
  EXPECT_TRUE(m.has_label(b, id(o, "C")));
  EXPECT_FALSE(m.has_label(a, id(o, "B")));
  // links keeps all four told existentials of A: r.B, r.C, s.B and r.D.
  EXPECT_EQ(m.links(a).size(), 4u);
  // s.B says all that r.B and r.C say; r.D is its own.
  ASSERT_EQ(m.minimal(a).size(), 2u);
  for (const auto& e : m.minimal(a)) {
    const bool sb = e.role == id(o, "s") && e.target == b;
    const bool rd = e.role == id(o, "r") && e.target == d;
    EXPECT_TRUE(sb || rd);
  }
  // s ⊑ r holds one way only.
  EXPECT_TRUE(m.is_sub_role(id(o, "s"), id(o, "r")));
  EXPECT_FALSE(m.is_sub_role(id(o, "r"), id(o, "s")));
}

TEST(CanonicalModel, SubsAreTheSuperPairsReadDownwards) {
  // Two steps below r, two equivalent properties, and one property apart.
  const auto o = load(
      "SubObjectPropertyOf(:t :s) SubObjectPropertyOf(:s :r) EquivalentObjectProperties(:e :f) "
      "SubObjectPropertyOf(:f :r) SubClassOf(:A ObjectSomeValuesFrom(:t :B)) "
      "SubClassOf(:A ObjectSomeValuesFrom(:e :B)) SubClassOf(:A ObjectSomeValuesFrom(:v :B))");
  auto report = ElClassifier::classify_el_tbox_with_model(o);
  ASSERT_TRUE(report) << report.error().message;
  const CanonicalModel& m = report->model;
  const char* names[] = {"r", "s", "t", "e", "f", "v"};
  for (const char* sup : names) {
    std::vector<uint32_t> want;
    // want rebuilds subs from is_sub_role: each property p whose range between consecutive
    // super_offsets is non-empty and that lies below sup, in ascending id order.
    for (uint32_t p = 0; p + 1 < m.super_offsets.size(); ++p)
      if (m.super_offsets[p + 1] > m.super_offsets[p] && m.is_sub_role(p, id(o, sup))) want.push_back(p);
    const auto subs = m.subs(id(o, sup));
    EXPECT_EQ(std::vector<uint32_t>(subs.begin(), subs.end()), want) << sup;
  }
  const auto below_r = m.subs(id(o, "r"));
  EXPECT_EQ(below_r.size(), 5u);  // r, s, t, e, f
  const auto below_e = m.subs(id(o, "e"));
  // e and f are equivalent, so each is below the other and subs(e) holds both, sorted ascending.
  EXPECT_EQ(std::vector<uint32_t>(below_e.begin(), below_e.end()),
            (std::vector<uint32_t>{std::min(id(o, "e"), id(o, "f")), std::max(id(o, "e"), id(o, "f"))}));
  // A is a class, so it has no sub-properties.
  EXPECT_TRUE(m.subs(id(o, "A")).empty());
}

TEST(CanonicalModel, MarksPropertiesChainsMakeOrRead) {
  const auto o = load(
      "TransitiveObjectProperty(:t) SubObjectPropertyOf(:u :t) SubObjectPropertyOf(ObjectPropertyChain(:p :q) :w) "
      "SubClassOf(:A ObjectSomeValuesFrom(:t :B)) SubClassOf(:A ObjectSomeValuesFrom(:v :B))");
  auto report = ElClassifier::classify_el_tbox_with_model(o);
  ASSERT_TRUE(report) << report.error().message;
  const CanonicalModel& m = report->model;
  // simple is 0 for t, which is transitive, and for w, which a chain makes; u, only below t, stays
  // 1, as does p, which a chain only reads.
  EXPECT_EQ(m.simple[id(o, "t")], 0);
  EXPECT_EQ(m.simple[id(o, "w")], 0);
  EXPECT_EQ(m.simple[id(o, "u")], 1);
  EXPECT_EQ(m.simple[id(o, "p")], 1);
  // chained is 1 for p and q, which the chain reads, and for t, which transitivity composes with
  // itself; it stays 0 for w, the chain's result, and for v, used only in an existential.
  EXPECT_EQ(m.chained[id(o, "p")], 1);
  EXPECT_EQ(m.chained[id(o, "q")], 1);
  EXPECT_EQ(m.chained[id(o, "t")], 1);
  EXPECT_EQ(m.chained[id(o, "w")], 0);
  EXPECT_EQ(m.chained[id(o, "v")], 0);
}

TEST(CanonicalModel, IsNotExactWithIndividuals) {
  const auto o = load("ClassAssertion(:A :a) SubClassOf(:A ObjectSomeValuesFrom(:r :B))");
  auto report = ElClassifier::classify_el_tbox_with_model(o);
  ASSERT_TRUE(report) << report.error().message;
  // One class assertion on an individual is enough to make the model not exact.
  EXPECT_FALSE(report->model.exact);
}

}  // namespace
}  // namespace trelvanic_el
