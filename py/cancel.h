// Python binding: long calls of the module (loading, classification,
// consistency, entailment) run through `run_cancellable`: interruptibly, on
// a worker thread with the interpreter lock released (binding/gil.h), and
// with a fresh cancellation flag installed on that thread (core/cancel.h),
// which Ctrl-C raises. The engines poll the flag and stop soon after; the
// caller gets KeyboardInterrupt and nothing of the stopped work is kept. The
// same holds when a progress callback raises.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include <absl/functional/function_ref.h>

#include "binding/gil.h"
#include "core/cancel.h"
#include "core/ontology.h"
#include "core/progress.h"
#include "py/caller_poll.h"
#include "py/exceptions.h"
#include "py/progress.h"

namespace _trelvanic {

template <class Work>
auto run_cancellable(Work&& work) -> decltype(work()) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  // A call made for a Reasoner with a progress callback (py/progress.h)
  // reports to it while the caller waits.
  ProgressCallback* progress = active_progress();
  trelvanic_core::ProgressSink sink = progress ? progress->start_call() : nullptr;
  auto job = [&]() -> decltype(work()) {
    trelvanic_core::ScopedCancel installed(flag);
    trelvanic_core::ScopedProgress reporting(sink);
    return work();
  };
  // And a call that hands work back to its caller (py/caller_poll.h) has
  // the caller run it.
  CallerPoll* handed_back = active_caller_poll();
  if (!progress && !handed_back) return trelvanic_binding::run_interruptible(*flag, job);
  return trelvanic_binding::run_interruptible(*flag, job, [progress, handed_back]() -> trelvanic_binding::Result<void> {
    if (progress) {
      if (auto polled = progress->poll(); !polled) return polled;
    }
    if (handed_back) return (*handed_back)();
    return {};
  });
}

// A file load through `run_cancellable`, its loader error mapped.
template <class Load>
trelvanic_binding::Result<trelvanic_core::Ontology> load_cancellable(Load&& load) {
  return run_cancellable([&]() -> trelvanic_binding::Result<trelvanic_core::Ontology> {
    auto loaded = load();
    if (!loaded) return std::unexpected(exceptions::map_parser_py_err(loaded.error()));
    return std::move(*loaded);
  });
}

// A facade runner (facade/session.h: `Runner`) that runs each piece of
// work through `run_cancellable` and keeps the error that stopped one.
//
//   CancellableRunner runs;
//   auto done = open_session(request, trelvanic_facade::Runner(runs));
//   ... a `Stopped` failure maps to runs.stopped()
class CancellableRunner {
 public:
  bool operator()(absl::FunctionRef<void()> work) const {
    auto done = run_cancellable([&]() -> trelvanic_binding::Result<void> {
      work();
      return {};
    });
    if (done) return true;
    stopped_ = std::move(done.error());
    return false;
  }
  // The exception that stopped the last stopped run.
  [[nodiscard]] trelvanic_binding::Error stopped() {
    if (stopped_) return std::move(*stopped_);
    return trelvanic_binding::Error::panic("native code stopped without an error");
  }

 private:
  mutable std::optional<trelvanic_binding::Error> stopped_;
};

}  // namespace _trelvanic
