#include "threads/cores.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace trelvanic_threads {

size_t usable_cores() noexcept {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  // A machine with more processors than the fixed-size set holds fails
  // the call; the machine's count stands in then.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

size_t told_or_usable(size_t told, size_t most) noexcept {
  return told != 0 ? told : std::max<size_t>(1, std::min(most, usable_cores()));
}

}  // namespace trelvanic_threads
