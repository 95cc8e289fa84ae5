/*
 * Tests the triple graph. Triples go in with add, build_indexes drops exact duplicates and returns
 * how many it dropped, and by_subject and by_predicate then give positions into triples(). count,
 * object, objects and contains answer over the triples that remain. The large case checks both
 * indexes against positions recomputed from triples(), with and without duplicates.
 */
#include "rdf/graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdf/vocab.h"

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

// a is the subject of three triples and p the predicate of three. object gives nothing when a pair
// has two objects, and objects lists them in insertion order.
TEST(GraphTest, IndexesBySubjectAndPredicate) {
  Graph g;
  TermTable& t = g.terms();
  const TermId a = t.iri("http://e.org/a");
  const TermId b = t.iri("http://e.org/b");
  const TermId p = t.iri("http://e.org/p");
  g.add(a, p, b);
  g.add(b, p, a);
  g.add(a, vocab::kRdfType, vocab::kOwlClass);
  g.add(a, p, t.literal("x"));
  g.build_indexes();
  EXPECT_EQ(g.by_subject(a).size(), 3u);
  EXPECT_EQ(g.by_predicate(p).size(), 3u);
  EXPECT_EQ(g.count(a, p), 2u);
  EXPECT_FALSE(g.object(a, p));  // two objects: ambiguous
  EXPECT_EQ(g.object(b, p), a);
  EXPECT_EQ(g.objects(a, p), (std::vector<TermId>{b, t.literal("x")}));
  // This IRI is interned after build_indexes, yet its lookup still yields an empty range.
  EXPECT_TRUE(g.by_subject(t.iri("http://e.org/unused")).empty());
}

// small gets 3 adds with 1 duplicate, and large gets 80 adds with 40 duplicates. That is 41
// dropped and 83 − 41 = 42 kept. Kept triples stay in first-seen order.
TEST(GraphTest, IndexingDropsDuplicatesInSmallAndLargeSubjectBuckets) {
  Graph g;
  TermTable& t = g.terms();
  const TermId small = t.iri("http://e.org/small");
  const TermId large = t.iri("http://e.org/large");
  const TermId p = t.iri("http://e.org/p");
  g.add(small, p, small);
  g.add(small, p, large);
  g.add(small, p, small);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) g.add(large, p, t.literal(std::to_string(i)));
  }
  EXPECT_EQ(g.build_indexes(), 41u);
  EXPECT_EQ(g.size(), 42u);
  EXPECT_EQ(g.by_subject(large).size(), 40u);
  EXPECT_EQ(g.objects(small, p), (std::vector<TermId>{small, large}));
  EXPECT_TRUE(g.contains(large, p, t.literal("39")));
  // Literal "40" was never added; asking for it only interns a new term.
  EXPECT_FALSE(g.contains(large, p, t.literal("40")));
}

// Graphs large enough to build their indexes on two threads, with and
// without duplicates (which void the first predicate index), give every
// subject and predicate the positions of its triples in order, over the
// triples left.
TEST(GraphTest, LargeGraphsIndexEveryTripleOnce) {
  for (const bool with_duplicates : {false, true}) {
    SCOPED_TRACE(with_duplicates ? "with duplicates" : "without duplicates");
    Graph g;
    TermTable& t = g.terms();
    std::vector<TermId> subjects, predicates;
    for (int i = 0; i < 3000; ++i) subjects.push_back(t.iri("http://e.org/s" + std::to_string(i)));
    for (int i = 0; i < 7; ++i) predicates.push_back(t.iri("http://e.org/p" + std::to_string(i)));
    std::size_t added = 0;
    for (std::size_t i = 0; i < 20000; ++i) {
      // Subjects are spread with the stride 7919 modulo 3000, and predicates cycle through 7. With
      // duplicates, every 1000th i adds an exact copy: 20 copies over 20000 triples, all of them
      // dropped.
      const TermId s = subjects[(i * 7919) % subjects.size()];
      const TermId p = predicates[i % predicates.size()];
      g.add(s, p, t.literal(std::to_string(i)));
      ++added;
      if (with_duplicates && i % 1000 == 999) {
        g.add(s, p, t.literal(std::to_string(i)));
        ++added;
      }
    }
    const std::size_t dropped = g.build_indexes();
    EXPECT_EQ(dropped, with_duplicates ? 20u : 0u);
    ASSERT_EQ(g.size(), added - dropped);
    // Both vectors are indexed by term value and hold positions in ascending order, the order the
    // indexes must match.
    std::vector<std::vector<std::uint32_t>> by_subject(t.size()), by_predicate(t.size());
    for (std::uint32_t pos = 0; pos < g.size(); ++pos) {
      by_subject[g.triples()[pos].subject.value].push_back(pos);
      by_predicate[g.triples()[pos].predicate.value].push_back(pos);
    }
    // Every term from id 1 on is checked, literals and terms never used as subject or predicate
    // included; those must give empty ranges.
    for (std::uint32_t id = 1; id < t.size(); ++id) {
      const auto subject = g.by_subject(TermId{id});
      const auto predicate = g.by_predicate(TermId{id});
      ASSERT_EQ(std::vector<std::uint32_t>(subject.begin(), subject.end()), by_subject[id]) << id;
      ASSERT_EQ(std::vector<std::uint32_t>(predicate.begin(), predicate.end()), by_predicate[id]) << id;
    }
  }
}

}  // namespace
}  // namespace trelvanic_rdf
