#include "memory/huge_pages.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_memory {
inline namespace TRELVANIC_TEST_LOCAL {

TEST(HugePages, BlocksStartZeroedOnBothSidesOfTheThreshold) {
  for (size_t bytes : {size_t{1}, kHugeThreshold - 1, kHugeThreshold, (size_t{5} << 20) + 3}) {
    auto* block = static_cast<unsigned char*>(huge_allocate_zeroed(bytes));
    ASSERT_NE(block, nullptr);
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; ++i) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0u) << bytes;
    block[0] = 1;
    block[bytes - 1] = 2;  // the whole size is writable
    huge_free(block, bytes);
  }
}

TEST(HugePages, VectorKeepsItsValuesWhileGrowingPastTheThreshold) {
  std::vector<uint32_t, HugePageAllocator<uint32_t>> values;
  constexpr uint32_t kCount = 3 << 20;  // 12 MiB: several regrowths on mapped blocks
  for (uint32_t i = 0; i < kCount; ++i) values.push_back(i * 2654435761u);
  size_t wrong = 0;
  for (uint32_t i = 0; i < kCount; ++i) wrong += values[i] != i * 2654435761u;
  EXPECT_EQ(wrong, 0u);
  // Mapped blocks start on a 2 MiB boundary, the alignment huge pages need.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % (uintptr_t{2} << 20), 0u);
  values.clear();
  values.shrink_to_fit();
  EXPECT_EQ(values.capacity(), 0u);
}

TEST(HugePages, ReleasedPagesReadZeroAndTheRestKeepsItsBytes) {
  // The range's partial pages at either end keep their bytes; a block from
  // the heap keeps everything.
  constexpr size_t kPage = 4096;
  struct Case {
    size_t bytes, begin, end;
    size_t zero_from, zero_to;  // what reads zero afterwards
  };
  const Case cases[] = {
      {size_t{3} << 20, 5000, 5 * kPage + 100, 2 * kPage, 5 * kPage},
      {size_t{3} << 20, 0, size_t{3} << 20, 0, size_t{3} << 20},
      {size_t{3} << 20, 100, kPage + 50, 0, 0},                     // no whole page inside
      {size_t{3} << 20, (size_t{3} << 20) - kPage, size_t{4} << 20, (size_t{3} << 20) - kPage, size_t{3} << 20},
      {kHugeThreshold - kPage, 0, kHugeThreshold - kPage, 0, 0},  // from the heap
  };
  for (const Case& c : cases) {
    auto* block = static_cast<unsigned char*>(huge_allocate_zeroed(c.bytes));
    for (size_t i = 0; i < c.bytes; ++i) block[i] = 0xa5;
    release_pages(block, c.bytes, c.begin, c.end);
    size_t wrong = 0;
    for (size_t i = 0; i < c.bytes; ++i) wrong += block[i] != (i >= c.zero_from && i < c.zero_to ? 0 : 0xa5);
    EXPECT_EQ(wrong, 0u) << c.bytes << " [" << c.begin << ", " << c.end << ")";
    block[c.bytes - 1] = 1;  // still writable
    huge_free(block, c.bytes);
  }
}

}  // namespace
}  // namespace trelvanic_memory
