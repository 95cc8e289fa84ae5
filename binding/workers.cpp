#include "binding/workers.h"

#include <pthread.h>

#include <atomic>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace trelvanic_binding {
namespace detail {

// A worker and the handshake with its callers. Workers live as long as the
// process (their threads never end), so a caller may wait on one at any time.
struct Worker {
  std::mutex mutex;
  std::condition_variable given;     // a task was given
  std::condition_variable finished;  // a task has run
  void (*task)(void*) = nullptr;
  void* context = nullptr;
  std::uint64_t started = 0;    // tickets handed out
  std::uint64_t completed = 0;  // the last ticket whose task has run
};

}  // namespace detail

namespace {

using detail::Worker;

struct Pool {
  std::mutex mutex;
  std::vector<Worker*> idle;
};

// The process's pool. A child made by fork() gets a new, empty one: the
// parent's workers do not exist there, and the old pool's lock may have been
// held by one of them at the fork.
std::atomic<Pool*> current_pool{nullptr};

void after_fork_in_child() { current_pool.store(new Pool, std::memory_order_release); }

Pool& pool() {
  static const bool registered = [] {
    current_pool.store(new Pool, std::memory_order_release);
    pthread_atfork(nullptr, nullptr, after_fork_in_child);
    return true;
  }();
  (void)registered;
  return *current_pool.load(std::memory_order_acquire);
}

void serve(Worker* worker, Pool* home) {
  std::unique_lock lock(worker->mutex);
  for (;;) {
    worker->given.wait(lock, [&] { return worker->task != nullptr; });
    void (*task)(void*) = std::exchange(worker->task, nullptr);
    void* context = worker->context;
    const std::uint64_t ticket = worker->started;
    lock.unlock();
    task(context);
    // Idle again before the caller hears of it, so that the caller's next
    // call finds this worker (and the memory and processor it used) again.
    {
      std::lock_guard idle_lock(home->mutex);
      home->idle.push_back(worker);
    }
    lock.lock();
    worker->completed = ticket;
    worker->finished.notify_all();
  }
}

}  // namespace

std::optional<WorkerCall> WorkerCall::start(void (*task)(void*), void* context) noexcept {
  try {
    Pool& p = pool();
    Worker* worker = nullptr;
    {
      std::lock_guard lock(p.mutex);
      if (!p.idle.empty()) {
        worker = p.idle.back();
        p.idle.pop_back();
      }
    }
    if (worker == nullptr) {
      auto fresh = std::make_unique<Worker>();
      std::thread(serve, fresh.get(), &p).detach();
      worker = fresh.release();
    }
    std::uint64_t ticket = 0;
    {
      std::lock_guard lock(worker->mutex);
      worker->task = task;
      worker->context = context;
      ticket = ++worker->started;
    }
    worker->given.notify_one();
    return WorkerCall(worker, ticket);
  } catch (const std::system_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool WorkerCall::wait_for(std::chrono::milliseconds slice) {
  std::unique_lock lock(worker_->mutex);
  return worker_->finished.wait_for(lock, slice, [&] { return worker_->completed >= ticket_; });
}

}  // namespace trelvanic_binding
