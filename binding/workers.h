// Binding layer: the worker threads that run the module's long calls (see
// gil.h).
//
// A long call runs on a worker thread while its caller waits for Ctrl-C.
// Starting a fresh thread for every call cost more than the thread's start:
// the new thread took its memory from another part of the allocator and
// often ran on another processor, so what the previous call built (the
// loaded ontology that a classification then reads) was cold. Workers are
// therefore kept once started: a call takes an idle worker or starts one,
// and a worker that finished its task waits for the next. Calls made at once
// (from several Python threads) each get a worker of their own and still run
// side by side. Workers are never stopped; they wait, using no processor
// time, until the process ends. A child made by fork() has none of its
// parent's threads and starts with no workers.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace trelvanic_binding {

namespace detail {
struct Worker;
}

// One task given to a worker.
class WorkerCall {
 public:
  // Runs `task(context)` on a worker; nothing when no worker can be had (no
  // thread can be started), in which case nothing was run.
  [[nodiscard]] static std::optional<WorkerCall> start(void (*task)(void*), void* context) noexcept;

  // Waits at most `slice` for the task to have run; whether it has. Once it
  // has, whatever it wrote before returning is visible to the caller.
  [[nodiscard]] bool wait_for(std::chrono::milliseconds slice);

 private:
  WorkerCall(detail::Worker* worker, std::uint64_t ticket) : worker_(worker), ticket_(ticket) {}
  detail::Worker* worker_;
  std::uint64_t ticket_;
};

}  // namespace trelvanic_binding
