// Exact taxonomies: direct edges only, clusters, unsatisfiable classes, and
// edges to every member of a parent cluster.
#include <gtest/gtest.h>

#include <random>

#include "classify_helper.h"

namespace trelvanic_el::testing {
inline namespace TRELVANIC_TEST_LOCAL {

using Edges = std::vector<std::pair<std::string, std::string>>;

struct Expected {
  const char* ontology;
  Edges edges;  // "Thing" for owl:Thing
  std::vector<std::vector<std::string>> clusters;
  std::vector<std::string> unsatisfiable;
  std::vector<std::string> thing_equivalents;
};

TEST(ElTaxonomyExtract, ExactTaxonomies) {
  const Expected cases[] = {
      {"(sub A B) (sub B C)", {{"A", "B"}, {"B", "C"}, {"C", "Thing"}}, {}, {}, {}},
      {"(eq A B) (sub X A)", {{"A", "Thing"}, {"B", "Thing"}, {"X", "A"}, {"X", "B"}}, {{"A", "B"}}, {}, {}},
      {"(sub A B) (sub B A) (sub C A) (sub C D) (sub D B)",
       {{"A", "Thing"}, {"B", "Thing"}, {"C", "D"}, {"D", "A"}, {"D", "B"}},
       {{"A", "B"}},
       {},
       {}},
      {"(sub A Nothing) (sub B A) (sub C D)", {{"C", "D"}, {"D", "Thing"}}, {}, {"A", "B"}, {}},
      {"(sub Thing T) (sub A B) (sub B T)", {{"A", "B"}, {"B", "Thing"}}, {}, {}, {"T"}},
      // A diamond: D is below B and C, both below A; no shortcut edge D → A.
      {"(sub B A) (sub C A) (sub D B) (sub D C)",
       {{"A", "Thing"}, {"B", "A"}, {"C", "A"}, {"D", "B"}, {"D", "C"}},
       {},
       {},
       {}},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.ontology);
    TextOntology onto(e.ontology);
    auto r = classify(onto.input);
    ASSERT_TRUE(r);
    std::map<uint32_t, std::string> name;
    for (const auto& [n, i] : onto.classes) name[i] = n;
    name[ClassTaxonomy::kThing] = "Thing";
    Edges got;
    for (auto [a, b] : r->taxonomy.edges) got.push_back({name[a], name[b]});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, e.edges);
    std::vector<std::vector<std::string>> clusters;
    for (const auto& c : r->taxonomy.clusters) {
      std::vector<std::string> names;
      for (uint32_t i : c) names.push_back(name[i]);
      std::sort(names.begin(), names.end());
      clusters.push_back(names);
    }
    EXPECT_EQ(clusters, e.clusters);
    std::vector<std::string> unsat, top;
    for (uint32_t i : r->taxonomy.unsatisfiable) unsat.push_back(name[i]);
    for (uint32_t i : r->taxonomy.thing_equivalents) top.push_back(name[i]);
    std::sort(unsat.begin(), unsat.end());
    EXPECT_EQ(unsat, e.unsatisfiable);
    EXPECT_EQ(top, e.thing_equivalents);
  }
}

// On random hierarchies the edges are exactly the direct superclasses
// found by brute force from the saturated graph: every strictly larger
// class with no strictly larger class between.
// A random hierarchy of n classes: several parents, shortcuts, equivalence
// cycles, and with `existentials` classes defined by an existential.
ElInput random_hierarchy(uint32_t n, uint32_t seed, bool existentials) {
  std::mt19937 rng(seed);
  ElInput in;
  for (uint32_t i = 1; i < n; ++i) {
    const uint32_t first = rng() % i;
    in.sub_class_of(in.named(i), in.named(first));
    for (uint32_t k = rng() % 3; k > 0; --k) in.sub_class_of(in.named(i), in.named(rng() % i));
    if (rng() % 13 == 0) in.sub_class_of(in.named(first), in.named(i));  // a cycle: a cluster
    if (existentials && rng() % 7 == 0) {
      ExprId pair[2] = {in.named(i), in.some(0, in.named(rng() % i))};
      in.equivalent_classes(pair);
      in.sub_class_of(in.named(rng() % i), in.some(0, in.named(rng() % i)));
    }
  }
  return in;
}

TEST(ElTaxonomyExtract, EdgesAreExactlyTheDirectSuperclasses) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    ElInput in = random_hierarchy(40 + seed * 10, seed, true);
    auto r = classify(in);
    ASSERT_TRUE(r);
    const ClassTaxonomy& t = r->taxonomy;
    auto usable = [&](uint32_t i) {
      return !std::binary_search(t.unsatisfiable.begin(), t.unsatisfiable.end(), i) &&
             !std::binary_search(t.thing_equivalents.begin(), t.thing_equivalents.end(), i);
    };
    auto strictly = [&](uint32_t i, uint32_t j) { return r->subsumed(i, j) && !r->subsumed(j, i); };
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i = 0; i < in.class_count(); ++i) {
      if (!usable(i)) continue;
      const size_t before = want.size();
      for (uint32_t j = 0; j < in.class_count(); ++j) {
        if (j == i || !usable(j) || !strictly(i, j)) continue;
        bool direct = true;
        for (uint32_t k = 0; k < in.class_count() && direct; ++k) {
          direct = !(usable(k) && strictly(i, k) && strictly(k, j));
        }
        if (direct) want.push_back({i, j});
      }
      if (want.size() == before) want.push_back({i, ClassTaxonomy::kThing});
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(t.edges, want);
  }
}

// Many threads read the classes in blocks and join what they found: the
// taxonomy is the one a single thread extracts.
TEST(ElTaxonomyExtract, ThreadsExtractWhatOneThreadDoes) {
  ElInput in = random_hierarchy(9000, 99, false);
  auto r = classify(in);
  ASSERT_TRUE(r);
  const ClassTaxonomy one = extract_taxonomy(r->nf, r->graph, 1);
  ASSERT_FALSE(one.clusters.empty());
  for (size_t threads : {2u, 7u}) {
    const ClassTaxonomy many = extract_taxonomy(r->nf, r->graph, threads);
    EXPECT_EQ(many.edges, one.edges) << threads;
    EXPECT_EQ(many.clusters, one.clusters) << threads;
    EXPECT_EQ(many.unsatisfiable, one.unsatisfiable) << threads;
    EXPECT_EQ(many.thing_equivalents, one.thing_equivalents) << threads;
  }
}

// A long equivalence cycle forms one cluster without deep recursion.
TEST(ElTaxonomyExtract, LongEquivalenceCycle) {
  ElInput in;
  constexpr uint32_t n = 1500;
  for (uint32_t i = 0; i < n; ++i) in.sub_class_of(in.named(i), in.named((i + 1) % n));
  auto r = classify(in);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->taxonomy.clusters.size(), 1u);
  EXPECT_EQ(r->taxonomy.clusters[0].size(), n);
}

}  // namespace
}  // namespace trelvanic_el::testing
