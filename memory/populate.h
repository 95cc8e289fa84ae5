// Faulting in a fresh buffer before it is filled.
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
// range is at least `kPopulateThreshold` long and the kernel can (Linux 5.14
// or later); otherwise, or on any failure, does nothing. Never changes the
// contents.
void populate_for_write(char* begin, size_t bytes) noexcept;

}  // namespace trelvanic_memory
