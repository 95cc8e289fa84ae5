// Memory: what memory the machine and the process have, for limits that must
// fit the machine rather than the input.
//
//   const uint64_t ram = physical_memory_bytes();   // 0 when unknown
//   if (resident_bytes() > budget) ...              // the process's pages in RAM now
//
// Read from the system on each call (sysconf, /proc/self/statm and
// getrlimit on Linux); a platform without them answers 0, which callers read
// as "unknown, no limit from here".
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>

namespace trelvanic_memory {

// The machine's physical memory.
[[nodiscard]] uint64_t physical_memory_bytes();
// The process's resident set size now.
[[nodiscard]] uint64_t resident_bytes();
// The process's address space now, and its limit (RLIMIT_AS; 0 when
// unlimited): an allocation past that limit fails whatever is free.
[[nodiscard]] uint64_t address_space_bytes();
[[nodiscard]] uint64_t address_space_limit();

// What an engine whose output has no bound of its own (a closure the rules
// draw) lets the process hold before it stops: seven eighths of the
// physical memory, no more than seven eighths of an address-space limit
// (0: unknown). Past it the kernel would soon end the process instead.
[[nodiscard]] uint64_t machine_memory_limit();

// Thrown where an engine stops at a memory limit, as an allocation that
// failed: every boundary that turns std::bad_alloc into an error takes it,
// and what() says which limit.
class MemoryLimitReached : public std::bad_alloc {
 public:
  explicit MemoryLimitReached(std::string text) : text_(std::move(text)) {}
  [[nodiscard]] const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

}  // namespace trelvanic_memory
