/*
 * Tests BlockCache, built from an address budget and a bound on how many bytes of freed blocks it
 * keeps. Requests round up to doubling size classes, and a freed block serves a later request of
 * its class or up to two classes below. Blocks released past the bound, or by release_kept, give
 * their pages back but keep their addresses, which later serve on zeroed pages. Requests below
 * kMinBlock or beyond the budget are declined, and six threads allocating at once never receive
 * the same block.
 */
#include "memory/block_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_memory::BlockCache;
constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * KiB;

TEST(BlockCache, FreedBlockIsReusedWithItsPagesKept) {
  BlockCache cache(64 * MiB, 8 * MiB);
  auto* first = static_cast<unsigned char*>(cache.allocate(200 * KiB));
  ASSERT_NE(first, nullptr);
  // 200 KiB rounds up to the 256 KiB class, so the byte written at 150 KiB is inside the block.
  EXPECT_EQ(cache.block_size(first), 256 * KiB);
  first[150 * KiB] = 0x5a;
  cache.release(first);
  EXPECT_EQ(cache.kept_bytes(), 256 * KiB);

  // Same class: the same block comes back, its pages still holding what was
  // written (nothing was given back to the kernel).
  auto* again = static_cast<unsigned char*>(cache.allocate(129 * KiB));
  // 129 KiB also rounds up to 256 KiB, the class of the freed block.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again[150 * KiB], 0x5a);
  EXPECT_EQ(cache.kept_bytes(), 0u);
  cache.release(again);
}

TEST(BlockCache, RequestTakesAKeptBlockAtMostTwoClassesUp) {
  struct Case {
    size_t kept, request;
    bool reused;
  };
  // Each case frees one block of size kept, then asks for request; reused says whether that same
  // address must come back.
  const Case cases[] = {
      {1 * MiB, 256 * KiB, true},   // two classes up
      {1 * MiB, 128 * KiB, false},  // three classes up: a new block
      {1 * MiB, 1 * MiB, true},
      {256 * KiB, 1 * MiB, false},  // a smaller block never serves
  };
  for (const Case& c : cases) {
    BlockCache cache(64 * MiB, 8 * MiB);
    void* kept = cache.allocate(c.kept);
    cache.release(kept);
    void* got = cache.allocate(c.request);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got == kept, c.reused) << c.kept << " for " << c.request;
    EXPECT_GE(cache.block_size(got), c.request);
    cache.release(got);
  }
}

TEST(BlockCache, PastTheBoundPagesGoBackButAddressesAreReused) {
  // The keep bound of 256 KiB fits exactly one of the two blocks.
  BlockCache cache(64 * MiB, 256 * KiB);
  auto* a = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  auto* b = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  std::memset(a, 1, 256 * KiB);
  std::memset(b, 2, 256 * KiB);
  cache.release(a);
  cache.release(b);  // over the bound
  EXPECT_EQ(cache.kept_bytes(), 256 * KiB);

  auto* first = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  auto* second = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  EXPECT_EQ(first, a);
  EXPECT_EQ(first[1000], 1);
  EXPECT_EQ(second, b);  // bare: fresh zeroed pages behind the old address
  EXPECT_EQ(second[1000], 0);
  EXPECT_EQ(second[256 * KiB - 1], 0);
  cache.release(first);
  cache.release(second);
}

TEST(BlockCache, ReleasingKeptBlocksGivesTheirPagesBackAndKeepsTheirAddresses) {
  BlockCache cache(64 * MiB, 8 * MiB);
  auto* a = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  auto* b = static_cast<unsigned char*>(cache.allocate(1 * MiB));
  auto* held = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  std::memset(a, 1, 256 * KiB);
  std::memset(b, 2, 1 * MiB);
  std::memset(held, 3, 256 * KiB);
  cache.release(a);
  cache.release(b);
  ASSERT_EQ(cache.kept_bytes(), 256 * KiB + 1 * MiB);
  // Only freed blocks are affected; the held block stays as it is and the freed addresses stay
  // with the cache.
  cache.release_kept();
  EXPECT_EQ(cache.kept_bytes(), 0u);
  EXPECT_EQ(held[1000], 3);  // a block in use is left alone

  // The same addresses serve again, on fresh zeroed pages.
  auto* again_b = static_cast<unsigned char*>(cache.allocate(1 * MiB));
  auto* again_a = static_cast<unsigned char*>(cache.allocate(256 * KiB));
  // The requests come in reverse order of the frees, and each still gets back the block of its own
  // class.
  EXPECT_EQ(again_b, b);
  EXPECT_EQ(again_a, a);
  EXPECT_EQ(again_b[1 * MiB - 1], 0);
  EXPECT_EQ(again_a[1000], 0);
  cache.release(again_a);
  cache.release(again_b);
  cache.release(held);
}

TEST(BlockCache, DeclinesWhatItCannotServe) {
  BlockCache cache(1 * MiB, 1 * MiB);
  // Requests below kMinBlock and beyond the 1 MiB budget are both declined.
  EXPECT_EQ(cache.allocate(BlockCache::kMinBlock - 1), nullptr);
  EXPECT_EQ(cache.allocate(2 * MiB), nullptr);
  void* whole = cache.allocate(1 * MiB);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(cache.allocate(128 * KiB), nullptr);  // addresses used up
  cache.release(whole);
  // 512 KiB is one class below the freed 1 MiB block, so that block serves it.
  EXPECT_EQ(cache.allocate(512 * KiB), whole);

  int on_stack = 0;
  void* from_malloc = std::malloc(256 * KiB);
  EXPECT_TRUE(cache.owns(whole));
  // owns spans the whole block: its last byte is inside and the byte one past it is not.
  EXPECT_TRUE(cache.owns(static_cast<char*>(whole) + 1 * MiB - 1));
  EXPECT_FALSE(cache.owns(static_cast<char*>(whole) + 1 * MiB));
  EXPECT_FALSE(cache.owns(&on_stack));
  EXPECT_FALSE(cache.owns(from_malloc));
  EXPECT_FALSE(cache.owns(nullptr));
  std::free(from_malloc);
}

TEST(BlockCache, ThreadsNeverShareABlock) {
  BlockCache cache(size_t{1} << 30, 16 * MiB);
  std::vector<std::thread> threads;
  std::vector<int> failures(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&cache, &failures, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      std::vector<std::pair<unsigned char*, size_t>> held;
      for (int round = 0; round < 400; ++round) {
        // While fewer than four are held, two rounds in three allocate; otherwise the newest held
        // block is checked and released.
        if (held.size() < 4 && random() % 3 != 0) {
          const size_t bytes = BlockCache::kMinBlock + random() % (2 * MiB);
          auto* block = static_cast<unsigned char*>(cache.allocate(bytes));
          // A declined request is skipped, not counted as a failure.
          if (block == nullptr) continue;
          std::memset(block, t + 1, bytes);
          held.emplace_back(block, bytes);
        } else if (!held.empty()) {
          auto [block, bytes] = held.back();
          held.pop_back();
          // Each thread fills its blocks with t + 1 and checks every 4096th byte and the last one
          // before releasing, so a block handed to two threads at once shows up as a count here.
          for (size_t at = 0; at < bytes; at += 4096) failures[t] += block[at] != t + 1;
          failures[t] += block[bytes - 1] != t + 1;
          cache.release(block);
        }
      }
      for (auto [block, bytes] : held) cache.release(block);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 6; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
