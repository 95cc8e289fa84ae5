// Horn engine, inside: HornState, what the rules of horn/rules/rules.h read
// and write: the normal forms and their index, the role sets, the contexts
// and the index of their labels, the deferral's tables; and the conclusions
// waiting to be taken (Message, Todo) with the worker that takes them.
//
// The primitives every rule uses are here and nowhere else: a conclusion is
// sent with `emit` (onto the worker's stack when it owns the context, to
// the context's queue on many threads, to the next round when the context
// is made in this one), a subsumer with `push_sub`; `insert_sub` inserts
// one (insert, then fire: its rules run only when it was new); a label's
// context is found or made with `context_of`. The saturation loop
// (horn/saturation.cpp) owns a HornState and runs the rules on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>
#include <absl/types/span.h>

#include "core/cancel.h"
#include "core/progress.h"
#include "el/context_queues.h"
#include "horn/detail/context.h"
#include "horn/detail/role_sets.h"
#include "horn/normal_form.h"
#include "horn/rule_index.h"
#include "horn/saturation.h"

namespace trelvanic_horn::detail {

// A conclusion about a context, waiting to be taken there. Sub: K ⊑ x.
// Back: the link y ⊑ ∃x.K seen from its filler K, which files it among
// its incoming links and answers with what its universals and ⊥ say of y.
// Forward: y ⊑ ∃x.K and y ⊑ ∀S.z with S above x, seen from K, which
// answers with Extend unless it holds z already or z may wait there
// (Context::deferred). Extend: K ⊑ ∃x.(L ∪ {z})
// for L = y's label. ExtendAll: the same with z one that may wait
// (deferrable), which the new label takes as asked.
// Inherit: K's parent derived x. InheritLink: K's parent links over x to
// y.
enum class Kind : uint8_t { Sub, Back, Forward, Extend, ExtendAll, Inherit, InheritLink };
struct Message {
  uint32_t x;
  uint32_t y;
  uint32_t z;
  Kind kind;
};
struct Todo {
  uint32_t context;
  Message m;
};

using Queues = trelvanic_el::ContextQueues<Message>;
constexpr uint32_t kNoContext = ~uint32_t{0};
constexpr uint32_t kNoFiller = ~uint32_t{0};

// Concepts below which the saturation runs on one thread: each round
// starts and stops the workers, and their queues cost more than a small
// input's rules (the undoctored GALEN and galen.owx, 5,200 concepts, stay
// on one thread, where two cost them a tenth more). From there on, one
// thread per kConceptsPerThread, the EL engine's share: the threads pay
// about as they do for the EL engine (classification, best of five on a
// shared machine: the SNOMED-shaped 10,000 with 0.1% of its axioms
// replaced by Horn ones, 19,700 concepts, 0.25 s on three threads, 0.20 s
// on five, 0.19 s on eight; GALEN-EL so mutated, 40,000 concepts, 0.32 s
// on three, 0.25 s on five and on eight; the same taxonomy on each).
constexpr uint32_t kConceptsForThreads = 8192;
constexpr uint32_t kConceptsPerThread = 4096;

// Conclusions below which a round after the first runs on the calling
// thread alone: the later rounds, which take what the at-most rules and the
// contexts made in the round before it asked for, are mostly a few
// dozen conclusions, and starting the workers and their queues costs
// them more than the rules (GALEN-EL with 0.1% of its axioms replaced by
// Horn ones runs 15 rounds on eight threads, 12 of them of fewer than
// 1,000 conclusions, 2 to 5 ms each).
constexpr size_t kConclusionsPerRound = 1024;

// Links with waiting universals (Context::deferred) kept at most, per
// concept: past that a universal's filler goes into the link's label at
// once, as when it may not wait. A universal over roles with many links
// may be sent along each (the SNOMED-shaped 100,000 with 0.1% of its
// axioms replaced by Horn ones sends 200 million before it makes 1,000
// contexts).
constexpr uint64_t kDeferredPerConcept = 64;

// Conclusions a worker takes between two looks at the saturation's
// memory meter.
constexpr uint32_t kConclusionsPerMemoryLook = 1u << 14;
// What one inserted conclusion (a subsumer, a link) adds to the contexts
// on the meter until the next count (held_bytes of the loop in
// saturation.cpp): a subsumer's slot in its set at the sets' load, a
// link's record and key, and the work items it makes, rounded up.
constexpr uint64_t kBytesPerConclusion = 64;

// What one thread holds while it saturates: its work stack, counts and the
// contexts whose at-most rules it asks for, which are run between the
// rounds of the workers (they read the neighbours' state).
struct Worker {
  std::vector<Todo> todo;
  std::vector<Todo> later;  // about contexts made in this round: the next round's
  std::vector<uint32_t> marks, mark_preds, mark_preds2;
  // Predecessors whose at-most rules a successor with at-most
  // restrictions asks for as it files their links (rule_back): not the
  // worker's own contexts, so listed as often as asked.
  std::vector<uint32_t> pred_marks;
  std::vector<uint32_t> pending;  // contexts with links asked for
  std::vector<uint32_t> deferred;  // contexts with new waiting links
  uint64_t deferred_count = 0;     // waiting links added
  uint32_t owned = kNoContext;  // on many threads: the context this worker owns
  Queues::Worker* queue = nullptr;
  HornStats stats;
  trelvanic_core::CancelPoll cancel;
  // Conclusions taken since the worker's last look at the meter, and the
  // inserted ones it has put on the meter (over_memory of the loop).
  uint32_t memory_steps = 0;
  uint64_t metered = 0;
  // Counts the conclusions taken into the phase the caller began.
  trelvanic_core::ProgressTicker progress;
};


// Contexts with waiting links looked over per thread at least, in blocks,
// between rounds (take_up_deferred): fewer are looked over on fewer
// threads (the SNOMED-shaped 10,000 with 0.1% of its axioms replaced by
// Horn ones has 80,000 links waiting in 3,000 contexts at each look).
constexpr size_t kBlocksPerThread = 32;
constexpr size_t kContextsPerBlock = 16;

// Contexts whose at-most rules are looked at in one block
// (at_most_may_fire): a look costs about a microsecond.
constexpr size_t kChecksPerBlock = 256;

// What a thread looking over waiting links holds (look_over): by
// concept, whether the context at hand derives it (bit 0) and the stamp
// of that context (the other bits), and the stamp of the role set it last
// counted for; the fillers waiting over each (Q, K) read so far.
struct WaitScratch {
  struct FillerStamp {
    uint32_t derived, roles;
  };
  std::vector<FillerStamp> stamps;
  uint32_t stamp = 0;
  std::vector<uint32_t> waiting;
  absl::flat_hash_map<uint64_t, std::pair<uint32_t, uint32_t>> waiting_at;  // (Q, K) -> stretch of `waiting`

  // Each look reads the universals as they are now.
  void clear_cache(size_t concepts) {
    if (stamps.empty()) stamps.assign(concepts, {0, 0});
    waiting.clear();
    waiting_at.clear();
  }
  // A stamp no entry of `stamps` holds (below 2^31, never 0).
  uint32_t next_stamp() {
    if (++stamp == uint32_t{1} << 31) {
      std::fill(stamps.begin(), stamps.end(), FillerStamp{0, 0});
      stamp = 1;
    }
    return stamp;
  }
};

// What a deferrable filler's told subsumers read (HornState::waiting_reads).
constexpr uint32_t kRoleRead = 0, kConjunctRead = 1;

// Whose at-most rules a context asks for (HornState::ask_check).
constexpr uint8_t kCheck = 1, kCheckPredecessors = 2, kCheckPredecessorsAround = 4;

// The rules' state (see the top of this file). Grows only between rounds,
// but for the labels a round asks for (made).
struct HornState {
  explicit HornState(const HornNormalForm& nf);

  static uint64_t link_key(uint32_t q, uint32_t l) { return (uint64_t{q} << 32) | l; }

  Link* out_link(uint32_t k, uint32_t q, uint32_t l) {
    Context& x = contexts[k];
    auto it = x.out_keys.find(link_key(q, l));
    return it == x.out_keys.end() ? nullptr : &x.out[it->second];
  }

  const Link* out_link(uint32_t k, uint32_t q, uint32_t l) const {
    const Context& x = contexts[k];
    auto it = x.out_keys.find(link_key(q, l));
    return it == x.out_keys.end() ? nullptr : &x.out[it->second];
  }

  // Whether K holds `a` or will derive it: on one thread, also when a
  // context whose label K's includes (a member's own, or K's parent) holds
  // it already, since K derives at least what that one does.
  bool derives(uint32_t k, uint32_t a) const {
    const Context& x = contexts[k];
    if (x.subsumers.contains(a)) return true;
    if (queues != nullptr || x.label.size() < 2) return false;
    if (x.parent != kNoParent && contexts[x.parent].subsumers.contains(a)) return true;
    for (uint32_t m : x.label) {
      if (contexts[m].subsumers.contains(a)) return true;
    }
    return false;
  }

  // The worker may read and write context k: on one thread any, on many
  // the one it owns.
  bool own(const Worker& w, uint32_t k) const { return queues == nullptr || k == w.owned; }

  // A conclusion about k: onto the worker's stack when k is its own, to
  // k's queue otherwise, and to the next round when k is made in this one.
  void emit(Worker& w, uint32_t k, const Message& m) {
    if (k >= made_from) {
      w.later.push_back({k, m});
    } else if (own(w, k)) {
      w.todo.push_back({k, m});
    } else {
      queues->send(*w.queue, k, m);
    }
  }

  void push_sub(Worker& w, uint32_t k, uint32_t a) {
    if (k < made_from && own(w, k) && contexts[k].subsumers.contains(a)) return;
    emit(w, k, {a, 0, 0, Kind::Sub});
  }

  // Between rounds only.
  void mark(uint32_t k) {
    Context& x = contexts[k];
    if (x.dirty) return;
    x.dirty = true;
    dirty.push_back(k);
  }

  void mark_preds(uint32_t k) {
    contexts[k].for_each_predecessor([&](uint32_t node) { mark(node); });
  }

  // The at-most rules are asked for (run between the rounds): of k
  // (kCheck), of its predecessors (kCheckPredecessors), of theirs and
  // theirs' predecessors (kCheckPredecessorsAround). Each context is
  // listed once per round, by the worker that owns it when it asks.
  void ask_check(Worker& w, uint32_t k, uint8_t what) {
    Context& x = contexts[k];
    const auto fresh = static_cast<uint8_t>(what & ~x.check_asked);
    if (fresh == 0) return;
    x.check_asked |= fresh;
    if ((fresh & kCheck) != 0) w.marks.push_back(k);
    if ((fresh & kCheckPredecessors) != 0) w.mark_preds.push_back(k);
    if ((fresh & kCheckPredecessorsAround) != 0) w.mark_preds2.push_back(k);
  }

  // K ⊑ A inserted: false when K held A already, or is (now) ⊥, which
  // its predecessors learn. Either way K's children learn what is new.
  bool insert_sub(Worker& w, uint32_t k, uint32_t a) {
    Context& x = contexts[k];
    if (!x.subsumers.insert(a)) return false;
    ++w.stats.subsumers;
    for (uint32_t child : x.children) emit(w, child, {a, 0, 0, Kind::Inherit});
    if (a == kBottom) {
      x.bottom = true;
      x.for_each_predecessor([&](uint32_t node) { push_sub(w, node, kBottom); });
    }
    return !x.bottom;
  }

  Universals::Part part_of(uint32_t s) const {
    const bool forward = roles.forward(s), backward = roles.backward(s);
    if (forward) return backward ? Universals::kBoth : Universals::kForward;
    return backward ? Universals::kBackward : Universals::kDormant;
  }

  // When a role set the at-most rules just made set flags of RoleSets, the
  // universals are to be filed again: each context's when it is next read
  // (universals_of), by the one worker that owns it then. No link is over
  // the new set yet, so none has been missed. Between rounds only.
  void wake_dormant() {
    if (roles.take_flipped()) ++filing;
  }

  Universals& universals_of(Context& x) {
    if (x.filed != filing) {
      x.universals.refile([&](uint32_t s) { return part_of(s); });
      x.filed = filing;
    }
    return x.universals;
  }

  // A context's label: fixed once made, so any worker may read it; a
  // label made in this round is read under the lock that made it.
  std::vector<uint32_t> label_of(uint32_t l) {
    if (l < made_from) return contexts[l].label;
    std::lock_guard<std::mutex> lock(labels_mutex);
    return made[l - made_from];
  }

  // The context of a label: ascending, without repeats, ⊤ left out of a
  // label of more. On one thread, a member the context of the member with
  // the most known subsumers holds already adds nothing and is left out
  // (on many, the other contexts' subsumers are not to be read). A label
  // new in a round of the workers gets its id now and its context when
  // the round is over.
  uint32_t context_of(std::vector<uint32_t> label, uint32_t parent = kNoParent);

  // A new context for a label whose conjunction is below the parent's
  // (Context::children): what the parent holds now, and a child's place to
  // take what it derives later. Made on one thread, before any rule ran in
  // the child.
  void seed(uint32_t k, uint32_t parent);

  // The label of context `id` where it is kept: in the context, or in
  // made while the round that asked for it runs.
  std::span<const uint32_t> stored_label(uint32_t id) const {
    if (id < contexts.size()) return contexts[id].label;
    return made[id - made_from];
  }

  // The index of labels holds context ids, hashed and compared through
  // their labels, so a label is kept once; it is looked up by a label.
  struct LabelHash {
    using is_transparent = void;
    const HornState* impl;
    size_t operator()(std::span<const uint32_t> l) const {
      return absl::Hash<absl::Span<const uint32_t>>{}(absl::Span<const uint32_t>(l.data(), l.size()));
    }
    size_t operator()(uint32_t id) const { return (*this)(impl->stored_label(id)); }
  };
  struct LabelEq {
    using is_transparent = void;
    const HornState* impl;
    std::span<const uint32_t> of(uint32_t id) const { return impl->stored_label(id); }
    static std::span<const uint32_t> of(std::span<const uint32_t> l) { return l; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const std::span<const uint32_t> x = of(a), y = of(b);
      return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
  };

  // Whether a universal's filler C may wait at a successor L rather than
  // make the context of L ⊓ C at once: the forall rule leaves it there
  // (Context::deferred) for as long as L ⊓ C would give its predecessor
  // nothing L does not (take_up_deferred).
  bool deferrable(uint32_t c) const { return active[c] == 0; }

  const HornNormalForm& nf;
  RoleSets roles;
  RuleIndex index;
  std::vector<uint8_t> at_most_filler;
  const bool counting;
  // Contexts made from a parent inherit what it derives (Context::parent):
  // only when every round runs on one thread, since a child reads its
  // parent's subsumers (not to be read on many), and without at-most
  // restrictions.
  bool inherits = false;
  std::vector<uint8_t> active;  // by concept: not deferrable
  std::vector<uint32_t> waiting_rows;  // by concept: its start in waiting_reads
  std::vector<Pair> waiting_reads;     // (kRoleRead, S) or (kConjunctRead, X)
  std::vector<uint32_t> deferred_contexts;  // contexts with deferred universals
  uint64_t deferred_total = 0;              // deferred universals waiting, as of the last round
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> closures;  // told_closure
  std::vector<uint8_t> may_bring;  // take_up_deferred's scratch, by concept
  std::vector<uint8_t> seen;       // told_closure's scratch, by concept
  size_t threads = 1;  // of the rounds on many threads
  std::vector<WaitScratch> scratch;  // take_up_deferred's, one per thread
  // Grows only between rounds (made holds what a round asked for).
  ContextStore contexts;
  std::mutex labels_mutex;  // guards ids and made during a round
  absl::flat_hash_set<uint32_t, LabelHash, LabelEq> ids{0, LabelHash{this}, LabelEq{this}};
  std::vector<std::vector<uint32_t>> made;
  uint32_t made_from = kNoContext;  // during a round: the first id made in it
  Queues* queues = nullptr;         // during a round on many threads
  std::vector<uint32_t> dirty;
  uint32_t filing = 0;  // how often flags of RoleSets were set between rounds
};

}  // namespace trelvanic_horn::detail
