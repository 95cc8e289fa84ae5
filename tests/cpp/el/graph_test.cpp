// The completion graph packs (role, concept) pairs into one word while they
// fit and into two once they do not. Links and link lists written under one
// packing must read back the same after the graph grows into another (more
// roles, more concepts, or past 32 bits), and the duplicate test must hold
// across the change.
#include "el/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace trelvanic_el {
inline namespace TRELVANIC_TEST_LOCAL {

using Pair = std::pair<uint32_t, uint32_t>;  // (role, concept)

struct Want {
  std::vector<std::set<Pair>> links;
  std::vector<std::vector<Pair>> preds;
};

std::vector<Pair> sorted(std::vector<Pair> v) {
  std::sort(v.begin(), v.end());
  return v;
}

void expect_same(const CompletionGraph& g, const Want& want, const char* step) {
  for (uint32_t c = 0; c < want.links.size(); ++c) {
    std::set<Pair> links;
    g.for_each_link(c, [&](uint32_t r, uint32_t d) { EXPECT_TRUE(links.insert({r, d}).second) << step; });
    EXPECT_EQ(links, want.links[c]) << step << ", context " << c;
    EXPECT_EQ(g.link_count(c), want.links[c].size()) << step;
    for (const Pair& p : want.links[c]) EXPECT_TRUE(g.has_link(c, p.first, p.second)) << step;
    std::vector<Pair> preds;
    g.for_each_pred(c, [&](const Edge& e) { preds.push_back({e.role, e.node}); });
    EXPECT_EQ(sorted(preds), sorted(want.preds[c])) << step << ", context " << c;
  }
}

// Adds random links among the first `contexts` contexts over `roles` roles,
// each also filed as an incoming link of its filler, as the engine does.
void add_links(CompletionGraph& g, Want& want, uint32_t contexts, uint32_t concepts, uint32_t roles,
               std::mt19937& rng) {
  for (int k = 0; k < 400; ++k) {
    const uint32_t c = rng() % contexts, d = rng() % contexts;
    // Fillers near the top of the concept range and the highest role test
    // the widest words.
    const uint32_t r = k % 7 == 0 ? roles - 1 : rng() % roles;
    const uint32_t far = k % 11 == 0 ? concepts - 1 - rng() % 3 : d;
    const bool fresh = want.links[c].insert({r, far}).second;
    EXPECT_EQ(g.insert_link(c, r, far), fresh);
    if (fresh && far < contexts) {
      g.push_edge(k % 5 == 0 ? g.context(far).more().closure_preds : g.context(far).preds, r, c);
      want.preds[far].push_back({r, c});
    }
  }
}

TEST(ElGraph, LinksReadBackAcrossPackings) {
  struct Step {
    const char* name;
    uint32_t concepts, roles;
  };
  const std::vector<Step> steps = {
      {"one role, no role bits", 300, 1},
      {"a few roles", 300, 5},
      {"more roles: every word repacked", 300, 200},
      {"more concepts, same packing", 5000, 200},
      {"past 32 bits: two words a pair", 5000, 1u << 20},
      {"wide and growing", 9000, (1u << 20) + 3},
  };
  std::mt19937 rng(17);
  CompletionGraph g(0);
  Want want;
  for (const Step& s : steps) {
    g.grow(s.concepts, s.roles);
    ASSERT_EQ(g.concept_count(), s.concepts);
    want.links.resize(s.concepts);
    want.preds.resize(s.concepts);
    expect_same(g, want, s.name);
    add_links(g, want, 300, s.concepts, s.roles, rng);
    expect_same(g, want, s.name);
  }
}

// A list keeps its words, in order, through every growth, also when it
// grows on another thread than the one that made its block, and when it is
// moved.
TEST(ElWordList, KeepsItsWordsThroughGrowth) {
  for (const uint32_t n : {1u, 2u, 3u, 7u, 100u, 5000u}) {
    WordList list;
    std::vector<uint32_t> want;
    for (uint32_t i = 0; i < n / 2; ++i) {
      list.push_back(i * 2654435761u);
      want.push_back(i * 2654435761u);
    }
    std::thread([&] {
      for (uint32_t i = n / 2; i < n; ++i) {
        list.push_back(~i);
        want.push_back(~i);
      }
    }).join();
    WordList moved(std::move(list));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(moved.size(), n);
    EXPECT_TRUE(std::equal(moved.begin(), moved.end(), want.begin(), want.end())) << n << " words";
    EXPECT_GE(moved.memory_bytes(), size_t{n} * sizeof(uint32_t));
  }
}

}  // namespace
}  // namespace trelvanic_el
