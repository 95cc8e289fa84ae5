#include "core/graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

using Ids = std::vector<EntityId>;

Ids ids(std::span<const EntityId> s) { return Ids(s.begin(), s.end()); }

// The same shape at three id spreads: small ids, ids far apart (looked up
// among the ids met) and ids at the top of the 32-bit range.
class SubsumptionGraphSpread : public testing::TestWithParam<uint32_t> {
 protected:
  EntityId E(uint32_t v) const { return EntityId(v * GetParam() + (GetParam() > 1 ? 7 : 0)); }
};

TEST_P(SubsumptionGraphSpread, RowsKeepEdgeOrderWithoutRepeats) {
  // Unsorted, with a repeat: 3 ⊑ 1, 3 ⊑ 0, 3 ⊑ 1, 2 ⊑ 0.
  auto g = SubsumptionGraph::from_edges(std::vector<SubsumptionEdge>{
      {E(3), E(1)}, {E(3), E(0)}, {E(3), E(1)}, {E(2), E(0)}});
  EXPECT_EQ(ids(g.direct_supers(E(3))), (Ids{E(1), E(0)}));
  EXPECT_EQ(ids(g.direct_subs(E(0))), (Ids{E(3), E(2)}));
  EXPECT_EQ(ids(g.direct_subs(E(1))), (Ids{E(3)}));
  EXPECT_TRUE(g.direct_supers(E(0)).empty());
  EXPECT_TRUE(g.direct_supers(E(9)).empty());  // never met
  EXPECT_TRUE(g.has_edge(E(3), E(0)));
  EXPECT_FALSE(g.has_edge(E(0), E(3)));
  EXPECT_FALSE(g.empty());
}

TEST_P(SubsumptionGraphSpread, ReachableThroughEdgesAndClusters) {
  // 0 ≡ 1, 1 ⊑ 2, 2 ⊑ 3; 4 ⊑ 5 apart; 6 ≡ 7 ≡ 8 with no edge.
  auto g = SubsumptionGraph::from_edges(
      std::vector<SubsumptionEdge>{{E(1), E(2)}, {E(2), E(3)}, {E(4), E(5)}},
      std::vector<std::vector<EntityId>>{{E(0), E(1)}, {E(6), E(7), E(8)}});
  struct Case {
    uint32_t a, b;
    bool expected;
  };
  const Case cases[] = {
      {0, 3, true}, {1, 0, true},  {3, 0, false}, {0, 4, false}, {4, 5, true}, {5, 4, false},
      {8, 6, true}, {6, 1, false}, {9, 9, true},  {9, 3, false}, {2, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.reachable(E(c.a), E(c.b)), c.expected) << c.a << " -> " << c.b;
  }
  // Peers are no direct supers.
  EXPECT_EQ(ids(g.direct_supers(E(0))), Ids{});
}

INSTANTIATE_TEST_SUITE_P(Spreads, SubsumptionGraphSpread, testing::Values(1u, 1000003u, 400000000u),
                         [](const testing::TestParamInfo<uint32_t>& info) { return std::to_string(info.param); });

TEST(SubsumptionGraph, EmptyGraphAnswersEveryQuestion) {
  auto g = SubsumptionGraph::from_edges({});
  EXPECT_TRUE(g.empty());
  EXPECT_TRUE(g.reachable(EntityId(3), EntityId(3)));
  EXPECT_FALSE(g.reachable(EntityId(3), EntityId(4)));
  EXPECT_TRUE(g.direct_subs(EntityId(0)).empty());
  EXPECT_FALSE(g.has_edge(EntityId(0), EntityId(1)));
}

}  // namespace
}  // namespace trelvanic_core
