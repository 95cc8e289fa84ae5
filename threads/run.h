// Threads: running one piece of work on several threads at once.
#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace trelvanic_threads {

// Calls work(w) for w in [0, count) on threads of its own, the calling
// thread taking w = 0, and waits for all of them. When the system gives
// fewer threads than asked for, the works not started are left out (work
// shared through a common counter or queue is then done by the others).
// The first exception a work throws is raised again here once all are
// done; `on_failure` runs as soon as one throws (to stop the others).
// Returns how many works ran.
template <typename Work, typename OnFailure>
size_t run_on_threads(size_t count, Work&& work, OnFailure&& on_failure) {
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto body = [&](size_t w) {
    try {
      work(w);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure) failure = std::current_exception();
      on_failure();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(count > 0 ? count - 1 : 0);
  for (size_t w = 1; w < count; ++w) {
    try {
      pool.emplace_back(body, w);
    } catch (const std::system_error&) {
      break;
    }
  }
  body(0);
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  return pool.size() + 1;
}

template <typename Work>
size_t run_on_threads(size_t count, Work&& work) {
  return run_on_threads(count, work, [] {});
}

}  // namespace trelvanic_threads
