// The progress slot: reports reach the sink installed on the thread, a
// phase starts its count afresh, guards nest, and tickers on several
// threads add up to every step while writing the sink only now and then.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "core/progress.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

TEST(Progress, ReportsWithoutASinkAreDropped) {
  ASSERT_EQ(current_progress(), nullptr);
  progress_begin("nowhere", 3);
  progress_set(2);
  ProgressTicker ticker;
  for (int i = 0; i < 5000; ++i) ticker.tick();
  EXPECT_EQ(current_progress(), nullptr);
}

TEST(Progress, APhaseStartsItsCountAfresh) {
  auto sink = std::make_shared<ProgressState>();
  ScopedProgress installed(sink);
  EXPECT_EQ(sink->snapshot().phase, nullptr);
  progress_begin("first", 10);
  progress_set(4);
  ProgressSnapshot a = sink->snapshot();
  EXPECT_EQ(std::string_view(a.phase), "first");
  EXPECT_EQ(a.done, 4u);
  EXPECT_EQ(a.total, 10u);
  progress_begin("second");
  ProgressSnapshot b = sink->snapshot();
  EXPECT_EQ(std::string_view(b.phase), "second");
  EXPECT_EQ(b.done, 0u);
  EXPECT_EQ(b.total, 0u);
  EXPECT_GT(b.serial, a.serial);
  progress_set(7, 9);
  EXPECT_EQ(sink->snapshot().total, 9u);
}

TEST(Progress, GuardsNestAndPutBackTheOuterSink) {
  auto outer = std::make_shared<ProgressState>();
  auto inner = std::make_shared<ProgressState>();
  {
    ScopedProgress a(outer);
    {
      ScopedProgress b(inner);
      progress_begin("inner");
    }
    EXPECT_EQ(current_progress(), outer);
    progress_begin("outer");
  }
  EXPECT_EQ(current_progress(), nullptr);
  EXPECT_EQ(std::string_view(outer->snapshot().phase), "outer");
  EXPECT_EQ(std::string_view(inner->snapshot().phase), "inner");
}

TEST(Progress, TickersOnSeveralThreadsAddUpEveryStep) {
  auto sink = std::make_shared<ProgressState>();
  ScopedProgress installed(sink);
  progress_begin("counting");
  constexpr int kThreads = 4;
  constexpr int kSteps = 100000;
  {
    // Made here, as an engine makes its workers: each counts into this
    // thread's sink.
    std::vector<std::unique_ptr<ProgressTicker>> tickers;
    for (int i = 0; i < kThreads; ++i) tickers.push_back(std::make_unique<ProgressTicker>());
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        for (int k = 0; k < kSteps; ++k) tickers[i]->tick();
      });
    }
    for (std::thread& t : threads) t.join();
  }
  EXPECT_EQ(sink->snapshot().done, uint64_t{kThreads} * kSteps);
}

TEST(Progress, ATickerWritesTheSinkOnlyNowAndThen) {
  auto sink = std::make_shared<ProgressState>();
  ScopedProgress installed(sink);
  progress_begin("quick");
  const uint64_t before = sink->snapshot().serial;
  ProgressTicker ticker;
  // Far more steps than `kEvery`, far sooner than `kInterval`: one write at
  // most (the first look at the clock), then the rest when flushed.
  for (uint32_t k = 0; k < 20 * ProgressTicker::kEvery; ++k) ticker.tick();
  EXPECT_LE(sink->snapshot().serial - before, 1u);
  ticker.flush();
  EXPECT_EQ(sink->snapshot().done, 20u * ProgressTicker::kEvery);
}

}  // namespace
}  // namespace trelvanic_core
