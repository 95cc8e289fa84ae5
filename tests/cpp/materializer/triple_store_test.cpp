// The triple store's duplicate check and (predicate, subject) / (predicate,
// object) lists, across many growths of their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "materializer/triple_store.h"

namespace trelvanic_materializer {
inline namespace TRELVANIC_TEST_LOCAL {

// Triples over a few predicates, with subjects shared by many triples and
// objects by few, so that both list kinds hold long and short lists and
// every table grows many times while its lists are in use.
std::vector<Triple> sample(std::uint32_t n) {
  std::vector<Triple> out;
  for (std::uint32_t k = 0; k < n; ++k)
    out.push_back(Triple{TermId{100 + k % 37}, TermId{10 + k % 3}, TermId{1000 + k}});
  return out;
}

std::vector<std::uint32_t> sorted(std::vector<std::uint32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(TripleStoreTest, LookupsHoldAcrossGrowth) {
  constexpr std::uint32_t kCount = 20000;
  const std::vector<Triple> triples = sample(kCount);
  TripleStore store;
  for (std::uint32_t k = 0; k < kCount; ++k) {
    auto [index, fresh] = store.insert(triples[k], 0);
    ASSERT_TRUE(fresh) << k;
    ASSERT_EQ(index, k);
  }
  // Every triple is found again, at its own index; a second insert is a
  // duplicate; absent triples are absent.
  for (std::uint32_t k = 0; k < kCount; ++k) {
    ASSERT_EQ(store.find(triples[k]), k);
    auto [index, fresh] = store.insert(triples[k], 0);
    ASSERT_FALSE(fresh);
    ASSERT_EQ(index, k);
  }
  EXPECT_EQ(store.size(), kCount);
  EXPECT_EQ(store.find(Triple{TermId{100}, TermId{10}, TermId{999}}), kNoTriple);
  EXPECT_FALSE(store.contains(Triple{TermId{101}, TermId{10}, TermId{1000}}));

  // The lists name exactly the triples with their key.
  for (std::uint32_t s = 100; s < 137; ++s)
    for (std::uint32_t p = 10; p < 13; ++p) {
      std::vector<std::uint32_t> want, got;
      for (const Triple& t : triples)
        if (t.subject.value == s && t.predicate.value == p) want.push_back(t.object.value);
      store.for_objects(TermId{p}, TermId{s}, [&](TermId o) { got.push_back(o.value); });
      ASSERT_EQ(sorted(got), sorted(want)) << s << " " << p;
    }
  for (std::uint32_t k = 0; k < kCount; k += 97) {
    std::vector<std::uint32_t> got;
    store.for_subjects(triples[k].predicate, triples[k].object, [&](TermId s) { got.push_back(s.value); });
    EXPECT_EQ(got, std::vector<std::uint32_t>{triples[k].subject.value}) << k;
  }
  EXPECT_EQ(store.first_object(TermId{11}, TermId{500}), TermId{});
}

}  // namespace
}  // namespace trelvanic_materializer
