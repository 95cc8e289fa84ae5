// EL engine: ContextQueues: the conclusions waiting per context when several
// threads saturate one completion graph (the scheme of ELK's concurrent
// saturation).
//
// Every context has its own queue of waiting conclusions and an activation
// flag. A conclusion is sent to the context it is about; the sender that
// finds the flag down raises it and files the context as ready. A worker
// owns the contexts it took from the ready lists, one at a time: it alone
// reads and writes that context's state, drains its queue, runs the rules
// (conclusions about the owned context go straight onto the worker's own
// stack, all others are sent) and finally lowers the flag, taking the
// context back at once when something arrived meanwhile. So no context is
// ever touched by two threads at once, and no lock guards the rules: a
// queue is a flat vector behind a spin lock held only to append one
// conclusion or to swap the whole vector out, and the ready contexts sit
// on the worker that raised their flag until an idle worker asks for them.
//
// The saturation is over when no worker is busy and the shared ready list
// is empty. A worker is busy from taking ready contexts off the shared
// list until its own ready list is empty and it owns no context; every
// context activated meanwhile lands on the ready list of the busy worker
// that sent to it, and a conclusion for an active context is seen by the
// worker that owns it or will own it before the flag goes down. So work
// exists only on a busy worker or on the shared list. Both change hands
// under one mutex, taken only to share, to take, to go idle and to decide
// the end: a single counter bumped per activation was the hottest cache
// line of the run (a quarter of eight workers' time went to it).
//
// Usage (one Worker per thread; the seeding thread may use worker 0 before
// the others start, then calls publish):
//   ContextQueues<Todo> q(concept_count, threads);
//   q.send(q.worker(0), c, todo); ... q.publish(q.worker(0));
//   per thread:  uint32_t c;
//                while (q.acquire(w, c)) {
//                  do { q.drain(w, c, [&](const Todo& t) { ... }); ... } while (!q.release(w, c));
//                }
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace trelvanic_el {

template <typename Item>
class ContextQueues {
  // A context's queue and activation flag, guarded by a byte-sized spin
  // lock that is held only to append, to take the whole queue, or to
  // lower the flag (a few instructions each).
  struct Slot {
    std::atomic<bool> locked{false};
    bool active = false;
    std::vector<Item> items;
  };

  class Lock {
   public:
    explicit Lock(Slot& s) : s_(s) {
      // A holder that lost its processor would keep the others spinning
      // for a whole time slice: after a short spin, they yield.
      for (uint32_t spins = 0; s_.locked.exchange(true, std::memory_order_acquire);) {
        while (s_.locked.load(std::memory_order_relaxed)) {
          if (++spins < 128) {
            spin_pause();
          } else {
            std::this_thread::yield();
          }
        }
      }
    }
    ~Lock() { s_.locked.store(false, std::memory_order_release); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    Slot& s_;
  };

  static void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

 public:
  class alignas(64) Worker {
    friend class ContextQueues;
    bool busy_ = false;           // counted in busy_workers_
    uint64_t waits_ = 0;          // rounds of acquire that found nothing
    std::vector<Item> batch_;     // the queue taken by the last drain
    std::deque<uint32_t> ready_;  // contexts this worker activated
    // Empty queues of idle contexts, kept for the next ones to activate
    // (their memory is reused instead of allocated per activation).
    std::vector<std::vector<Item>> spare_;
    size_t spare_items_ = 0;  // their room, in items
  };

  ContextQueues(uint32_t contexts, size_t workers)
      : slots_(new Slot[contexts]), workers_(std::max<size_t>(workers, 1)) {}
  ContextQueues(const ContextQueues&) = delete;
  ContextQueues& operator=(const ContextQueues&) = delete;

  Worker& worker(size_t i) { return workers_[i]; }
  uint64_t waits(size_t i) const { return workers_[i].waits_; }
  size_t worker_count() const { return workers_.size(); }

  // Queues `item` for context c, activating c when it was idle.
  void send(Worker& w, uint32_t c, const Item& item) {
    Slot& s = slots_[c];
    bool activated = false;
    {
      Lock lock(s);
      if (s.items.capacity() == 0 && !w.spare_.empty()) {
        s.items.swap(w.spare_.back());
        w.spare_.pop_back();
        w.spare_items_ -= s.items.capacity();
      }
      s.items.push_back(item);
      activated = !s.active;
      s.active = true;
    }
    if (!activated) return;
    w.ready_.push_back(c);
    if (w.ready_.size() > 1 && shared_size_.load(std::memory_order_relaxed) < workers_.size()) share(w);
  }

  // Hands every context the worker activated to the shared list (after
  // seeding, so that all workers start with work), in the order it
  // activated them: the shared list is taken from its end, so the first
  // seeded are taken first. (A run taken in reverse seeding order let the
  // conclusions for contexts seeded early pile up in their queues while
  // the later ones ran: 8.4 M conclusions waiting at once on a
  // SNOMED-shaped 300k, against 0.3 M, about the seeds, in seeding order.)
  void publish(Worker& w) {
    std::lock_guard<std::mutex> lock(ready_mutex_);
    shared_ready_.insert(shared_ready_.end(), w.ready_.rbegin(), w.ready_.rend());
    w.ready_.clear();
    shared_size_.store(shared_ready_.size(), std::memory_order_relaxed);
  }

  // The next context for the worker to own; false once no worker is busy
  // and nothing is shared (the saturation is done) or stop() was called.
  bool acquire(Worker& w, uint32_t& c) {
    for (uint32_t idle = 0;; ++idle) {
      if (stopped_.load(std::memory_order_relaxed)) return false;
      if (!w.ready_.empty()) {
        c = w.ready_.back();
        w.ready_.pop_back();
        return true;
      }
      // The racy reads only spare an idle worker the mutex; poll decides.
      if (w.busy_ || shared_size_.load(std::memory_order_relaxed) > 0 ||
          busy_workers_.load(std::memory_order_relaxed) == 0) {
        const Poll p = poll(w);
        if (p == Poll::Took) continue;
        if (p == Poll::Done) return false;
      }
      ++w.waits_;
      if (idle < 64) {
        spin_pause();
      } else if (idle < 256) {
        std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
  }

  // Calls f(item) for every conclusion waiting at c, which the worker owns.
  // The queue is swapped out whole, so senders never wait on the rules.
  template <typename F>
  void drain(Worker& w, uint32_t c, F&& f) {
    Slot& s = slots_[c];
    w.batch_.clear();
    {
      Lock lock(s);
      s.items.swap(w.batch_);
    }
    for (const Item& item : w.batch_) f(item);
    // A context that gathered a flood of conclusions leaves no flood-sized
    // buffer behind.
    if (w.batch_.capacity() > kSpareRoom) std::vector<Item>().swap(w.batch_);
  }

  // The worker is done with c: true when c is idle now (its queue's
  // memory is given back), false when new conclusions arrived and the
  // worker still owns c.
  bool release(Worker& w, uint32_t c) {
    Slot& s = slots_[c];
    std::vector<Item> spent;
    {
      Lock lock(s);
      if (!s.items.empty()) return false;
      s.active = false;
      spent.swap(s.items);
    }
    if (spent.capacity() != 0 && spent.capacity() <= kSpareItems && w.spare_items_ + spent.capacity() <= kSpareRoom) {
      w.spare_items_ += spent.capacity();
      w.spare_.push_back(std::move(spent));
    }
    return true;
  }

  // Ends every worker's acquire (cancellation, a failure in one worker).
  void stop() { stopped_.store(true, std::memory_order_relaxed); }
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  // Moves the older half of the worker's ready contexts to the shared list.
  void share(Worker& w) {
    const auto half = static_cast<ptrdiff_t>(w.ready_.size() / 2);
    std::lock_guard<std::mutex> lock(ready_mutex_);
    shared_ready_.insert(shared_ready_.end(), w.ready_.begin(), w.ready_.begin() + half);
    w.ready_.erase(w.ready_.begin(), w.ready_.begin() + half);
    shared_size_.store(shared_ready_.size(), std::memory_order_relaxed);
  }

  enum class Poll { Took, Idle, Done };

  // For a worker with nothing of its own: takes a share of the shared ready
  // contexts (the worker is busy), or else the worker is idle, and Done
  // when no worker is busy any more.
  Poll poll(Worker& w) {
    std::lock_guard<std::mutex> lock(ready_mutex_);
    if (!shared_ready_.empty()) {
      const size_t n = std::clamp<size_t>(shared_ready_.size() / (2 * workers_.size()), 1, 256);
      w.ready_.insert(w.ready_.end(), shared_ready_.end() - static_cast<ptrdiff_t>(n), shared_ready_.end());
      shared_ready_.erase(shared_ready_.end() - static_cast<ptrdiff_t>(n), shared_ready_.end());
      shared_size_.store(shared_ready_.size(), std::memory_order_relaxed);
      if (!w.busy_) {
        w.busy_ = true;
        busy_workers_.fetch_add(1, std::memory_order_relaxed);
      }
      return Poll::Took;
    }
    if (w.busy_) {
      w.busy_ = false;
      busy_workers_.fetch_sub(1, std::memory_order_relaxed);
    }
    return busy_workers_.load(std::memory_order_relaxed) == 0 ? Poll::Done : Poll::Idle;
  }

  static constexpr size_t kSpareItems = 1024;  // larger queues are freed
  // The room of the spare queues a worker keeps, in items: enough for the
  // many small queues that come and go, not the memory of a whole run.
  static constexpr size_t kSpareRoom = size_t{1} << 16;

  std::unique_ptr<Slot[]> slots_;
  std::vector<Worker> workers_;
  // Read after every context a worker owned: kept off the lines written
  // while the workers run.
  alignas(64) std::atomic<bool> stopped_{false};

  // The shared ready list and the count of busy workers change under the
  // mutex only; the atomics let an idle worker look without it.
  alignas(64) std::mutex ready_mutex_;
  std::vector<uint32_t> shared_ready_;
  std::atomic<size_t> shared_size_{0};
  std::atomic<size_t> busy_workers_{0};
};

}  // namespace trelvanic_el
