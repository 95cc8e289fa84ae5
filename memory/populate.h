// Memory: faulting in a fresh buffer before it is filled.
//
// A large buffer from the allocator is usually a fresh mapping: the first
// write to each of its 4 KiB pages traps into the kernel, which zeroes and
// maps that one page. Asking the kernel to map the whole range at once costs
// a single call and about a third less than the page-by-page traps; a reader
// that is about to fill megabytes (a file read) asks for it first.
#pragma once

#include <cstddef>

namespace trelvanic_memory {

// Ranges below this are left to fault page by page.
inline constexpr size_t kPopulateThreshold = size_t{1} << 20;

// Maps the whole pages inside [begin, begin + bytes) for writing, when the
// range is at least `at_least` long and the kernel can (Linux 5.14 or
// later); otherwise, or on any failure, does nothing. Never changes the
// contents.
//
// A zero-filled table that is probed before it is written (a hash table's
// slots) gains from it at a smaller size: there, the first read of a page
// maps the shared zero page and the first write traps a second time to
// replace it, so each page costs two traps instead of one.
void populate_for_write(char* begin, size_t bytes, size_t at_least = kPopulateThreshold) noexcept;

}  // namespace trelvanic_memory
