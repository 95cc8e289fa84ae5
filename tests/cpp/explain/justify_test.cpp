// The justification search over a test of its own: SubClassOf edges, where
// a set of axioms entails A ⊑ D exactly when it holds a path of edges from A
// to D. Its justifications are known: {A ⊑ C, C ⊑ D} and {A ⊑ B, B ⊑ C,
// C ⊑ D}; X ⊑ Y is in neither.
#include "explain/justify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "core/axiom.h"
#include "core/ontology.h"

namespace trelvanic_explain {
namespace {

using trelvanic_core::Axiom;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;

struct Edges {
  trelvanic_core::Ontology ontology;
  EntityId a, b, c, d, x, y;
  std::vector<std::pair<EntityId, EntityId>> edges;  // by locality number

  Edges() {
    auto cls = [&](const char* name) { return *ontology.entity_id(std::string("http://e.org/") + name, EntityKind::Class); };
    a = cls("A"), b = cls("B"), c = cls("C"), d = cls("D"), x = cls("X"), y = cls("Y");
    // Locality numbers follow the told axioms' ids: 0 A⊑B, 1 B⊑C, 2 C⊑D, 3 X⊑Y, 4 A⊑C.
    edges = {{a, b}, {b, c}, {c, d}, {x, y}, {a, c}};
    for (const auto& [sub, sup] : edges) EXPECT_TRUE(ontology.add_axiom(Axiom::sub_class_of(sub, sup)));
  }

  // Whether `set` holds a path from A to D.
  [[nodiscard]] bool entails(const AxiomSet& set) const {
    std::set<uint32_t> reached{a.value};
    for (bool grew = true; grew;) {
      grew = false;
      for (uint32_t n : set)
        if (reached.contains(edges[n].first.value) && reached.insert(edges[n].second.value).second) grew = true;
    }
    return reached.contains(d.value);
  }
};

const AxiomSet kAll{0, 1, 2, 3, 4};
const std::set<AxiomSet> kJustifications{{2, 4}, {0, 1, 2}};

TEST(AxiomSearch, ShrinksToAMinimalSetAndFindsEveryOther) {
  Edges e;
  const auto index = trelvanic_profile::LocalityIndex::build(e.ontology);
  ASSERT_EQ(index.axiom_count(), 5u);
  size_t tests = 0;
  AxiomSearch search(index, [&](const AxiomSet& s) -> std::optional<bool> {
    ++tests;
    return e.entails(s);
  });
  auto one = search.shrink(kAll);
  ASSERT_TRUE(one);
  EXPECT_TRUE(kJustifications.contains(*one));
  for (size_t max_sets : {1u, 2u, 10u}) {
    auto all = search.several(kAll, *one, max_sets);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), std::min<size_t>(max_sets, 2));
    EXPECT_EQ(all->front(), *one);
    for (const AxiomSet& j : *all) EXPECT_TRUE(kJustifications.contains(j)) << j.size();
    if (all->size() == 2) {
      EXPECT_NE((*all)[0], (*all)[1]);
    }
  }
  EXPECT_GT(tests, 0u);
}

TEST(AxiomSearch, ShrinksTheFirstRingAroundTheQuestionThatEntails) {
  Edges e;
  const auto index = trelvanic_profile::LocalityIndex::build(e.ontology);
  std::vector<AxiomSet> asked;
  AxiomSearch search(index, [&](const AxiomSet& s) -> std::optional<bool> {
    asked.push_back(s);
    return e.entails(s);
  });
  // The axioms that mention A or D (A⊑B, C⊑D, A⊑C) already entail; the
  // one justification among them comes out, and the whole module is never
  // asked.
  const std::vector<EntityId> question{e.a, e.d};
  auto found = search.shrink_from_around(kAll, question);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (AxiomSet{2, 4}));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), (AxiomSet{0, 2, 4}));
  EXPECT_TRUE(std::none_of(asked.begin(), asked.end(), [](const AxiomSet& s) { return s == kAll; }));
}

TEST(AxiomSearch, NothingToShrinkWhenTheQuestionHoldsOfNoAxiom) {
  Edges e;
  const auto index = trelvanic_profile::LocalityIndex::build(e.ontology);
  AxiomSearch search(index, [](const AxiomSet&) -> std::optional<bool> { return true; });
  auto none = search.shrink(kAll);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(AxiomSearch, AnUndecidedTestStopsTheSearchAtOnce) {
  Edges e;
  const auto index = trelvanic_profile::LocalityIndex::build(e.ontology);
  for (size_t decided : {0u, 1u, 3u}) {
    size_t tests = 0;
    AxiomSearch search(index, [&](const AxiomSet& s) -> std::optional<bool> {
      if (tests++ >= decided) return std::nullopt;
      return e.entails(s);
    });
    EXPECT_FALSE(search.shrink(kAll)) << decided;
    EXPECT_EQ(tests, decided + 1) << decided;
  }
  size_t tests = 0;
  AxiomSearch search(index, [&](const AxiomSet& s) -> std::optional<bool> {
    if (tests++ >= 1) return std::nullopt;
    return e.entails(s);
  });
  EXPECT_FALSE(search.several(kAll, {2, 4}, 2));
  EXPECT_EQ(tests, 2u);
}

}  // namespace
}  // namespace trelvanic_explain
