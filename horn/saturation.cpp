#include "horn/saturation.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "el/engine.h"
#include "horn/detail/state.h"
#include "horn/rules/rules.h"
#include "threads/run.h"

namespace trelvanic_horn {

using trelvanic_el::IdSet;
using namespace detail;

// The rules read and write the state of one context, the one a conclusion
// is about; a conclusion about another context is sent there (on one
// thread, onto the same stack). So several workers may saturate at once,
// each owning one context at a time, as the EL engine's workers do
// (el/context_queues.h). What they cannot do that way runs between their
// rounds on one thread: the at-most rules, which read a context's
// neighbours, and the making of the contexts new labels asked for (a
// conclusion about one waits for the next round).
// The loop takes the conclusions waiting (Message), each with the rules
// of its kind (horn/rules/rules.h); the rules live apart from it.
class HornSaturation::Impl {
 public:
  explicit Impl(const HornNormalForm& nf) : st_(nf) {}

  HornStats run(bool classes, size_t threads, uint64_t memory_limit) {
    memory_limit_ = memory_limit;
    if (memory_limit_ != 0) held_ = held_bytes();
    threads = threads == 0 && st_.nf.concept_count < kConceptsForThreads
                  ? 1
                  : trelvanic_el::saturation_threads_for(st_.nf.concept_count, threads, kConceptsPerThread);
    st_.inherits = threads == 1 && !st_.counting;
    st_.threads = threads;
    Worker seed;
    st_.push_sub(seed, kTop, kTop);
    for (uint32_t i = 0; classes && i < st_.nf.class_count; ++i) {
      const uint32_t c = HornNormalForm::class_concept(i);
      st_.push_sub(seed, c, c);
    }
    drive(std::move(seed.todo));
    return stats_;
  }

  // The context of a label (a conjunction of concepts) after run(), made
  // and saturated with what it leads to by saturate_labels().
  uint32_t add_label(std::vector<uint32_t> label) {
    const uint32_t id = st_.context_of(std::move(label));
    if (!st_.contexts[id].active) added_.push_back({id, {kTop, 0, 0, Kind::Sub}});
    return id;
  }

  HornStats saturate_labels() {
    std::vector<Todo> work;
    work.swap(added_);
    if (!work.empty()) drive(std::move(work));
    return stats_;
  }

  const IdSet<uint32_t>& subsumers(uint32_t c) const { return st_.contexts[c].subsumers; }
  bool unsatisfiable(uint32_t c) const { return st_.contexts[c].bottom; }

 private:
  // Takes the conclusions given and all they lead to: rounds of the
  // workers, the at-most rules, the deferred universals, until nothing is
  // left; then the run's figures.
  void drive(std::vector<Todo> work) {
    const size_t threads = st_.threads;
    while (!stats_.cancelled) {
      // Rounds of the workers until no conclusion waits, then the at-most
      // rules on one thread, whose conclusions start the next rounds; once
      // they ask for nothing, the deferred universals that may matter now.
      for (bool first = rounds_ == 0; !work.empty() && !stats_.cancelled; first = false) {
        const size_t n = first || work.size() >= kConclusionsPerRound ? threads : 1;
        work = round(std::move(work), n);
        ++rounds_;
      }
      if (stats_.cancelled) break;
      Worker w;
      if (over_memory_now()) {
        stats_.cancelled = stats_.out_of_memory = true;
        break;
      }
      if (!st_.dirty.empty()) {
        std::vector<uint32_t> batch;
        batch.swap(st_.dirty);
        for (uint32_t k : batch) st_.contexts[k].dirty = false;
        const std::vector<uint8_t> fires = at_most_may_fire(st_, batch);
        for (size_t i = 0; i < batch.size(); ++i) {
          ++stats_.checks;
          if (fires[i] != 0) check_at_most(st_, w, batch[i]);
        }
      } else if (!take_up_deferred(st_, w)) {
        break;
      }
      take(w);
      work = std::move(w.todo);
    }
    stats_.contexts = st_.contexts.size();
    stats_.role_sets = st_.roles.size() - st_.nf.role_count;
    stats_.memory_bytes = held_bytes();
  }

  // The bytes the contexts and the index of their labels hold now.
  size_t held_bytes() const {
    size_t bytes = 0;
    st_.contexts.for_each([&](const Context& c) {
      bytes += sizeof(Context) + c.label.capacity() * 4 + c.subsumers.memory_bytes() +
               (c.universals.capacity() + c.at_most.capacity() + c.pending.capacity()) * 8 +
               c.pending_all.capacity() * 12 + c.out.capacity() * sizeof(Link) +
               c.deferred.capacity() * sizeof(Context::Deferred) + c.in.capacity() * sizeof(Context::Incoming) +
               c.children.capacity() * 4 + c.out_keys.capacity() * 13;
      for (const Context::Incoming& g : c.in) bytes += g.nodes.capacity() * 4;
      if (c.deferred_keys) bytes += sizeof(*c.deferred_keys) + c.deferred_keys->capacity() * 9;
    });
    // The index of the labels of more than one concept (an id per slot;
    // the labels are the contexts' own, counted above).
    return bytes + st_.ids.capacity() * (sizeof(uint32_t) + 1);
  }

  // One round: the conclusions given, and all they lead to, taken on
  // `threads` workers (on the calling thread alone when 1); returns the
  // conclusions about contexts made meanwhile (on many threads), which
  // exist from now on.
  std::vector<Todo> round(std::vector<Todo> work, size_t threads) {
    std::vector<Worker> workers(std::max<size_t>(threads, 1));
    if (workers.size() == 1) {
      // Contexts are made as they are asked for: one round takes all.
      Worker& w = workers[0];
      w.todo = std::move(work);
      loop(w);
    } else {
      st_.made_from = static_cast<uint32_t>(st_.contexts.size());
      Queues queues(st_.made_from, workers.size());
      st_.queues = &queues;
      for (size_t i = 0; i < workers.size(); ++i) workers[i].queue = &queues.worker(i);
      for (const Todo& t : work) st_.emit(workers[0], t.context, t.m);
      queues.publish(queues.worker(0));
      trelvanic_threads::run_on_threads(
          workers.size(), [&](size_t i) { work_on(workers[i], queues); }, [&] { queues.stop(); });
      if (queues.stopped()) stats_.cancelled = true;
      st_.queues = nullptr;
    }
    // A stopped round leaves no closure to go on with: what its workers
    // left to do is dropped at once (their lists about contexts made in
    // it can outgrow what the saturation held when it stopped).
    bool stopped = stats_.cancelled;
    for (const Worker& w : workers) {
      stopped = stopped || w.stats.cancelled;
      stats_.out_of_memory = stats_.out_of_memory || w.stats.out_of_memory;
    }
    if (stopped) {
      stats_.cancelled = true;
      st_.made.clear();
      st_.made_from = kNoContext;
      return {};
    }
    // The contexts new labels asked for.
    for (std::vector<uint32_t>& label : st_.made) {
      st_.contexts.emplace_back().label = std::move(label);
    }
    st_.made.clear();
    st_.made_from = kNoContext;
    std::vector<Todo> next;
    for (Worker& w : workers) {
      take(w);
      next.insert(next.end(), w.later.begin(), w.later.end());
    }
    return next;
  }

  // Counts a worker's conclusions and files the contexts whose at-most
  // rules it asked for.
  void take(Worker& w) {
    st_.deferred_contexts.insert(st_.deferred_contexts.end(), w.deferred.begin(), w.deferred.end());
    w.deferred.clear();
    st_.deferred_total += std::exchange(w.deferred_count, 0);
    stats_.subsumers += w.stats.subsumers;
    stats_.taken_up += w.stats.taken_up;
    stats_.links += w.stats.links;
    w.metered = 0;
    stats_.cancelled = stats_.cancelled || w.stats.cancelled;
    stats_.out_of_memory = stats_.out_of_memory || w.stats.out_of_memory;
    w.stats = {};
    // Each context is listed once (ask_check); the bits are cleared for
    // the next round.
    for (auto* list : {&w.marks, &w.mark_preds, &w.mark_preds2}) {
      std::sort(list->begin(), list->end());
      for (uint32_t k : *list) st_.contexts[k].check_asked = 0;
    }
    for (uint32_t k : w.marks) st_.mark(k);
    for (uint32_t k : w.pred_marks) st_.mark(k);
    w.pred_marks.clear();
    for (uint32_t k : w.mark_preds) st_.mark_preds(k);
    for (uint32_t k : w.mark_preds2) {
      st_.contexts[k].for_each_predecessor([&](uint32_t node) {
        st_.mark(node);
        st_.mark_preds(node);
      });
    }
    w.marks.clear();
    w.mark_preds.clear();
    w.mark_preds2.clear();
  }

  // One worker of a round on many threads: owns one context at a time and
  // takes the conclusions queued there.
  void work_on(Worker& w, Queues& queues) {
    uint32_t c = 0;
    while (queues.acquire(*w.queue, c)) {
      w.owned = c;
      do {
        queues.drain(*w.queue, c, [&](const Message& m) { w.todo.push_back({c, m}); });
        loop(w);
        if (w.stats.cancelled) queues.stop();
      } while (!queues.stopped() && !queues.release(*w.queue, c));
      w.owned = kNoContext;
    }
    if (queues.stopped()) w.stats.cancelled = true;
  }

  // Takes the worker's stack and then the links its contexts asked for,
  // until neither has work.
  void loop(Worker& w) {
    do {
      take_todo(w);
      make_pending(st_, w);
    } while (!w.todo.empty());
  }

  // The saturation's memory meter: what the contexts held at the last
  // count (held_), what the conclusions inserted since add to them at
  // kBytesPerConclusion each (grown_), and the worker's own stack. It
  // counts what this run holds, never what the process held before it.
  // Every kConclusionsPerMemoryLook conclusions: whether that is over the
  // limit.
  bool over_memory(Worker& w) {
    if (memory_limit_ == 0 || ++w.memory_steps < kConclusionsPerMemoryLook) return false;
    w.memory_steps = 0;
    const uint64_t inserted = w.stats.subsumers + w.stats.links;
    const uint64_t grown = grown_.fetch_add((inserted - w.metered) * kBytesPerConclusion, std::memory_order_relaxed) +
                           (inserted - w.metered) * kBytesPerConclusion;
    w.metered = inserted;
    return held_ + grown + w.todo.capacity() * sizeof(Todo) > memory_limit_;
  }

  // Between rounds: whether the run holds more than the limit, counted
  // afresh once the meter says so (the count walks every context).
  bool over_memory_now() {
    if (memory_limit_ == 0 || held_ + grown_.load(std::memory_order_relaxed) <= memory_limit_) return false;
    held_ = held_bytes();
    grown_.store(0, std::memory_order_relaxed);
    return held_ > memory_limit_;
  }

  void take_todo(Worker& w) {
    while (!w.todo.empty()) {
      const bool out_of_memory = over_memory(w);
      if (out_of_memory || w.cancel()) {
        w.stats.cancelled = true;
        w.stats.out_of_memory = w.stats.out_of_memory || out_of_memory;
        w.todo.clear();
        return;
      }
      const Todo t = w.todo.back();
      w.todo.pop_back();
      w.progress.tick();
      Context& x = st_.contexts[t.context];
      if (!x.active) rule_init(st_, w, t.context);
      switch (t.m.kind) {
        case Kind::Sub:
          on_subsumer(st_, w, t.context, t.m.x);
          break;
        case Kind::Back:
          rule_back(st_, w, t.context, t.m.x, t.m.y);
          break;
        case Kind::Forward:
          rule_forward(st_, w, t.context, t.m.x, t.m.y, t.m.z);
          break;
        case Kind::Extend:
          // z is among K's universals over x, which the link takes.
          ask_link(st_, w, t.context, t.m.x, t.m.y);
          break;
        case Kind::ExtendAll:
          // z may wait and is to be taken now.
          ask_link(st_, w, t.context, t.m.x, t.m.y, t.m.z);
          break;
        case Kind::Inherit:
          on_inherited(st_, w, t.context, t.m.x);
          break;
        case Kind::InheritLink:
          rule_inherit_link(st_, w, t.context, t.m.x, t.m.y);
          break;
      }
    }
  }

  HornState st_;
  uint64_t rounds_ = 0;
  uint64_t memory_limit_ = 0;  // bytes the run may hold (0: not looked at)
  uint64_t held_ = 0;          // the contexts' bytes at the last count (over_memory_now)
  std::atomic<uint64_t> grown_{0};  // bytes the conclusions inserted since then add
  HornStats stats_;
  std::vector<Todo> added_;  // the labels add_label made, to be saturated
};


HornSaturation::HornSaturation(const HornNormalForm& nf) : impl_(std::make_unique<Impl>(nf)) {}
HornSaturation::~HornSaturation() = default;
HornStats HornSaturation::run(bool classes, size_t threads, uint64_t memory_limit) {
  return impl_->run(classes, threads, memory_limit);
}
uint32_t HornSaturation::add_label(std::vector<uint32_t> label) { return impl_->add_label(std::move(label)); }
HornStats HornSaturation::saturate_labels() { return impl_->saturate_labels(); }
const IdSet<uint32_t>& HornSaturation::subsumers(uint32_t c) const { return impl_->subsumers(c); }
bool HornSaturation::unsatisfiable(uint32_t c) const { return impl_->unsatisfiable(c); }

}  // namespace trelvanic_horn
