#include "memory/search_meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_memory::kMeterFlush;
using trelvanic_memory::metered_bytes;
using trelvanic_memory::MeteredAllocator;
using trelvanic_memory::MeteredVector;

constexpr uint64_t MiB = uint64_t{1} << 20;

// What the metered containers hold counts, and only that: memory the
// process holds elsewhere (a block allocated and touched beside them) does
// not, and what they give back comes off.
TEST(SearchMeter, CountsWhatMeteredContainersHold) {
  std::vector<char> other(32 * MiB, 1);  // the process's own, not metered
  const uint64_t before = metered_bytes();
  EXPECT_LT(before, 32 * MiB);
  {
    MeteredVector<uint64_t> v(MiB);  // 8 MiB
    auto shared = std::allocate_shared<std::vector<char>>(MeteredAllocator<char>{});
    EXPECT_GE(metered_bytes(), before + 8 * MiB);
    EXPECT_LT(metered_bytes(), before + 9 * MiB);
  }
  EXPECT_LE(metered_bytes(), before + static_cast<uint64_t>(kMeterFlush));
  EXPECT_EQ(other[12345], 1);
}

// A container made on one thread and released on another counts once, and
// the tally of a thread that ends reaches the total.
TEST(SearchMeter, ThreadsAddTheirTallies) {
  const uint64_t before = metered_bytes();
  MeteredVector<char> made;
  std::thread([&] { made.resize(4 * MiB); }).join();
  EXPECT_GE(metered_bytes(), before + 4 * MiB);
  std::thread([&] { MeteredVector<char>().swap(made); }).join();
  EXPECT_LE(metered_bytes(), before + static_cast<uint64_t>(kMeterFlush));
}

}  // namespace
