/*
 * Reads memory facts from the system on each call. Physical memory comes from sysconf's page count
 * and page size, resident and total address space come from /proc/self/statm through one helper,
 * and the address-space limit comes from RLIMIT_AS's soft limit. machine_memory_limit combines the
 * physical figure with that limit. Any failure or missing source yields 0.
 */
#include "memory/process_memory.h"

#include <algorithm>
#include <cstdio>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace trelvanic_memory {

namespace {

#if defined(__linux__)
// Field `index` of /proc/self/statm (0: size, 1: resident), in bytes.
uint64_t statm_bytes(int index) {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long long fields[2] = {0, 0};
  const int read = std::fscanf(f, "%llu %llu", &fields[0], &fields[1]);
  std::fclose(f);
  if (read != 2) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  // statm counts pages, hence the multiply.
  return page > 0 ? fields[index] * static_cast<uint64_t>(page) : 0;
}
#endif

}  // namespace

uint64_t physical_memory_bytes() {
#if defined(__linux__)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
#endif
  return 0;
}

uint64_t resident_bytes() {
#if defined(__linux__)
  return statm_bytes(1);
#else
  return 0;
#endif
}

uint64_t address_space_bytes() {
#if defined(__linux__)
  return statm_bytes(0);
#else
  return 0;
#endif
}

uint64_t machine_memory_limit() {
  // Dividing before multiplying keeps the product in range: 16 GiB gives 14 GiB.
  uint64_t limit = physical_memory_bytes() / 8 * 7;
  // With 16 GiB of memory and an 8 GiB limit, the result is min(14, 7) = 7 GiB; with no physical
  // figure, seven eighths of the limit stand alone.
  if (const uint64_t as = address_space_limit(); as != 0) limit = limit == 0 ? as / 8 * 7 : std::min(limit, as / 8 * 7);
  return limit;
}

uint64_t address_space_limit() {
#if defined(__linux__)
  rlimit r{};
  if (getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY) return static_cast<uint64_t>(r.rlim_cur);
#endif
  return 0;
}

}  // namespace trelvanic_memory
