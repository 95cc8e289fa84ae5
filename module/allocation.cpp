// The module's allocation functions: large blocks come from the block cache,
// which keeps their pages between uses (memory/block_cache.h); everything
// else goes to malloc as before. Built only into a module that carries its
// own C++ runtime, so these replace the runtime's functions for the module's
// code alone and never for the rest of the process.
#include <cstdlib>
#include <new>

#include "memory/block_cache.h"

namespace {

using trelvanic_memory::BlockCache;
using trelvanic_memory::process_block_cache;

void* allocate_or_throw(std::size_t bytes) {
  if (bytes >= BlockCache::kMinBlock) {
    if (void* block = process_block_cache().allocate(bytes)) return block;
  }
  if (bytes == 0) bytes = 1;
  for (;;) {
    if (void* block = std::malloc(bytes)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  BlockCache& cache = process_block_cache();
  if (cache.owns(block)) {
    cache.release(block);
  } else {
    std::free(block);
  }
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate_or_throw(bytes); }
void* operator new[](std::size_t bytes) { return allocate_or_throw(bytes); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t bytes) noexcept {
  // A block below the cache's smallest size came from malloc.
  if (bytes < BlockCache::kMinBlock) {
    std::free(block);
  } else {
    release(block);
  }
}
void operator delete[](void* block, std::size_t) noexcept { release(block); }
