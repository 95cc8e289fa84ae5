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

namespace trelvanic_memory {

// The machine's physical memory.
[[nodiscard]] uint64_t physical_memory_bytes();
// The process's resident set size now.
[[nodiscard]] uint64_t resident_bytes();
// The process's address space now, and its limit (RLIMIT_AS; 0 when
// unlimited): an allocation past that limit fails whatever is free.
[[nodiscard]] uint64_t address_space_bytes();
[[nodiscard]] uint64_t address_space_limit();

}  // namespace trelvanic_memory
