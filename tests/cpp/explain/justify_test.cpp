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
inline namespace TRELVANIC_TEST_LOCAL {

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

// Graphs of edges over nodes 0..7, question 0 ⊑ 7: `every` finds exactly
// the minimal edge sets with a path from 0 to 7, as a walk over every
// subset finds them.
struct Graph {
  std::vector<std::pair<uint32_t, uint32_t>> edges;

  [[nodiscard]] bool entails(const AxiomSet& set) const {
    std::set<uint32_t> reached{0};
    for (bool grew = true; grew;) {
      grew = false;
      for (uint32_t n : set)
        if (reached.contains(edges[n].first) && reached.insert(edges[n].second).second) grew = true;
    }
    return reached.contains(7);
  }

  // Every minimal entailing subset, by looking at each subset.
  [[nodiscard]] std::set<AxiomSet> all_by_subsets() const {
    std::set<AxiomSet> out;
    const uint32_t n = static_cast<uint32_t>(edges.size());
    for (uint32_t mask = 0; mask < (1u << n); ++mask) {
      AxiomSet set;
      for (uint32_t i = 0; i < n; ++i)
        if (mask & (1u << i)) set.push_back(i);
      if (!entails(set)) continue;
      bool minimal = true;
      for (size_t i = 0; i < set.size() && minimal; ++i) {
        AxiomSet less = set;
        less.erase(less.begin() + static_cast<std::ptrdiff_t>(i));
        minimal = !entails(less);
      }
      if (minimal) out.insert(set);
    }
    return out;
  }
};

// An ontology of as many told axioms as `count`, for the index.
trelvanic_profile::LocalityIndex index_of(size_t count, trelvanic_core::Ontology& o) {
  for (size_t i = 0; i < count; ++i) {
    auto a = *o.entity_id("http://e.org/a" + std::to_string(i), EntityKind::Class);
    auto b = *o.entity_id("http://e.org/b" + std::to_string(i), EntityKind::Class);
    EXPECT_TRUE(o.add_axiom(Axiom::sub_class_of(a, b)));
  }
  return trelvanic_profile::LocalityIndex::build(o);
}

TEST(AxiomSearch, EveryJustificationIsFoundOnceAndNoOther) {
  const std::vector<Graph> graphs{
      {{{0, 7}}},
      {{{0, 1}, {1, 7}, {0, 7}, {3, 4}}},
      // Two diamonds in a row: four paths; a shortcut and a dead end.
      {{{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 7}, {5, 7}, {0, 3}, {6, 7}}},
      // Paths that share edges, and a cycle.
      {{{0, 1}, {1, 2}, {2, 1}, {2, 7}, {1, 7}, {0, 2}, {2, 6}, {6, 7}, {5, 6}}},
  };
  for (size_t g = 0; g < graphs.size(); ++g) {
    const Graph& graph = graphs[g];
    trelvanic_core::Ontology o;
    const auto index = index_of(graph.edges.size(), o);
    AxiomSearch search(index, [&](const AxiomSet& s) -> std::optional<bool> { return graph.entails(s); });
    AxiomSet module;
    for (uint32_t i = 0; i < graph.edges.size(); ++i) module.push_back(i);
    auto first = search.shrink(module);
    ASSERT_TRUE(first) << g;
    std::vector<AxiomSet> found{*first};
    const TreeEnd end = search.every(
        module, *first, [&](const AxiomSet& j) {
          found.push_back(j);
          return true;
        },
        [] { return false; });
    EXPECT_EQ(end, TreeEnd::Exhausted) << g;
    const std::set<AxiomSet> distinct(found.begin(), found.end());
    EXPECT_EQ(distinct.size(), found.size()) << g;
    EXPECT_EQ(distinct, graph.all_by_subsets()) << g;
  }
}

TEST(AxiomSearch, TheCallerEndsTheTreeOrExpandsItsNodes) {
  const Graph graph{{{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 7}, {5, 7}}};
  trelvanic_core::Ontology o;
  const auto index = index_of(graph.edges.size(), o);
  AxiomSearch search(index, [&](const AxiomSet& s) -> std::optional<bool> { return graph.entails(s); });
  const AxiomSet module{0, 1, 2, 3, 4, 5, 6, 7};
  const AxiomSet first = *search.shrink(module);
  size_t calls = 0;
  // on_found answering false ends it at that set.
  EXPECT_EQ(search.every(module, first, [&](const AxiomSet&) { return ++calls < 2; }, [] { return false; }),
            TreeEnd::Enough);
  EXPECT_EQ(calls, 2u);
  // stop() is asked before a node is expanded.
  EXPECT_EQ(search.every(module, first, [](const AxiomSet&) { return true; }, [] { return true; }),
            TreeEnd::Stopped);
  EXPECT_EQ(search.nodes_expanded(), 0u);
  // The caller's expansion replaces the test of the rest: here one that
  // closes every node, so nothing beyond the first set is found.
  size_t expanded = 0;
  const TreeEnd end = search.every(
      module, first, [](const AxiomSet&) { return true; }, [] { return false; },
      [&](const AxiomSet&) {
        ++expanded;
        return Expansion{Expansion::Kind::Closed, {}};
      });
  EXPECT_EQ(end, TreeEnd::Exhausted);
  EXPECT_EQ(expanded, first.size());
  EXPECT_EQ(search.nodes_expanded(), first.size());
  // An expansion that cannot decide stops the tree.
  EXPECT_EQ(search.every(module, first, [](const AxiomSet&) { return true; }, [] { return false; },
                         [](const AxiomSet&) { return Expansion{Expansion::Kind::Stopped, {}}; }),
            TreeEnd::Stopped);
}

}  // namespace
}  // namespace trelvanic_explain
