// Python binding: work a call hands back to the thread that made it. A long
// call runs on a worker thread while its caller waits with the interpreter
// lock released (py/cancel.h); what must run as Python code (a callback of
// the caller's) is queued by the worker and run by the waiting caller
// between its slices, through the poll installed here for the calls made on
// this thread. Python code never runs on the worker: an object the
// collector frees there would be freed on a thread it does not belong to.
//
//   CallerPoll poll = [&]() -> Result<void> { return deliver_queued(); };
//   ScopedCallerPoll installed(&poll);
//   ... run_cancellable(work) calls poll() with the lock held while work runs
#pragma once

#include <functional>

#include "binding/error.h"

namespace _trelvanic {

using CallerPoll = std::function<trelvanic_binding::Result<void>()>;

// The poll of the calls made on this thread while the guard lives (null:
// none). An error it returns stops the call as Ctrl-C does and is the
// call's result.
[[nodiscard]] CallerPoll* active_caller_poll();

class ScopedCallerPoll {
 public:
  explicit ScopedCallerPoll(CallerPoll* poll);
  ~ScopedCallerPoll();
  ScopedCallerPoll(const ScopedCallerPoll&) = delete;
  ScopedCallerPoll& operator=(const ScopedCallerPoll&) = delete;

 private:
  CallerPoll* previous_;
};

}  // namespace _trelvanic
