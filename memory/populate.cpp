#include "memory/populate.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace trelvanic_memory {

void populate_for_write(char* begin, size_t bytes, size_t at_least) noexcept {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  if (begin == nullptr || bytes < at_least) return;
  constexpr uintptr_t kPage = 4096;
  const auto start = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kPage - 1);
  // Only whole pages inside the range: the advice prefaults, and a failure
  // (an older kernel, no memory to spare now) just leaves the faults to the
  // writes, as without it.
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
  (void)at_least;
#endif
}

}  // namespace trelvanic_memory
