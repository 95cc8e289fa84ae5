#include "el/context_queues.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "threads/run.h"

namespace trelvanic_el {
inline namespace TRELVANIC_TEST_LOCAL {

// A token with `hops` left moves on to another context when taken, so one
// seed with h hops is taken h + 1 times, at h + 1 contexts that are mostly
// owned by other workers. Every take is counted at the context that takes
// it; the run must end only after the last one, and no context may be held
// by two workers at once.
struct Token {
  uint32_t hops;
};

struct Hops {
  size_t threads;
  uint32_t contexts;
  uint32_t seeds;
  uint32_t hops;
};

void PrintTo(const Hops& h, std::ostream* os) {
  *os << h.threads << " threads, " << h.contexts << " contexts, " << h.seeds << " seeds of " << h.hops << " hops";
}

class ContextQueuesRun : public ::testing::TestWithParam<Hops> {};

TEST_P(ContextQueuesRun, EndsOnlyWhenEveryTokenIsTaken) {
  const Hops h = GetParam();
  ContextQueues<Token> q(h.contexts, h.threads);
  std::unique_ptr<std::atomic<uint32_t>[]> holders(new std::atomic<uint32_t>[h.contexts]);
  for (uint32_t c = 0; c < h.contexts; ++c) holders[c] = 0;
  std::vector<uint64_t> taken(h.contexts, 0);  // written by the owner only
  std::atomic<uint32_t> overlaps{0};

  for (uint32_t s = 0; s < h.seeds; ++s) q.send(q.worker(0), (s * 7919u) % h.contexts, Token{h.hops});
  q.publish(q.worker(0));
  trelvanic_threads::run_on_threads(
      h.threads,
      [&](size_t i) {
        auto& w = q.worker(i);
        uint32_t c = 0;
        while (q.acquire(w, c)) {
          for (bool held = true; held;) {
            if (holders[c].fetch_add(1) != 0) overlaps.fetch_add(1);
            q.drain(w, c, [&](const Token& t) {
              ++taken[c];
              if (t.hops == 0) return;
              // Scattered over the contexts, now and then back to c itself.
              const uint32_t next = t.hops % 5 == 0 ? c : (c * 2654435761u + t.hops) % h.contexts;
              q.send(w, next, Token{t.hops - 1});
            });
            // Once released, c may be taken at once by another worker.
            holders[c].fetch_sub(1);
            held = !q.release(w, c);
          }
        }
      },
      [&] { q.stop(); });

  uint64_t total = 0;
  for (uint64_t t : taken) total += t;
  EXPECT_EQ(total, uint64_t{h.seeds} * (h.hops + 1));
  EXPECT_EQ(overlaps.load(), 0u);
  EXPECT_FALSE(q.stopped());
}

INSTANTIATE_TEST_SUITE_P(Table, ContextQueuesRun,
                         ::testing::Values(Hops{1, 64, 16, 200},        // one worker
                                           Hops{2, 3, 2, 5000},         // a few contexts, long chains
                                           Hops{8, 1, 1, 2000},         // one context, many workers idle
                                           Hops{8, 4096, 2000, 60},     // wide and short
                                           Hops{8, 97, 3, 20000},       // few tokens: workers go idle often
                                           Hops{8, 50000, 1, 50000}));  // one token across many contexts

}  // namespace
}  // namespace trelvanic_el
