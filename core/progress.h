// Core model: progress of long work, reported through a per-thread slot.
//
// A caller that shows progress makes a `ProgressSink`, installs it on the
// thread that does the work (`ScopedProgress`, as the cancellation flag of
// core/cancel.h is installed) and reads it from its own thread with
// `snapshot()` as often as it likes. Engines report at the boundaries of
// their rounds, never per step:
//
//   progress_begin("saturating");          // a new phase, total unknown
//   progress_begin("tableau tests", n);    // a new phase of n steps
//   progress_set(done);                    // steps done so far in the phase
//
// A loop whose rounds are short counts them with a `ProgressTicker`, which
// reads the clock only every `kEvery` steps and writes the sink at most
// every `kInterval`. A thread whose slot is empty pays one thread-local read
// per report. Phase names are string literals: the sink keeps the pointer.
// A helper thread that works for a caller installs the caller's sink
// (`current_progress()`), as it does the cancellation flag.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace trelvanic_core {

struct ProgressSnapshot {
  const char* phase = nullptr;  // null before the first phase begins
  uint64_t done = 0;
  uint64_t total = 0;  // 0: not known
  uint64_t serial = 0;  // grows with every report
};

// What the working threads last reported; safe to write from several
// threads and to read from any.
class ProgressState {
 public:
  void begin(const char* phase, uint64_t total);
  void set(uint64_t done);
  void set(uint64_t done, uint64_t total);
  void add(uint64_t steps);
  [[nodiscard]] ProgressSnapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  ProgressSnapshot now_;
};

using ProgressSink = std::shared_ptr<ProgressState>;

// Replaces the calling thread's sink (null empties the slot).
void set_current_progress(ProgressSink sink);
// The calling thread's sink (null when the slot is empty), for handing it
// on to a helper thread.
[[nodiscard]] ProgressSink current_progress();

// Reports to the calling thread's sink; nothing when the slot is empty.
void progress_begin(const char* phase, uint64_t total = 0);
void progress_set(uint64_t done);
void progress_set(uint64_t done, uint64_t total);

// Installs `sink` on the calling thread for the guard's lifetime, then puts
// back what was there before.
class ScopedProgress {
 public:
  explicit ScopedProgress(ProgressSink sink) : previous_(current_progress()) {
    set_current_progress(std::move(sink));
  }
  ~ScopedProgress() { set_current_progress(std::move(previous_)); }
  ScopedProgress(const ScopedProgress&) = delete;
  ScopedProgress& operator=(const ScopedProgress&) = delete;

 private:
  ProgressSink previous_;
};

// Counts the steps of a loop of many short rounds, on one or several
// threads: `tick()` adds one step and, on every `kEvery`-th, reads the
// monotonic clock and adds the steps counted so far to the sink's `done`
// once `kInterval` has passed since its last write; the rest is added when
// the ticker ends (`flush`). Bound to the sink of the thread that made it,
// so workers made by the caller count into the caller's phase.
class ProgressTicker {
 public:
  static constexpr uint32_t kEvery = 1024;
  static constexpr std::chrono::milliseconds kInterval{50};

  ProgressTicker() : sink_(current_progress()) {}
  ~ProgressTicker() { flush(); }
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

  void tick() {
    if (sink_ && ++pending_ % kEvery == 0) publish();
  }
  void flush();

 private:
  void publish();

  ProgressSink sink_;
  uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace trelvanic_core
