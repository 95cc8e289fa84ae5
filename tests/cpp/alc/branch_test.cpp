// The worlds a branch shares with its copies: a write reaches only the
// branch it is made on.
#include <gtest/gtest.h>

#include "alc/branch.h"

namespace trelvanic_alc {
inline namespace TRELVANIC_TEST_LOCAL {

TEST(Worlds, AWriteAfterACopyLeavesTheOtherCopyAsItWas) {
  Branch kept;
  for (uint32_t c : {7u, 8u}) {
    World w;
    w.label.push_back(LabelEntry{c, 0});
    kept.worlds.push_back(std::move(w));
  }
  Branch tried = kept;
  tried.worlds.mut(0).label.push_back(LabelEntry{9, 1});
  tried.worlds.mut(0).edges.push_back(Edge{1, 2, 0});
  tried.worlds.mut(1).alive = false;
  World extra;
  tried.worlds.push_back(std::move(extra));

  ASSERT_EQ(kept.worlds.size(), 2u);
  EXPECT_EQ(kept.worlds[0].label.size(), 1u);
  EXPECT_TRUE(kept.worlds[0].edges.empty());
  EXPECT_TRUE(kept.worlds[1].alive);
  EXPECT_EQ(tried.worlds.size(), 3u);
  EXPECT_EQ(tried.worlds[0].label.size(), 2u);
  EXPECT_FALSE(tried.worlds[1].alive);

  // Writing the kept copy now does not reach the tried one either.
  kept.worlds.mut(1).label.clear();
  EXPECT_EQ(tried.worlds[1].label.size(), 1u);
  size_t alive = 0;
  for (const World& w : kept.worlds) alive += w.alive ? 1 : 0;
  EXPECT_EQ(alive, 2u);
}

// A search keeps a copy of the branch per open choice: across chunk
// boundaries of the worlds and of the pending lists, what one copy writes,
// crosses out or closes up stays out of the other.
TEST(Worlds, CopiesOfALargeBranchStayApart) {
  Branch kept;
  constexpr uint32_t kWorlds = 300, kPending = 1000;
  for (uint32_t i = 0; i < kWorlds; ++i) {
    World w;
    w.label.push_back(LabelEntry{i, 0});
    kept.worlds.push_back(std::move(w));
  }
  for (uint32_t i = 0; i < kPending; ++i) kept.disjunctions.push_back(Pending{i % kWorlds, i, 0});
  Branch tried = kept;
  tried.worlds.mut(130).label.clear();
  tried.worlds.mut(299).alive = false;
  for (uint32_t i = 0; i < kPending; ++i)
    if (i % 3 != 1) tried.disjunctions.cross_out(i);
  tried.disjunctions.push_back(Pending{0, 5000, 0});
  EXPECT_EQ(tried.disjunctions.gone, 667u);
  // Two thirds are crossed out: closing up keeps the rest in their order.
  tried.disjunctions.close_up();
  ASSERT_EQ(tried.disjunctions.size(), 334u);
  EXPECT_EQ(tried.disjunctions.gone, 0u);
  EXPECT_EQ(tried.disjunctions[0].ce, 1u);
  EXPECT_EQ(tried.disjunctions[1].ce, 4u);
  EXPECT_EQ(tried.disjunctions[332].ce, 997u);
  EXPECT_EQ(tried.disjunctions[333].ce, 5000u);

  ASSERT_EQ(kept.worlds.size(), kWorlds);
  EXPECT_EQ(kept.worlds[130].label.size(), 1u);
  EXPECT_TRUE(kept.worlds[299].alive);
  EXPECT_TRUE(tried.worlds[130].label.empty());
  ASSERT_EQ(kept.disjunctions.size(), kPending);
  EXPECT_EQ(kept.disjunctions.gone, 0u);
  for (uint32_t i = 0; i < kPending; ++i) EXPECT_EQ(kept.disjunctions[i].ce, i);
}

}  // namespace
}  // namespace trelvanic_alc
