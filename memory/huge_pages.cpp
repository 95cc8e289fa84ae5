#include "memory/huge_pages.h"

#include "memory/block_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trelvanic_memory {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t mapped_size(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* huge_allocate_zeroed(size_t bytes) {
  if (bytes == 0) bytes = 1;
#if defined(__linux__)
  if (bytes >= kHugeThreshold) {
    size_t size = mapped_size(bytes);
    // Map one huge page more than needed and trim both ends to align.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Huge pages for the whole ones the block fills; the rest of its last
    // one stays in small pages, so a block is resident for the bytes it
    // uses, not rounded up to 2 MiB (a table split in shards has many
    // such tails).
    madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  void* block = std::calloc(1, bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void huge_free(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes == 0) bytes = 1;
#if defined(__linux__)
  if (bytes >= kHugeThreshold) {
    munmap(block, mapped_size(bytes));
    return;
  }
#endif
  std::free(block);
}

void release_pages(void* block, size_t block_bytes, size_t begin, size_t end) noexcept {
#if defined(__linux__)
  constexpr size_t kPage = size_t{4} << 10;
  if (block == nullptr || block_bytes < kHugeThreshold) return;
  end = std::min(end, block_bytes);
  const auto base = reinterpret_cast<uintptr_t>(block);
  const uintptr_t from = (base + begin + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (base + end) & ~(kPage - 1);
  if (from < to) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
  (void)block, (void)block_bytes, (void)begin, (void)end;
#endif
}

void release_free_heap() noexcept {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  if (process_block_cache_made()) process_block_cache().release_kept();
}

}  // namespace trelvanic_memory
