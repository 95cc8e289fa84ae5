// Memory: a cache of large memory blocks that keeps their pages between
// uses.
//
// The system allocator maps a large block fresh from the kernel and unmaps it
// again when it is freed, so every large vector pays one page fault (about a
// microsecond) per 4 KiB it touches, each time it is built. A reasoning call
// builds several such tables one after another (the graph, the model, the
// ontology, the rule engine's store) and frees most of them before building
// the next: with the freed pages kept, the next table reuses pages that are
// already mapped.
//
// `BlockCache` hands out blocks of 128 KiB and more, in power-of-two classes,
// carved from one reserved address range; a freed block goes to a free list of
// its class with its pages kept, up to a bound on the memory kept this way;
// past it, a freed block gives its pages back to the kernel and keeps only its
// addresses. A request takes a kept block of its class, or of the next two
// classes up, before carving a new one. Blocks are not zeroed.
//
// Everything is guarded by one lock: large blocks are few. A process that
// forks while another thread holds the lock must call `after_fork_in_child`
// in the child (`process_block_cache` registers that itself).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace trelvanic_memory {

class BlockCache {
 public:
  // Requests below this size are not the cache's business.
  static constexpr size_t kMinBlock = size_t{128} << 10;

  // Reserves `address_bytes` of addresses (no memory) and keeps at most
  // `keep_bytes` of freed blocks' pages. When the addresses cannot be
  // reserved, every `allocate` returns nullptr.
  BlockCache(size_t address_bytes, size_t keep_bytes) noexcept;
  ~BlockCache();
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // A block of at least `bytes` (at least `kMinBlock`), aligned to 4 KiB, or
  // nullptr when the request is too small or too large for the cache or its
  // addresses are used up; the caller then allocates elsewhere.
  [[nodiscard]] void* allocate(size_t bytes) noexcept;
  // Whether `p` points into the cache's addresses (a block it handed out).
  [[nodiscard]] bool owns(const void* p) const noexcept {
    const auto at = reinterpret_cast<uintptr_t>(p);
    return at - base_ < size_;
  }
  // Takes back a block `allocate` returned.
  void release(void* block) noexcept;

  // Gives the pages of every kept block back to the kernel (the blocks
  // keep their addresses): a computation at its largest holds nothing for
  // blocks it may never ask for again.
  void release_kept() noexcept;

  // Bytes of freed blocks whose pages are kept.
  [[nodiscard]] size_t kept_bytes() const noexcept;
  // The size of the block `p` (a block of this cache) really is.
  [[nodiscard]] size_t block_size(const void* p) const noexcept;

  // Makes the cache usable in a child of fork(), whatever the parent's
  // threads were doing.
  void after_fork_in_child() noexcept;

 private:
  static constexpr int kClasses = 26;  // 128 KiB .. 4 TiB, bounded by the range
  static constexpr int kReach = 2;     // how many classes up a request may take

  void lock() noexcept;
  void unlock() noexcept { busy_.store(false, std::memory_order_release); }
  size_t granule_of(const void* p) const noexcept {
    return (reinterpret_cast<uintptr_t>(p) - base_) / kMinBlock;
  }

  uintptr_t base_ = 0;
  size_t size_ = 0;
  size_t keep_limit_;
  size_t carved_ = 0;
  size_t kept_ = 0;
  std::atomic<bool> busy_{false};
  // Free lists, linked through the blocks' first word: blocks with their
  // pages kept, and blocks whose pages went back to the kernel.
  void* kept_free_[kClasses] = {};
  void* bare_free_[kClasses] = {};
  // The class of the block starting at each 128 KiB granule of the range
  // (one byte per granule, mapped on demand like the range itself).
  uint8_t* class_of_ = nullptr;
};

// The cache the module's allocation functions use: 64 GiB of addresses, at
// most 32 MiB kept. Created on first use and never destroyed.
BlockCache& process_block_cache() noexcept;
// Whether the process's cache was created (something was allocated from it).
bool process_block_cache_made() noexcept;

}  // namespace trelvanic_memory
