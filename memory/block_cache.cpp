/*
 * Carves power-of-two blocks upward from one reserved address range and recycles freed blocks
 * through per-class singly linked lists threaded through each block's first word. A byte map
 * beside the range records each block's class at its first granule, and that entry is written
 * once, when the block is carved. allocate tries the kept lists of its class and up to kReach
 * classes above, then the bare list of its own class, then carving. release files a block as kept
 * or bare by the keep bound, and one spinlock on busy_ guards the lists and counters while madvise
 * runs outside it.
 */
#include "memory/block_cache.h"

#include <bit>
#include <new>

#if defined(__linux__)
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace trelvanic_memory {
namespace {

// Rounds up to whole 128 KiB granules, then up to a power of two: 300 KiB is 3 granules, and
// bit_width(2) = 2 gives class 2 (512 KiB); exactly 128 KiB gives class 0. Requires bytes >=
// kMinBlock.
int class_for(size_t bytes) {
  const size_t granules = (bytes + BlockCache::kMinBlock - 1) / BlockCache::kMinBlock;
  return std::bit_width(granules - 1);
}

size_t class_bytes(int c) { return BlockCache::kMinBlock << c; }

void* pop(void*& head) {
  void* block = head;
  if (block != nullptr) head = *static_cast<void**>(block);
  return block;
}

void push(void*& head, void* block) {
  *static_cast<void**>(block) = head;
  head = block;
}

}  // namespace

BlockCache::BlockCache(size_t address_bytes, size_t keep_bytes) noexcept : keep_limit_(keep_bytes) {
#if defined(__linux__)
  // Only whole granules, so the class map needs exactly one byte per granule. Any failure below
  // leaves size_ at 0, which makes allocate return nullptr.
  address_bytes &= ~(kMinBlock - 1);
  if (address_bytes == 0) return;
  // Addresses only: with MAP_NORESERVE nothing is committed, and a page is
  // backed when it is first touched.
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  void* range = mmap(nullptr, address_bytes, PROT_READ | PROT_WRITE, kFlags, -1, 0);
  if (range == MAP_FAILED) return;
  void* classes = mmap(nullptr, address_bytes / kMinBlock, PROT_READ | PROT_WRITE, kFlags, -1, 0);
  if (classes == MAP_FAILED) {
    munmap(range, address_bytes);
    return;
  }
  base_ = reinterpret_cast<uintptr_t>(range);
  size_ = address_bytes;
  class_of_ = static_cast<uint8_t*>(classes);
#else
  (void)address_bytes;
#endif
}

BlockCache::~BlockCache() {
#if defined(__linux__)
  if (size_ == 0) return;
  munmap(reinterpret_cast<void*>(base_), size_);
  munmap(class_of_, size_ / kMinBlock);
#endif
}

void BlockCache::lock() noexcept {
  // Test-and-test-and-set: waiters spin on plain loads and retry the exchange only once the flag
  // reads free.
  while (busy_.exchange(true, std::memory_order_acquire)) {
    while (busy_.load(std::memory_order_relaxed)) {
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
    }
  }
}

void* BlockCache::allocate(size_t bytes) noexcept {
  if (size_ == 0 || bytes < kMinBlock || bytes > size_) return nullptr;
  const int c = class_for(bytes);
  if (c >= kClasses) return nullptr;
  lock();
  void* block = nullptr;
  // A class-1 request (256 KiB) may take a kept 256 KiB, 512 KiB or 1 MiB block. A larger block
  // keeps its own class in the map, so release files it back there and block_size reports its real
  // size.
  for (int up = c; up < kClasses && up <= c + kReach && block == nullptr; ++up) {
    block = pop(kept_free_[up]);
    if (block != nullptr) kept_ -= class_bytes(up);
  }
  // Bare blocks are reused only at their exact class.
  if (block == nullptr) block = pop(bare_free_[c]);
  // carved_ only grows: once the remainder is too short, requests fail here even when other
  // classes' lists hold blocks.
  if (block == nullptr && size_ - carved_ >= class_bytes(c)) {
    block = reinterpret_cast<void*>(base_ + carved_);
    carved_ += class_bytes(c);
    class_of_[granule_of(block)] = static_cast<uint8_t>(c);
  }
  unlock();
  return block;
}

void BlockCache::release(void* block) noexcept {
  if (block == nullptr) return;
  // Read without the lock, because a block's map entry is written only once, when it is carved.
  const int c = class_of_[granule_of(block)];
  const size_t bytes = class_bytes(c);
  lock();
  // With a 32 MiB bound and 31.5 MiB kept, a released 1 MiB block goes bare.
  if (kept_ + bytes <= keep_limit_) {
    kept_ += bytes;
    push(kept_free_[c], block);
    unlock();
    return;
  }
  unlock();
#if defined(__linux__)
  // Over the bound: the pages go back (the next touch maps zeroed ones), the
  // addresses stay the cache's.
  (void)madvise(block, bytes, MADV_DONTNEED);
#endif
  lock();
  // Writing the link touches the block's first page again, so one zeroed page is mapped back in.
  push(bare_free_[c], block);
  unlock();
}

void BlockCache::release_kept() noexcept {
  for (int c = 0; c < kClasses; ++c) {
    for (;;) {
      lock();
      void* block = pop(kept_free_[c]);
      if (block != nullptr) kept_ -= class_bytes(c);
      unlock();
      if (block == nullptr) break;
#if defined(__linux__)
      (void)madvise(block, class_bytes(c), MADV_DONTNEED);
#endif
      lock();
      push(bare_free_[c], block);
      unlock();
    }
  }
}

size_t BlockCache::kept_bytes() const noexcept {
  auto& self = const_cast<BlockCache&>(*this);
  self.lock();
  const size_t kept = kept_;
  self.unlock();
  return kept;
}

size_t BlockCache::block_size(const void* p) const noexcept { return class_bytes(class_of_[granule_of(p)]); }

// In the child only the forking thread runs, so a lock held by any other parent thread would never
// be released.
void BlockCache::after_fork_in_child() noexcept { busy_.store(false, std::memory_order_relaxed); }

namespace {
std::atomic<bool> cache_made{false};
}  // namespace

bool process_block_cache_made() noexcept { return cache_made.load(std::memory_order_acquire); }

BlockCache& process_block_cache() noexcept {
  // Built in place and never destroyed: blocks may be freed by static
  // destructors that run after any destructor of ours would.
  alignas(BlockCache) static unsigned char storage[sizeof(BlockCache)];
  // A function-local static is initialised once, even with racing first callers.
  static BlockCache* const cache = [] {
    auto* made = new (storage) BlockCache(size_t{64} << 30, size_t{32} << 20);
#if defined(__linux__)
    pthread_atfork(nullptr, nullptr, [] { process_block_cache().after_fork_in_child(); });
#endif
    // Pairs with the acquire load in process_block_cache_made.
    cache_made.store(true, std::memory_order_release);
    return made;
  }();
  return *cache;
}

}  // namespace trelvanic_memory
