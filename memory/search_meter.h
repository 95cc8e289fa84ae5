// Memory: a meter of the bytes a search holds in its own containers, for a
// memory limit that counts what the search allocates and nothing the
// process held before (a caller's data, other reasoners, the interpreter).
//
//   MeteredVector<LabelEntry> label;          // counted while it holds memory
//   std::allocate_shared<World>(MeteredAllocator<World>{}, ...);
//   if (metered_bytes() > limit) ...         // every metered container now
//
// Every allocation through `MeteredAllocator` adds its size, every
// deallocation takes it off. A thread keeps what it counted in a local
// tally and adds it to the process-wide count once it passes `kMeterFlush`
// bytes either way (and when the thread ends), so counting costs no shared
// write per allocation; the count read is off by less than that much per
// running thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace trelvanic_memory {

inline constexpr int64_t kMeterFlush = int64_t{1} << 16;

namespace detail {

inline std::atomic<int64_t> metered_total{0};

// This thread's tally not yet added to the total.
struct MeterTally {
  int64_t pending = 0;
  MeterTally() = default;
  MeterTally(const MeterTally&) = delete;
  MeterTally& operator=(const MeterTally&) = delete;
  ~MeterTally() { metered_total.fetch_add(pending, std::memory_order_relaxed); }
};

inline MeterTally& tally() {
  thread_local MeterTally t;
  return t;
}

}  // namespace detail

// Counts `bytes` (negative: released).
inline void meter_add(int64_t bytes) {
  detail::MeterTally& t = detail::tally();
  t.pending += bytes;
  if (t.pending >= kMeterFlush || t.pending <= -kMeterFlush) {
    detail::metered_total.fetch_add(t.pending, std::memory_order_relaxed);
    t.pending = 0;
  }
}

// The bytes every metered container of the process holds now, this
// thread's tally included.
[[nodiscard]] inline uint64_t metered_bytes() {
  const int64_t v = detail::metered_total.load(std::memory_order_relaxed) + detail::tally().pending;
  return v < 0 ? 0 : static_cast<uint64_t>(v);
}

// std::allocator that counts what it holds on the meter. Stateless: any two
// compare equal, so containers swap and move as with std::allocator.
template <class T>
struct MeteredAllocator {
  using value_type = T;
  MeteredAllocator() noexcept = default;
  template <class U>
  MeteredAllocator(const MeteredAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  [[nodiscard]] T* allocate(size_t n) {
    T* p = std::allocator<T>{}.allocate(n);
    meter_add(static_cast<int64_t>(n * sizeof(T)));
    return p;
  }
  void deallocate(T* p, size_t n) noexcept {
    meter_add(-static_cast<int64_t>(n * sizeof(T)));
    std::allocator<T>{}.deallocate(p, n);
  }
  template <class U>
  friend bool operator==(const MeteredAllocator&, const MeteredAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using MeteredVector = std::vector<T, MeteredAllocator<T>>;

}  // namespace trelvanic_memory
