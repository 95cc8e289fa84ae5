#include "threads/run.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_threads::run_on_threads;

// Every work runs once, each on its own thread, the first on the caller's.
TEST(RunOnThreads, EachWorkRunsOnce) {
  for (size_t count : {size_t{1}, size_t{2}, size_t{9}}) {
    std::vector<std::atomic<int>> runs(count);
    std::atomic<bool> first_on_caller{false};
    const auto caller = std::this_thread::get_id();
    EXPECT_EQ(run_on_threads(count, [&](size_t w) {
                ++runs[w];
                if (w == 0) first_on_caller = std::this_thread::get_id() == caller;
              }),
              count);
    for (size_t w = 0; w < count; ++w) EXPECT_EQ(runs[w], 1) << count << " " << w;
    EXPECT_TRUE(first_on_caller);
  }
}

// A throwing work stops the others through on_failure, and its exception
// reaches the caller after every thread has ended.
TEST(RunOnThreads, FailureStopsTheOthersAndIsRaisedAgain) {
  for (size_t thrower : {size_t{0}, size_t{3}}) {
    std::atomic<bool> stop{false};
    std::atomic<int> ended{0};
    auto work = [&](size_t w) {
      if (w == thrower) throw std::runtime_error("work failed");
      while (!stop) std::this_thread::yield();
      ++ended;
    };
    EXPECT_THROW(run_on_threads(4, work, [&] { stop = true; }), std::runtime_error) << thrower;
    EXPECT_EQ(ended, 3) << thrower;
  }
}

}  // namespace
