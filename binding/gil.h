// Binding layer: running native work with the interpreter lock released.
//
// `allow_threads(work)` releases the lock, runs `work()` (which returns a
// `Result<T>`), and takes the lock back before returning its result, also
// when `work` throws: a C++ exception becomes the panic exception's lazy
// error, so nothing escapes into CPython. `work` must not touch Python
// objects and must fail only with lazy errors (`Error::lazy` and kin),
// which carry the exception class and message out as plain values.
// `run_interruptible(stop, work)` does the same on a worker thread while the
// caller looks for Ctrl-C, raising `stop` and the signal's exception when
// one comes.
#pragma once

#include <Python.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

#include "binding/error.h"
#include "binding/workers.h"

namespace trelvanic_binding {

// How long the waiting caller of `run_interruptible` sleeps between two
// looks for a pending signal.
inline constexpr std::chrono::milliseconds kSignalSlice{20};

namespace detail {
struct LockRestorer {
  PyThreadState* state;
  ~LockRestorer() { PyEval_RestoreThread(state); }
};

// `work()`, with a C++ exception turned into a lazy error.
template <class Work>
auto guarded(Work& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc& e) {
    // An engine that stopped at a memory limit of its own throws a kind of
    // bad_alloc whose text says which; the allocator's says nothing more.
    return std::unexpected(Error::lazy(
        memory_error_type, typeid(e) == typeid(std::bad_alloc) ? "out of memory in native code" : e.what()));
  } catch (const std::exception& e) {
    return std::unexpected(Error::panic(std::string("native code failed: ") + e.what()));
  } catch (...) {
    return std::unexpected(Error::panic("native code failed with an unknown exception"));
  }
}
}  // namespace detail


template <class Work>
auto allow_threads(Work&& work) -> decltype(work()) {
  detail::LockRestorer restore{PyEval_SaveThread()};
  return detail::guarded(work);
}

// Like `allow_threads`, but interruptible: `work()` runs on a worker thread
// (binding/workers.h: kept between calls) while the calling thread, lock
// released, waits for it in slices of `kSignalSlice` and between slices
// takes the lock to run pending signal handlers (`PyErr_CheckSignals`; only
// the main thread has any). When a handler raises (Ctrl-C:
// KeyboardInterrupt), `stop` is set, the worker is waited for (`work` is
// expected to poll `stop` and end soon), its result is dropped and the
// handler's exception is the result. Without a worker to be had, `work` runs
// here as under `allow_threads`.
//
// With `poll`, the waiting caller also calls `poll()` (a `Result<void>`)
// after each slice's look for signals, with the lock held; an error from it
// stops the work as an interrupt does and is the result.
template <class Work, class Poll>
auto run_interruptible(std::atomic<bool>& stop, Work&& work, Poll&& poll) -> decltype(work()) {
  using R = decltype(work());
  struct Task {
    Work& work;
    std::optional<R> result;
    static void run(void* self) {
      auto* task = static_cast<Task*>(self);
      task->result.emplace(detail::guarded(task->work));
    }
  } task{work, std::nullopt};
  PyThreadState* state = PyEval_SaveThread();
  std::optional<WorkerCall> call = WorkerCall::start(&Task::run, &task);
  if (!call) {
    R r = detail::guarded(work);
    PyEval_RestoreThread(state);
    return r;
  }
  std::optional<Error> interrupted;
  while (!call->wait_for(kSignalSlice)) {
    if (interrupted) continue;
    PyEval_RestoreThread(state);
    if (PyErr_CheckSignals() < 0) {
      interrupted.emplace(Error::fetch());
      stop.store(true, std::memory_order_relaxed);
    } else if (Result<void> polled = poll(); !polled) {
      interrupted.emplace(std::move(polled.error()));
      stop.store(true, std::memory_order_relaxed);
    }
    state = PyEval_SaveThread();
  }
  PyEval_RestoreThread(state);
  if (interrupted) return std::unexpected(std::move(*interrupted));
  return std::move(*task.result);
}

template <class Work>
auto run_interruptible(std::atomic<bool>& stop, Work&& work) -> decltype(work()) {
  return run_interruptible(stop, std::forward<Work>(work), []() -> Result<void> { return {}; });
}

}  // namespace trelvanic_binding
