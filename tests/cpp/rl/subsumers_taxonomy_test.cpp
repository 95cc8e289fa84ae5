// The taxonomy the RL route reads from the named superclasses of every
// class (rl/subsumers.h): classes above each other form one cluster, the
// other superclasses become direct edges, and a superclass that is not a
// named class of the taxonomy is left out.
#include <gtest/gtest.h>

#include <vector>

#include "rl/subsumers.h"

inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::EntityId;
using trelvanic_core::SubsumptionEdge;

TEST(RlSubsumersTaxonomy, ClustersDirectEdgesAndOnlyNamedClasses) {
  const EntityId a(1), b(2), c(3), d(4), x(9);
  trelvanic_rl::RlSubsumers s;
  s.supers[a] = {a, b, c, x};  // x: a fresh class of the rules, not named
  s.supers[b] = {a, b, c};     // A ≡ B
  s.supers[c] = {c};
  s.supers[d] = {a, b, c, d};
  const std::vector<EntityId> named = {a, b, c, d};
  const trelvanic_core::Taxonomy t = s.taxonomy(named);
  EXPECT_EQ(std::vector<std::vector<EntityId>>(t.clusters().begin(), t.clusters().end()),
            (std::vector<std::vector<EntityId>>{{a, b}}));
  // D ⊑ C follows from D ⊑ A ⊑ C and is not direct.
  EXPECT_EQ(std::vector<SubsumptionEdge>(t.edges().begin(), t.edges().end()),
            (std::vector<SubsumptionEdge>{{a, c}, {b, c}, {d, a}, {d, b}}));
  EXPECT_TRUE(t.is_subsumed(d, c));
  EXPECT_FALSE(t.is_subsumed(a, x));
  EXPECT_TRUE(t.unsatisfiable().empty());
  // A class without superclasses read stays out of every list.
  const trelvanic_core::Taxonomy only_c = s.taxonomy(std::vector<EntityId>{c});
  EXPECT_TRUE(only_c.edges().empty());
  EXPECT_TRUE(only_c.clusters().empty());
}

}  // namespace
