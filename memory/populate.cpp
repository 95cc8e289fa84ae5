#include "memory/populate.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace trelvanic_memory {

void populate_for_write(char* begin, size_t bytes) noexcept {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  if (begin == nullptr || bytes < kPopulateThreshold) return;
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
#endif
}

void prefault_for_write(void* begin, size_t bytes) noexcept {
  if (begin == nullptr || bytes == 0) return;
  constexpr uintptr_t kPage = 4096;
  const auto first = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t last = first + bytes - 1;
  const uintptr_t start = first & ~(kPage - 1);
  const uintptr_t end = (last & ~(kPage - 1)) + kPage;
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  // The advice works on whole pages: those the range shares with its
  // neighbours are the caller's too, and mapping them writable changes none
  // of their bytes.
  if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0) return;
#endif
  // A byte of each page inside the range, the first and the last included.
  for (uintptr_t page = start; page < end; page += kPage) {
    auto* byte = reinterpret_cast<volatile unsigned char*>(std::max(page, first));
    *byte = *byte;
  }
}

}  // namespace trelvanic_memory
