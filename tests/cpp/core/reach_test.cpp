// The walk over a hierarchy's edges: nearest first, each node once, the
// start itself only through a cycle, and the edge that reached each node.
#include "core/reach.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

using Edges = absl::flat_hash_map<uint32_t, std::vector<uint32_t>>;

struct ReachCase {
  const char* name;
  Edges edges;
  uint32_t start;
  std::vector<uint32_t> start_unseen;  // the queue when only a cycle marks the start reached
  std::vector<uint32_t> start_seen;    // the queue when the start counts as reached already
};

std::vector<uint32_t> walk(const Edges& edges, uint32_t start, bool start_seen) {
  absl::flat_hash_set<uint32_t> seen;
  if (start_seen) seen.insert(start);
  std::vector<uint32_t> queue;
  walk_breadth_first(
      start, queue, [&](uint32_t y) { return seen.insert(y).second; },
      [&](uint32_t x, auto&& step) {
        if (auto it = edges.find(x); it != edges.end())
          for (uint32_t y : it->second) step(y);
      });
  return queue;
}

class Reach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(Reach, NearestFirstEachOnce) {
  const ReachCase& c = GetParam();
  EXPECT_EQ(walk(c.edges, c.start, false), c.start_unseen);
  EXPECT_EQ(walk(c.edges, c.start, true), c.start_seen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reach,
    ::testing::Values(
        ReachCase{"no_edges", {}, 1, {1}, {1}},
        ReachCase{"unknown_start", {{2, {3}}}, 1, {1}, {1}},
        // 1 → 2 → 4 and 1 → 3 → 4: the two nearer ones before the far one,
        // the far one once.
        ReachCase{"diamond", {{1, {2, 3}}, {2, {4}}, {3, {4}}}, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // A cycle back to the start takes it again unless it counts as reached.
        ReachCase{"cycle", {{1, {2}}, {2, {3}}, {3, {1}}}, 1, {1, 2, 3, 1}, {1, 2, 3}},
        ReachCase{"self_loop", {{1, {1, 2}}}, 1, {1, 1, 2}, {1, 2}},
        // Breadth first: 5 (one step) before 3 (two steps).
        ReachCase{"breadth_first", {{1, {2, 5}}, {2, {3}}}, 1, {1, 2, 5, 3}, {1, 2, 5, 3}}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

TEST(Reach, WalkNotesTheFirstEdgeIntoEachNode) {
  // Edges as (from, to) pairs indexed by position; two edges lead into 3.
  const std::vector<std::pair<uint32_t, uint32_t>> edge{{0, 1}, {0, 2}, {1, 3}, {2, 3}};
  std::vector<std::vector<uint32_t>> out(4);
  for (uint32_t e = 0; e < edge.size(); ++e) out[edge[e].first].push_back(e);
  std::vector<uint8_t> seen(4, 0);
  seen[0] = 1;
  std::vector<uint32_t> queue;
  std::vector<uint32_t> first_edge(4, UINT32_MAX);
  walk_breadth_first(
      uint32_t{0}, queue,
      [&](uint32_t y) {
        if (seen[y]) return false;
        seen[y] = 1;
        return true;
      },
      [&](uint32_t x, auto&& step) {
        for (uint32_t e : out[x])
          if (step(edge[e].second)) first_edge[edge[e].second] = e;
      });
  EXPECT_EQ(queue, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(first_edge, (std::vector<uint32_t>{UINT32_MAX, 0, 1, 2}));
}

}  // namespace
}  // namespace trelvanic_core
