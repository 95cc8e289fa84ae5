// The open-addressing table behind the store's duplicate check and list
// heads: any capacity (not a power of two), homes scaled to it, and linear
// probing that wraps from the last slot to the first.
#include "materializer/index_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace trelvanic_materializer {
inline namespace TRELVANIC_TEST_LOCAL {

// A hash whose tag (the high half) puts the key's home at the very end of
// any table: such keys fill the last slot and wrap around to the first.
std::uint64_t at_end(std::uint32_t k) { return (std::uint64_t{0xffffffffu} << 32) | k; }
// A hash spread over the table.
std::uint64_t spread(std::uint32_t k) { return std::uint64_t{k} * 0x9E3779B97F4A7C15ull; }

TEST(IndexTableTest, FindsEveryKeyAcrossGrowthAndWrapAround) {
  // Keys are their own indices; `same` compares the key the slot names
  // with the one asked for, as the store reads a triple back.
  const struct {
    std::size_t reserved;
    std::uint32_t keys;
    std::uint32_t at_the_end;  // how many of them have their home at the last slot
  } cases[] = {{0, 1, 1}, {0, 300, 40}, {17, 17, 17}, {1000, 5000, 200}, {70000, 60000, 0}};
  for (const auto& c : cases) {
    IndexTable table;
    if (c.reserved) table.reserve(c.reserved);
    std::vector<std::uint64_t> hashes;
    for (std::uint32_t k = 0; k < c.keys; ++k) hashes.push_back(k < c.at_the_end ? at_end(k) : spread(k));
    for (std::uint32_t k = 0; k < c.keys; ++k) {
      auto same = [&](std::uint32_t j) { return j == k; };
      IndexTable::Slot& slot = table.slot(hashes[k], same);
      ASSERT_TRUE(IndexTable::vacant(slot)) << "key " << k << " of case " << c.keys;
      table.fill(slot, hashes[k], k);
      // Asking again finds the key, not a vacant slot.
      EXPECT_FALSE(IndexTable::vacant(table.slot(hashes[k], same)));
    }
    EXPECT_EQ(table.size(), c.keys);
    for (std::uint32_t k = 0; k < c.keys; ++k)
      EXPECT_EQ(table.find(hashes[k], [&](std::uint32_t j) { return j == k; }), k) << "key " << k << " of case " << c.keys;
    // Keys never added: with the same hashes as stored ones (the key
    // differs) and with hashes of their own.
    for (std::uint32_t k = c.keys; k < c.keys + 50; ++k) {
      EXPECT_EQ(table.find(at_end(k), [&](std::uint32_t j) { return j == k; }), IndexTable::kEmpty);
      EXPECT_EQ(table.find(spread(k), [&](std::uint32_t j) { return j == k; }), IndexTable::kEmpty);
    }
  }
}

}  // namespace
}  // namespace trelvanic_materializer
