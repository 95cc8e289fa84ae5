// A taxonomy as a hierarchy to walk: nodes of equivalent classes, classes
// with no parent under owl:Thing, unsatisfiable classes in owl:Nothing's
// node, an inconsistent taxonomy all in owl:Nothing's node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/taxonomy.h"
#include "facade/class_hierarchy.h"
#include "small_ontology.h"

namespace trelvanic_facade {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::load_ofn;
using trelvanic_core::EntityId;
using trelvanic_core::Taxonomy;

constexpr const char* kThing = "http://www.w3.org/2002/07/owl#Thing";
constexpr const char* kNothing = "http://www.w3.org/2002/07/owl#Nothing";

std::string iri(const std::string& name) { return name.starts_with("http") ? name : "http://ex.org/" + name; }

struct Fixture {
  trelvanic_core::Ontology o = load_ofn(
      "Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:B2)) Declaration(Class(:C))"
      " Declaration(Class(:D)) Declaration(Class(:U)) Declaration(Class(:Lone))");
  EntityId id(const std::string& name) { return *o.entity_id(iri(name), trelvanic_core::EntityKind::Class); }
};

// The member IRIs of the nodes, flattened.
std::vector<std::string> names(const ClassHierarchy& h, const std::vector<uint32_t>& nodes) {
  std::vector<std::string> out;
  for (uint32_t n : nodes)
    for (const std::string& m : h.members(n)) out.push_back(m);
  return out;
}
std::vector<std::string> names(const ClassHierarchy& h, std::span<const uint32_t> nodes) {
  return names(h, std::vector<uint32_t>(nodes.begin(), nodes.end()));
}

TEST(ClassHierarchy, NodesLinksAndReach) {
  Fixture f;
  // B ≡ B2 ⊑ A; C ⊑ B; D ⊑ B2 and D ⊑ A (a redundant edge); U unsatisfiable.
  Taxonomy t = Taxonomy::from_parts(
      {{f.id("B"), f.id("A")}, {f.id("C"), f.id("B")}, {f.id("D"), f.id("B2")}, {f.id("U"), f.id("C")}},
      {{f.id("B"), f.id("B2")}}, {f.id("U")});
  const ClassHierarchy h = class_hierarchy(f.o, t);
  const uint32_t b = *h.node_of(iri("B"));
  EXPECT_EQ(h.node_of(iri("B2")), b);
  EXPECT_EQ(names(h, h.parents(b)), std::vector<std::string>{iri("A")});
  EXPECT_EQ(names(h, h.children(b)), (std::vector<std::string>{iri("C"), iri("D")}));
  EXPECT_EQ(names(h, h.ancestors(*h.node_of(iri("C")))),
            (std::vector<std::string>{iri("B"), iri("B2"), iri("A"), kThing}));
  EXPECT_EQ(names(h, h.descendants(*h.node_of(iri("A")))),
            (std::vector<std::string>{iri("B"), iri("B2"), iri("C"), iri("D")}));
  // Named in no edge: under owl:Thing. Unsatisfiable: owl:Nothing's node,
  // out of the links.
  EXPECT_EQ(names(h, h.parents(*h.node_of(iri("Lone")))), std::vector<std::string>{kThing});
  EXPECT_EQ(h.node_of(iri("U")), ClassHierarchy::kNothing);
  EXPECT_EQ(h.node_of(kNothing), ClassHierarchy::kNothing);
  EXPECT_TRUE(h.children(*h.node_of(iri("C"))).empty());
  EXPECT_FALSE(h.node_of(iri("Nowhere")));
  EXPECT_EQ(h.classes().size(), 9u);
}

TEST(ClassHierarchy, AClassEquivalentToThingJoinsItsNode) {
  Fixture f;
  auto thing = f.o.entity_id(kThing, trelvanic_core::EntityKind::Class);
  ASSERT_TRUE(thing);
  Taxonomy t = Taxonomy::from_parts({{f.id("B"), f.id("A")}}, {{*thing, f.id("A")}}, {});
  const ClassHierarchy h = class_hierarchy(f.o, t);
  EXPECT_EQ(h.node_of(iri("A")), ClassHierarchy::kThing);
  EXPECT_EQ(names(h, h.parents(*h.node_of(iri("B")))), (std::vector<std::string>{iri("A"), kThing}));
}

TEST(ClassHierarchy, AnInconsistentTaxonomyHasEveryClassInNothing) {
  Fixture f;
  const ClassHierarchy h = class_hierarchy(f.o, Taxonomy::of_inconsistent({f.id("A"), f.id("B")}));
  for (const char* name : {"A", "B", "Lone", kThing}) EXPECT_EQ(h.node_of(iri(name)), ClassHierarchy::kNothing) << name;
  EXPECT_TRUE(h.children(ClassHierarchy::kThing).empty());
}

}  // namespace
}  // namespace trelvanic_facade
