#include "threads/cores.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_threads::usable_cores;

TEST(Cores, WithinTheMachine) {
  const size_t n = usable_cores();
  EXPECT_GE(n, 1u);
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(n, std::thread::hardware_concurrency());
  }
}

#ifdef __linux__
// A thread pinned to some processors counts those, not the machine's.
TEST(Cores, FollowsTheAffinityMask) {
  std::thread([] {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) allowed.push_back(c);
    ASSERT_FALSE(allowed.empty());
    for (size_t keep : {size_t{1}, size_t{2}}) {
      if (keep > allowed.size()) continue;
      cpu_set_t some;
      CPU_ZERO(&some);
      for (size_t i = 0; i < keep; ++i) CPU_SET(allowed[i], &some);
      ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
      EXPECT_EQ(usable_cores(), keep);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(usable_cores(), allowed.size());
  }).join();
}
#endif

}  // namespace
