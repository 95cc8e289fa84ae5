// Python binding: progress of a `Reasoner`'s calls, reported to a Python
// callable.
//
// `Reasoner(..., progress=callable)` keeps a `ProgressCallback`. While one
// of the object's long calls runs (`run_cancellable`, py/cancel.h), the
// engines write a fresh core sink (core/progress.h) on the working thread,
// and the waiting caller, after each of its slices and with the interpreter
// lock taken, calls `callable(phase, done, total)` (`total` None when not
// known): when the report changed and `kMinInterval` has passed since the
// last call, and otherwise once every `kHeartbeat` with the last report
// again, so that a long call is heard from at least once a second and at
// most about ten times. Nothing is called before the first phase begins.
// An exception of the callable stops the call as Ctrl-C does: the call
// raises it and keeps nothing of the stopped work.
//
// The pacing reads the monotonic clock, unless the module attribute
// `_trelvanic._progress_clock` names a callable when a call starts: then
// that callable, called with no arguments and returning seconds as a float
// (as `time.monotonic` does), is the clock of that call's pacing, read once
// per look. Tests set it to a clock they advance themselves, so that the
// cadence they check does not depend on how fast the machine runs the work;
// an exception of that clock stops the call as one of the callable does.
#pragma once

#include <Python.h>

#include <chrono>
#include <cstdint>

#include "binding/error.h"
#include "binding/ref.h"
#include "core/progress.h"

namespace _trelvanic {

class ProgressCallback {
 public:
  static constexpr std::chrono::milliseconds kMinInterval{100};
  static constexpr std::chrono::milliseconds kHeartbeat{500};

  explicit ProgressCallback(trelvanic_binding::Ref callable) : callable_(std::move(callable)) {}

  // A new sink for one call, its reports not yet seen.
  [[nodiscard]] trelvanic_core::ProgressSink start_call();
  // Calls the callable when it is due. Interpreter lock held.
  [[nodiscard]] trelvanic_binding::Result<void> poll();

 private:
  // The clock's reading in seconds.
  [[nodiscard]] trelvanic_binding::Result<double> now() const;

  trelvanic_binding::Ref callable_;
  trelvanic_binding::Ref clock_;  // null: the monotonic clock
  trelvanic_core::ProgressSink sink_;
  uint64_t last_serial_ = 0;
  bool started_ = false;  // last_call_ read since start_call
  double last_call_ = 0.0;
};

// The callback of the calls made on this thread while the guard lives
// (null: none), which `run_cancellable` reports to.
[[nodiscard]] ProgressCallback* active_progress();

class ActiveProgress {
 public:
  explicit ActiveProgress(ProgressCallback* callback);
  ~ActiveProgress();
  ActiveProgress(const ActiveProgress&) = delete;
  ActiveProgress& operator=(const ActiveProgress&) = delete;

 private:
  ProgressCallback* previous_;
};

}  // namespace _trelvanic
