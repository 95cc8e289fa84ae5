// Threads: how many threads a step split over threads should use at most.
#pragma once

#include <cstddef>

namespace trelvanic_threads {

// The processors the calling thread may run on: its CPU affinity mask
// where the system keeps one (a process pinned to fewer processors than
// the machine has, by taskset or a container's cpuset, gains nothing from
// more threads than that), else the machine's processor count; at least 1.
[[nodiscard]] size_t usable_cores() noexcept;

// The threads a step split over threads may use when its caller told
// `told`: that many (1: the calling thread alone), or for 0, the default,
// up to `most` of the usable cores. A step takes fewer where its input
// has fewer pieces.
[[nodiscard]] size_t told_or_usable(size_t told, size_t most) noexcept;

}  // namespace trelvanic_threads
