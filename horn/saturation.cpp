#include "horn/saturation.h"

#include <algorithm>
#include <array>
#include <atomic>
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
#include "el/engine.h"
#include "threads/run.h"

namespace trelvanic_horn {

using trelvanic_el::IdSet;

namespace {

using Pair = std::pair<uint32_t, uint32_t>;

// Sets of directed roles: a role is the set of itself (id = role), larger
// sets get ids after the roles. Each keeps, as bit rows, the roles above
// some member (up) and above some member's inverse (inv_up).
class RoleSets {
 public:
  explicit RoleSets(const HornNormalForm& nf)
      : nf_(nf), words_((nf.role_count + 63) / 64), used_(nf.role_count, 0), forward_(nf.role_count, 0),
        backward_(nf.role_count, 0) {
    for (uint32_t r = 0; r < nf.role_count; ++r) add({r});
    for (const RoleForm& e : nf.existentials) use(e.role);
    flipped_ = false;
  }

  // Whether a universal over s may go forward along a link (s is above a
  // member of some role set made so far) or back along one (s is above the
  // inverse of such a member). Links are over the roles of existentials;
  // the at-most rules make sets of them and their inverses, and only these
  // can set a flag later (`take_flipped`).
  bool forward(uint32_t s) const { return forward_[s] != 0; }
  bool backward(uint32_t s) const { return backward_[s] != 0; }
  // Whether a flag was set since last asked.
  bool take_flipped() { return std::exchange(flipped_, false); }

  bool up(uint32_t q, uint32_t s) const { return bit(up_, q, s); }
  bool inv_up(uint32_t q, uint32_t s) const { return bit(inv_up_, q, s); }
  const std::vector<uint32_t>& members(uint32_t q) const { return members_[q]; }
  // Whether the members of q include those of m (includes) or their
  // inverses (includes_inverse): then unite(q, m), or unite(q, inverse(m)),
  // is q. Reads only, as the rules between rounds may on many threads.
  bool includes(uint32_t q, uint32_t m) const {
    return std::ranges::all_of(members_[m], [&](uint32_t r) { return std::ranges::binary_search(members_[q], r); });
  }
  bool includes_inverse(uint32_t q, uint32_t m) const {
    return std::ranges::all_of(members_[m], [&](uint32_t r) {
      return std::ranges::binary_search(members_[q], HornNormalForm::inverse(r));
    });
  }
  size_t size() const { return members_.size(); }

  uint32_t unite(uint32_t a, uint32_t b) {
    if (a == b) return a;
    std::vector<uint32_t> m = members_[a];
    m.insert(m.end(), members_[b].begin(), members_[b].end());
    return intern(std::move(m));
  }
  uint32_t inverse(uint32_t q) {
    std::vector<uint32_t> m;
    for (uint32_t r : members_[q]) m.push_back(HornNormalForm::inverse(r));
    return intern(std::move(m));
  }

 private:
  bool bit(const std::vector<uint64_t>& rows, uint32_t q, uint32_t s) const {
    return ((rows[size_t{q} * words_ + s / 64] >> (s % 64)) & 1u) != 0;
  }
  void use(uint32_t r) {
    if (used_[r] != 0) return;
    used_[r] = 1;
    for (uint32_t s : nf_.roles.up(r)) flipped_ |= std::exchange(forward_[s], uint8_t{1}) == 0;
    for (uint32_t s : nf_.roles.up(HornNormalForm::inverse(r)))
      flipped_ |= std::exchange(backward_[s], uint8_t{1}) == 0;
  }
  uint32_t intern(std::vector<uint32_t> m) {
    std::sort(m.begin(), m.end());
    m.erase(std::unique(m.begin(), m.end()), m.end());
    for (uint32_t r : m) use(r);
    if (m.size() == 1) return m[0];
    if (auto it = ids_.find(m); it != ids_.end()) return it->second;
    const uint32_t id = add(m);
    ids_.emplace(std::move(m), id);
    return id;
  }
  uint32_t add(const std::vector<uint32_t>& m) {
    const uint32_t id = static_cast<uint32_t>(members_.size());
    members_.push_back(m);
    up_.resize(up_.size() + words_, 0);
    inv_up_.resize(inv_up_.size() + words_, 0);
    for (uint32_t r : m) {
      for (uint32_t s : nf_.roles.up(r)) up_[size_t{id} * words_ + s / 64] |= uint64_t{1} << (s % 64);
      for (uint32_t s : nf_.roles.up(HornNormalForm::inverse(r)))
        inv_up_[size_t{id} * words_ + s / 64] |= uint64_t{1} << (s % 64);
    }
    return id;
  }

  const HornNormalForm& nf_;
  const uint32_t words_;
  std::vector<std::vector<uint32_t>> members_;
  std::vector<uint64_t> up_, inv_up_;
  std::vector<uint8_t> used_, forward_, backward_;  // by role
  bool flipped_ = false;
  absl::flat_hash_map<std::vector<uint32_t>, uint32_t> ids_;
};

// The normal forms filed under the concept that triggers them, in flat
// lists with one offsets row per concept, so a new subsumer's rules cost
// one cache miss to find rather than one per list:
//   subs      A ⊑ B               as B
//   conjs     A ⊓ X ⊑ B           as (X, B), sorted by X (under either conjunct)
//   exists    A ⊑ ∃R.B            as (R, B)
//   alls      A ⊑ ∀R.B            as (R, B)
//   at_most   A ⊑ ≤1 R.B          as (R, B)
class Triggers {
 public:
  explicit Triggers(const HornNormalForm& nf) : rows_(size_t{nf.concept_count} + 1) {
    std::vector<std::pair<uint32_t, uint32_t>> subs;
    std::vector<std::pair<uint32_t, Pair>> conjs, exists, alls, at_most;
    for (const Inclusion& i : nf.inclusions) subs.push_back({i.sub, i.super});
    for (const Conjunction& c : nf.conjunctions) {
      conjs.push_back({c.left, {c.right, c.super}});
      if (c.right != c.left) conjs.push_back({c.right, {c.left, c.super}});
    }
    std::sort(conjs.begin(), conjs.end());
    for (const RoleForm& e : nf.existentials) exists.push_back({e.sub, {e.role, e.filler}});
    for (const RoleForm& u : nf.universals) alls.push_back({u.sub, {u.role, u.filler}});
    for (const RoleForm& m : nf.at_most_one) at_most.push_back({m.sub, {m.role, m.filler}});
    file(subs, subs_, &Row::subs);
    file(conjs, conjs_, &Row::conjs);
    file(exists, exists_, &Row::exists);
    file(alls, alls_, &Row::alls);
    file(at_most, at_most_, &Row::at_most);
  }

  std::span<const uint32_t> subs(uint32_t a) const { return span(subs_, a, &Row::subs); }
  std::span<const Pair> conjs(uint32_t a) const { return span(conjs_, a, &Row::conjs); }
  std::span<const Pair> exists(uint32_t a) const { return span(exists_, a, &Row::exists); }
  std::span<const Pair> alls(uint32_t a) const { return span(alls_, a, &Row::alls); }
  std::span<const Pair> at_most(uint32_t a) const { return span(at_most_, a, &Row::at_most); }

 private:
  struct Row {
    uint32_t subs = 0, conjs = 0, exists = 0, alls = 0, at_most = 0;
  };

  // Files (key, item) pairs by key (stably), each key's start in its row.
  template <typename T>
  void file(std::vector<std::pair<uint32_t, T>>& pairs, std::vector<T>& items, uint32_t Row::* start) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    items.reserve(pairs.size());
    size_t k = 0;
    for (uint32_t row = 0; row < rows_.size(); ++row) {
      rows_[row].*start = static_cast<uint32_t>(items.size());
      for (; k < pairs.size() && pairs[k].first == row; ++k) items.push_back(pairs[k].second);
    }
  }
  template <typename T>
  std::span<const T> span(const std::vector<T>& items, uint32_t a, uint32_t Row::* start) const {
    const uint32_t from = rows_[a].*start;
    return {items.data() + from, rows_[a + 1].*start - from};
  }

  std::vector<Row> rows_;
  std::vector<uint32_t> subs_;
  std::vector<Pair> conjs_, exists_, alls_, at_most_;
};

constexpr uint32_t kNoParent = ~uint32_t{0};

struct Link {
  uint32_t roles;  // a role set
  uint32_t node;   // a context
  bool inherited : 1;  // an outgoing link of the parent (see Context)
  // An outgoing link whose successor asked for an extended one, not made
  // yet (Context::pending): that one takes or sends on every universal K
  // has when it is made, so none is forwarded along this link meanwhile.
  bool asked : 1 = false;
  // K ⊑ ∃Q.L' was made for this link K ⊑ ∃Q.L, with L' ⊑ L, taking or
  // sending on every universal K had then (Impl::add_link): what L' is
  // told derives what L is, and K's later universals go along that link
  // instead. None goes along this one any more, its extension asked for
  // is not made, and its waiting fillers are dropped.
  bool replaced : 1 = false;
  // On many threads: how many universals K had when a label for this
  // link was last made (twice that, plus one when it took every
  // universal, ExtendAll; 0 for none): while K has no more, a new one of
  // the same kind is that label again and is not built. In the link's
  // padding; from kUnknownCount on, not known.
  uint16_t extended = 0;
};
constexpr uint16_t kUnknownCount = UINT16_MAX;

// What K ⊑ ∀S.C (kept as (S, C)) may do: go forward along a link over a
// role below S, go back along one over a role whose inverse is below S
// (RoleSets::forward, backward), both, or neither yet (kept only with
// at-most restrictions, until a role set the merges make lets it act).
// One list in that order of parts, forward only first, so each scan reads
// one stretch and nothing is held twice.
class Universals {
 public:
  enum Part : uint8_t { kForward, kBoth, kBackward, kDormant };

  std::span<const Pair> forward() const { return {items_.data(), starts_[kBackward]}; }
  std::span<const Pair> backward() const {
    return {items_.data() + starts_[kBoth], starts_[kDormant] - starts_[kBoth]};
  }
  size_t size() const { return items_.size(); }
  size_t capacity() const { return items_.capacity(); }

  // Appended at the end of its part: the first item of each later part
  // moves to that part's end.
  void add(Pair u, Part part) {
    items_.push_back(u);
    size_t pos = items_.size() - 1;
    for (int p = kDormant; p > part; --p) {
      std::swap(items_[pos], items_[starts_[p]]);
      pos = starts_[p]++;
    }
  }
  // Files every item again by `part_of` (after flags of RoleSets were set).
  template <typename F>
  void refile(F&& part_of) {
    std::vector<Pair> all;
    all.swap(items_);
    starts_ = {};
    for (const Pair& u : all) add(u, part_of(u.first));
  }

 private:
  std::vector<Pair> items_;
  std::array<uint32_t, 4> starts_{};  // where each part starts (kForward's at 0)
};

struct Context {
  std::vector<uint32_t> label;  // ascending; fixed once made
  IdSet<uint32_t> subsumers;
  bool active = false;
  bool bottom = false;
  bool dirty = false;  // waits for the at-most rules
  // The at-most rules asked for in this round (Impl::ask_check), so a
  // worker lists the context once however often it asks.
  uint8_t check_asked = 0;
  bool replaces = false;  // some outgoing link is replaced (Link::replaced)
  Universals universals;  // filed as of `filed` (Impl::universals_of)
  uint32_t filed = 0;
  std::vector<Pair> at_most;     // (S, C): K ⊑ ≤1 S.C
  std::vector<Link> out;
  // The incoming links by their role sets: a universal going back asks
  // each set once, not each predecessor.
  struct Incoming {
    uint32_t roles;
    std::vector<uint32_t> nodes;
  };
  std::vector<Incoming> in;
  template <typename F>
  void for_each_predecessor(F&& f) const {
    for (const Incoming& g : in)
      for (uint32_t node : g.nodes) f(node);
  }
  absl::flat_hash_map<uint64_t, uint32_t> out_keys;  // (Q, L) -> its index in out
  // Links asked for and not made yet: (Q, y) for K ⊑ ∃Q.L, L = y's label
  // with what K's universals over Q add to it (made once K's queue is
  // empty, so a successor takes at once the universals K has by then
  // rather than one more context per universal that arrives later).
  std::vector<Pair> pending;
  // The same for links to take a universal's filler that may wait
  // (Kind::ExtendAll): (Q, y, C).
  std::vector<std::array<uint32_t, 3>> pending_all;
  // A context made for a label L ∪ F from the context of L (its parent:
  // the filler of an existential, or the successor a link extends) starts
  // with the parent's subsumers, universals and outgoing links, and takes
  // each one the parent derives later (Inherit, InheritLink): L ∪ F ⊑ L,
  // so they hold here too, and the rules the parent ran for them need not
  // run again. Only what reaches this context's own neighbours runs here:
  // an inherited universal goes back to its predecessors and forward along
  // its own links, an inherited conjunct joins its own subsumers, and its
  // own universals go forward along the inherited links too. One thread
  // only and without at-most restrictions (whose rules read the
  // neighbours of every link).
  std::vector<uint32_t> children;
  uint32_t parent = kNoParent;
  std::vector<Pair> own_universals;  // with a parent: those of its own subsumers
  // Links whose predecessor's universals wait here, not yet taken into
  // the link's label (Impl::deferrable): K ⊑ ∃Q.(this context) with
  // K ⊑ ∀S.C, S above Q, for some C this context does not derive. Kept
  // once per link, not per universal: the universals are K's own, read
  // when they are taken up.
  struct Deferred {
    uint32_t roles, pred;
  };
  std::vector<Deferred> deferred;
  // (Q, K) of each in `deferred`; made with the first (most contexts
  // have none).
  std::unique_ptr<absl::flat_hash_set<uint64_t>> deferred_keys;
  bool listed = false;  // among Impl::deferred_contexts_
};

// The contexts by id, in chunks of fixed size: a context keeps its address
// as more are made (the rules hold references across the making of new
// ones), and finding one costs a shift and a mask.
class ContextStore {
 public:
  Context& operator[](uint32_t k) { return chunks_[k >> kShift][k & kMask]; }
  const Context& operator[](uint32_t k) const { return chunks_[k >> kShift][k & kMask]; }
  uint32_t size() const { return size_; }
  Context& emplace_back() {
    if ((size_ & kMask) == 0) chunks_.push_back(std::make_unique<Context[]>(size_t{1} << kShift));
    return (*this)[size_++];
  }
  void resize(uint32_t n) {
    while (size_ < n) emplace_back();
  }
  template <typename F>
  void for_each(F&& f) const {
    for (uint32_t k = 0; k < size_; ++k) f((*this)[k]);
  }
  template <typename F>
  void for_each_mutable(F&& f) {
    for (uint32_t k = 0; k < size_; ++k) f((*this)[k]);
  }

 private:
  static constexpr uint32_t kShift = 10;
  static constexpr uint32_t kMask = (uint32_t{1} << kShift) - 1;
  std::vector<std::unique_ptr<Context[]>> chunks_;
  uint32_t size_ = 0;
};

// A conclusion about a context, waiting to be taken there. Sub: K ⊑ x.
// Back: the link y ⊑ ∃x.K seen from its filler K, which files it among
// its incoming links and answers with what its universals and ⊥ say of y.
// Forward: y ⊑ ∃x.K and y ⊑ ∀S.z with S above x, seen from K, which
// answers with Extend unless it holds z already or z may wait there
// (Context::deferred). Extend: K ⊑ ∃x.(L ∪ {z})
// for L = y's label. ExtendAll: the same with z one that may wait
// (Impl::deferrable), which the new label takes as asked.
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
// on the meter until the next count (Impl::held_bytes): a subsumer's slot
// in its set at the sets' load, a link's record and key, and the work
// items it makes, rounded up.
constexpr uint64_t kBytesPerConclusion = 64;

// What one thread holds while it saturates: its work stack, counts and the
// contexts whose at-most rules it asks for, which are run between the
// rounds of the workers (they read the neighbours' state).
struct Worker {
  std::vector<Todo> todo;
  std::vector<Todo> later;  // about contexts made in this round: the next round's
  std::vector<uint32_t> marks, mark_preds, mark_preds2;
  // Predecessors whose at-most rules a successor with at-most
  // restrictions asks for as it files their links (take_link): not the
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
  // inserted ones it has put on the meter (Impl::over_memory).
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
// (Impl::at_most_may_fire): a look costs about a microsecond.
constexpr size_t kChecksPerBlock = 256;

// What a thread looking over waiting links holds (Impl::look_over): by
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


}  // namespace

// The rules read and write the state of one context, the one a conclusion
// is about; a conclusion about another context is sent there (on one
// thread, onto the same stack). So several workers may saturate at once,
// each owning one context at a time, as the EL engine's workers do
// (el/context_queues.h). What they cannot do that way runs between their
// rounds on one thread: the at-most rules, which read a context's
// neighbours, and the making of the contexts new labels asked for (a
// conclusion about one waits for the next round).
class HornSaturation::Impl {
 public:
  explicit Impl(const HornNormalForm& nf)
      : nf_(nf), roles_(nf), triggers_(nf), at_most_filler_(nf.concept_count, 0), counting_(!nf.at_most_one.empty()) {
    for (const RoleForm& m : nf.at_most_one) at_most_filler_[m.filler] = 1;
    find_active();
    find_waiting_reads();
    contexts_.resize(nf.concept_count);
    for (uint32_t c = 0; c < nf.concept_count; ++c) contexts_[c].label = {c};
  }

  HornStats run(bool classes, size_t threads, uint64_t memory_limit) {
    memory_limit_ = memory_limit;
    if (memory_limit_ != 0) held_ = held_bytes();
    threads = threads == 0 && nf_.concept_count < kConceptsForThreads
                  ? 1
                  : trelvanic_el::saturation_threads_for(nf_.concept_count, threads, kConceptsPerThread);
    inherits_ = threads == 1 && !counting_;
    threads_ = threads;
    Worker seed;
    push_sub(seed, kTop, kTop);
    for (uint32_t i = 0; classes && i < nf_.class_count; ++i) {
      const uint32_t c = HornNormalForm::class_concept(i);
      push_sub(seed, c, c);
    }
    std::vector<Todo> work = std::move(seed.todo);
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
      if (!dirty_.empty()) {
        std::vector<uint32_t> batch;
        batch.swap(dirty_);
        for (uint32_t k : batch) contexts_[k].dirty = false;
        const std::vector<uint8_t> fires = at_most_may_fire(batch);
        for (size_t i = 0; i < batch.size(); ++i) {
          ++stats_.checks;
          if (fires[i] != 0) check_at_most(w, batch[i]);
        }
      } else if (!take_up_deferred(w)) {
        break;
      }
      take(w);
      work = std::move(w.todo);
    }
    stats_.contexts = contexts_.size();
    stats_.role_sets = roles_.size() - nf_.role_count;
    stats_.memory_bytes = held_bytes();
    return stats_;
  }

  // The bytes the contexts and the index of their labels hold now.
  size_t held_bytes() const {
    size_t bytes = 0;
    contexts_.for_each([&](const Context& c) {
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
    return bytes + ids_.capacity() * (sizeof(uint32_t) + 1);
  }

  const IdSet<uint32_t>& subsumers(uint32_t c) const { return contexts_[c].subsumers; }
  bool unsatisfiable(uint32_t c) const { return contexts_[c].bottom; }

 private:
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
      made_from_ = static_cast<uint32_t>(contexts_.size());
      Queues queues(made_from_, workers.size());
      queues_ = &queues;
      for (size_t i = 0; i < workers.size(); ++i) workers[i].queue = &queues.worker(i);
      for (const Todo& t : work) emit(workers[0], t.context, t.m);
      queues.publish(queues.worker(0));
      trelvanic_threads::run_on_threads(
          workers.size(), [&](size_t i) { work_on(workers[i], queues); }, [&] { queues.stop(); });
      if (queues.stopped()) stats_.cancelled = true;
      queues_ = nullptr;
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
      made_.clear();
      made_from_ = kNoContext;
      return {};
    }
    // The contexts new labels asked for.
    for (std::vector<uint32_t>& label : made_) {
      contexts_.emplace_back().label = std::move(label);
    }
    made_.clear();
    made_from_ = kNoContext;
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
    deferred_contexts_.insert(deferred_contexts_.end(), w.deferred.begin(), w.deferred.end());
    w.deferred.clear();
    deferred_total_ += std::exchange(w.deferred_count, 0);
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
      for (uint32_t k : *list) contexts_[k].check_asked = 0;
    }
    for (uint32_t k : w.marks) mark(k);
    for (uint32_t k : w.pred_marks) mark(k);
    w.pred_marks.clear();
    for (uint32_t k : w.mark_preds) mark_preds(k);
    for (uint32_t k : w.mark_preds2) {
      contexts_[k].for_each_predecessor([&](uint32_t node) {
        mark(node);
        mark_preds(node);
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
      make_pending(w);
    } while (!w.todo.empty());
  }

  void make_pending(Worker& w) {
    std::vector<uint32_t> ks;
    ks.swap(w.pending);
    for (uint32_t k : ks) {
      std::vector<Pair> asked;
      std::vector<std::array<uint32_t, 3>> all;
      asked.swap(contexts_[k].pending);
      all.swap(contexts_[k].pending_all);
      if (contexts_[k].bottom || w.stats.cancelled) continue;
      for (const auto& [q, y, c] : all) asked.push_back({q, y});
      std::sort(asked.begin(), asked.end());
      asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
      std::sort(all.begin(), all.end());
      for (const auto& [q, y] : asked) {
        if (Link* l = out_link(k, q, y)) l->asked = false;
      }
      auto taken = all.begin();
      for (const auto& [q, y] : asked) {
        // While the link to y was asked for, no universal went along it
        // (take_universal). The link made takes those that may not wait
        // and those asked to be taken, and sends on the others, unless it
        // is this link again (a label pruned back to y's): then they go
        // along it now.
        std::vector<uint32_t> label;
        for (; taken != all.end() && (*taken)[0] == q && (*taken)[1] == y; ++taken) label.push_back((*taken)[2]);
        uint32_t made = 0;
        if (label.empty()) {
          made = link_to(w, k, q, y);
        } else {
          const std::vector<uint32_t> base = label_of(y);
          label.insert(label.end(), base.begin(), base.end());
          made = add_link(w, k, q, std::move(label), y, false, true);
        }
        if (made != y) continue;
        for (const auto& [s, c] : universals_of(contexts_[k]).forward()) {
          if (roles_.up(q, s) && deferrable(c)) emit(w, y, {q, k, c, Kind::Forward});
        }
      }
    }
  }

  // On many threads the link is made at once: a label made late takes
  // every universal K has by then, which only one thread can prune
  // (context_of), and the contexts multiply (the SNOMED-shaped 100,000
  // with 0.1% of its axioms replaced by Horn ones: 4.3 GB in 6 s, against
  // 1.5 GB in 30 s made at once).
  // With a filler c (ExtendAll), the link's label takes c, which may wait
  // and would be sent on otherwise.
  void ask_link(Worker& w, uint32_t k, uint32_t q, uint32_t y, uint32_t c = kNoFiller) {
    Link* l = out_link(k, q, y);
    if (l != nullptr && l->replaced) return;
    if (queues_ != nullptr) {
      const size_t count = 2 * (universals_of(contexts_[k]).size() + 1) + (c != kNoFiller ? 1 : 0);
      const uint16_t seen = count < kUnknownCount ? static_cast<uint16_t>(count) : kUnknownCount;
      if (l != nullptr) {
        if (seen != kUnknownCount && l->extended == seen) return;
        l->extended = seen;
      }
      if (c != kNoFiller) {
        add_link(w, k, q, label_of(y), y, true);
      } else {
        link_to(w, k, q, y);
      }
      return;
    }
    if (c == kNoFiller && l != nullptr && l->asked) return;
    if (l != nullptr) l->asked = true;
    Context& x = contexts_[k];
    if (x.pending.empty() && x.pending_all.empty()) w.pending.push_back(k);
    if (c == kNoFiller) {
      x.pending.push_back({q, y});
    } else {
      x.pending_all.push_back({q, y, c});
    }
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
      Context& x = contexts_[t.context];
      if (!x.active) activate(w, t.context);
      switch (t.m.kind) {
        case Kind::Sub:
          fire_sub(w, t.context, t.m.x);
          break;
        case Kind::Back:
          take_link(w, t.context, t.m.x, t.m.y);
          break;
        case Kind::Forward:
          if (derives(t.context, t.m.z)) break;
          if (!deferrable(t.m.z)) {
            emit(w, t.m.y, {t.m.x, t.context, t.m.z, Kind::Extend});
          } else if (differs_at_once(t.context, t.m.x, t.m.z) ||
                     deferred_total_ + w.deferred_count >= kDeferredPerConcept * nf_.concept_count) {
            emit(w, t.m.y, {t.m.x, t.context, t.m.z, Kind::ExtendAll});
          } else {
            defer(w, t.context, {t.m.x, t.m.y});
          }
          break;
        case Kind::Extend:
          // z is among K's universals over x, which the link takes.
          ask_link(w, t.context, t.m.x, t.m.y);
          break;
        case Kind::ExtendAll:
          // z may wait and is to be taken now.
          ask_link(w, t.context, t.m.x, t.m.y, t.m.z);
          break;
        case Kind::Inherit:
          fire_inherited(w, t.context, t.m.x);
          break;
        case Kind::InheritLink:
          inherit_link(w, t.context, t.m.x, t.m.y);
          break;
      }
    }
  }

  static uint64_t link_key(uint32_t q, uint32_t l) { return (uint64_t{q} << 32) | l; }
  Link* out_link(uint32_t k, uint32_t q, uint32_t l) {
    Context& x = contexts_[k];
    auto it = x.out_keys.find(link_key(q, l));
    return it == x.out_keys.end() ? nullptr : &x.out[it->second];
  }
  const Link* out_link(uint32_t k, uint32_t q, uint32_t l) const {
    const Context& x = contexts_[k];
    auto it = x.out_keys.find(link_key(q, l));
    return it == x.out_keys.end() ? nullptr : &x.out[it->second];
  }

  // Whether K holds `a` or will derive it: on one thread, also when a
  // context whose label K's includes (a member's own, or K's parent) holds
  // it already, since K derives at least what that one does.
  bool derives(uint32_t k, uint32_t a) const {
    const Context& x = contexts_[k];
    if (x.subsumers.contains(a)) return true;
    if (queues_ != nullptr || x.label.size() < 2) return false;
    if (x.parent != kNoParent && contexts_[x.parent].subsumers.contains(a)) return true;
    for (uint32_t m : x.label) {
      if (contexts_[m].subsumers.contains(a)) return true;
    }
    return false;
  }

  // The worker may read and write context k: on one thread any, on many
  // the one it owns.
  bool own(const Worker& w, uint32_t k) const { return queues_ == nullptr || k == w.owned; }

  // A conclusion about k: onto the worker's stack when k is its own, to
  // k's queue otherwise, and to the next round when k is made in this one.
  void emit(Worker& w, uint32_t k, const Message& m) {
    if (k >= made_from_) {
      w.later.push_back({k, m});
    } else if (own(w, k)) {
      w.todo.push_back({k, m});
    } else {
      queues_->send(*w.queue, k, m);
    }
  }

  void activate(Worker& w, uint32_t k) {
    Context& x = contexts_[k];
    x.active = true;
    for (uint32_t a : x.label) push_sub(w, k, a);
    push_sub(w, k, kTop);
  }

  void push_sub(Worker& w, uint32_t k, uint32_t a) {
    if (k < made_from_ && own(w, k) && contexts_[k].subsumers.contains(a)) return;
    emit(w, k, {a, 0, 0, Kind::Sub});
  }

  // Between rounds only.
  void mark(uint32_t k) {
    Context& x = contexts_[k];
    if (x.dirty) return;
    x.dirty = true;
    dirty_.push_back(k);
  }
  void mark_preds(uint32_t k) {
    contexts_[k].for_each_predecessor([&](uint32_t node) { mark(node); });
  }

  // K ⊑ A inserted: false when K held A already, or is (now) ⊥, which
  // its predecessors learn. Either way K's children learn what is new.
  bool insert_sub(Worker& w, uint32_t k, uint32_t a) {
    Context& x = contexts_[k];
    if (!x.subsumers.insert(a)) return false;
    ++w.stats.subsumers;
    for (uint32_t child : x.children) emit(w, child, {a, 0, 0, Kind::Inherit});
    if (a == kBottom) {
      x.bottom = true;
      x.for_each_predecessor([&](uint32_t node) { push_sub(w, node, kBottom); });
    }
    return !x.bottom;
  }

  // K ⊑ ∀S.C, K's own or inherited (then the parent forwards it along the
  // links K inherited).
  void take_universal(Worker& w, uint32_t k, uint32_t s, uint32_t c, bool own) {
    Context& x = contexts_[k];
    const Universals::Part part = part_of(s);
    if (part == Universals::kDormant && !counting_) return;  // acts nowhere, ever
    universals_of(x).add({s, c}, part);
    if (part == Universals::kForward || part == Universals::kBoth) {
      if (own && x.parent != kNoParent) x.own_universals.push_back({s, c});
      // Forward to every successor over a role below s, which answers
      // unless it holds c already (links made here are appended and met by
      // the loop, already holding c).
      for (size_t i = 0; i < x.out.size(); ++i) {
        const Link l = x.out[i];
        if ((own || !l.inherited) && !l.asked && !l.replaced && roles_.up(l.roles, s))
          emit(w, l.node, {l.roles, k, c, Kind::Forward});
      }
    }
    if (part == Universals::kBoth || part == Universals::kBackward) {
      // Back to every predecessor over a role whose inverse is below s.
      for (const Context::Incoming& g : x.in) {
        if (!roles_.inv_up(g.roles, s)) continue;
        for (uint32_t node : g.nodes) push_sub(w, node, c);
      }
    }
  }

  Universals::Part part_of(uint32_t s) const {
    const bool forward = roles_.forward(s), backward = roles_.backward(s);
    if (forward) return backward ? Universals::kBoth : Universals::kForward;
    return backward ? Universals::kBackward : Universals::kDormant;
  }

  // When a role set the at-most rules just made set flags of RoleSets, the
  // universals are to be filed again: each context's when it is next read
  // (universals_of), by the one worker that owns it then. No link is over
  // the new set yet, so none has been missed. Between rounds only.
  void wake_dormant() {
    if (roles_.take_flipped()) ++filing_;
  }
  Universals& universals_of(Context& x) {
    if (x.filed != filing_) {
      x.universals.refile([&](uint32_t s) { return part_of(s); });
      x.filed = filing_;
    }
    return x.universals;
  }

  void fire_sub(Worker& w, uint32_t k, uint32_t a) {
    if (!insert_sub(w, k, a)) return;
    Context& x = contexts_[k];
    for (uint32_t b : triggers_.subs(a)) push_sub(w, k, b);
    join_conjunctions(w, k, triggers_.conjs(a));
    // The context of a single concept has that concept's id.
    for (const auto& [r, filler] : triggers_.exists(a)) ask_link(w, k, r, filler);
    for (const auto& [s, c] : triggers_.alls(a)) take_universal(w, k, s, c, true);
    if (!counting_) return;
    if (const auto at_most = triggers_.at_most(a); !at_most.empty()) {
      x.at_most.insert(x.at_most.end(), at_most.begin(), at_most.end());
      // Both rules that read K ⊑ ≤1 S.C read a link of K over a role
      // below S too: without one yet, the link filed later asks
      // (file_link). Functional properties put such a restriction in
      // every context, most of them without a link it counts.
      const bool counted = std::any_of(at_most.begin(), at_most.end(), [&](const Pair& m) {
        return std::any_of(x.out.begin(), x.out.end(), [&](const Link& l) { return roles_.up(l.roles, m.first); });
      });
      if (counted) ask_check(w, k, kCheck | kCheckPredecessors);
    }
    // ⊤ is held everywhere as far as the at-most rules go (check_at_most),
    // so its arrival, in every context, changes none of their premises.
    if (at_most_filler_[a] != 0 && a != kTop) ask_check(w, k, kCheck | kCheckPredecessorsAround);
  }

  // The at-most rules are asked for (run between the rounds): of k
  // (kCheck), of its predecessors (kCheckPredecessors), of theirs and
  // theirs' predecessors (kCheckPredecessorsAround). Each context is
  // listed once per round, by the worker that owns it when it asks.
  static constexpr uint8_t kCheck = 1, kCheckPredecessors = 2, kCheckPredecessorsAround = 4;
  void ask_check(Worker& w, uint32_t k, uint8_t what) {
    Context& x = contexts_[k];
    const auto fresh = static_cast<uint8_t>(what & ~x.check_asked);
    if (fresh == 0) return;
    x.check_asked |= fresh;
    if ((fresh & kCheck) != 0) w.marks.push_back(k);
    if ((fresh & kCheckPredecessors) != 0) w.mark_preds.push_back(k);
    if ((fresh & kCheckPredecessorsAround) != 0) w.mark_preds2.push_back(k);
  }

  // L ⊑ ∃... is linked from k over q (L the context at hand): L files the
  // link and tells k what its universals over q's inverse and ⊥ say.
  void take_link(Worker& w, uint32_t l, uint32_t q, uint32_t k) {
    Context& y = contexts_[l];
    auto g = std::find_if(y.in.begin(), y.in.end(), [&](const Context::Incoming& i) { return i.roles == q; });
    if (g == y.in.end()) g = y.in.insert(y.in.end(), {q, {}});
    g->nodes.push_back(k);
    // The merge-up rule, with L as the successor whose neighbours merge
    // with k, reads the new link through an at-most restriction of L over
    // a role above Q's inverse (one L derives later asks for it then:
    // fire_sub).
    if (std::any_of(y.at_most.begin(), y.at_most.end(), [&](const Pair& m) { return roles_.inv_up(q, m.first); }))
      w.pred_marks.push_back(k);
    if (y.bottom) push_sub(w, k, kBottom);
    for (const auto& [s, c] : universals_of(y).backward()) {
      if (roles_.inv_up(q, s)) push_sub(w, k, c);
    }
  }

  // K ⊑ A is new and A ⊓ X ⊑ B for each (X, B) of `list`: joined through
  // whichever side is smaller, the list or K's subsumers looked up in it.
  void join_conjunctions(Worker& w, uint32_t k, std::span<const Pair> list) {
    if (list.empty()) return;
    const IdSet<uint32_t>& held = contexts_[k].subsumers;
    if (list.size() <= held.size()) {
      for (const auto& [other, super] : list) {
        if (held.contains(other)) push_sub(w, k, super);
      }
      return;
    }
    std::vector<uint32_t> found;
    held.for_each([&](uint32_t other) {
      auto it = std::lower_bound(list.begin(), list.end(), Pair{other, 0});
      for (; it != list.end() && it->first == other; ++it) found.push_back(it->second);
    });
    for (uint32_t super : found) push_sub(w, k, super);
  }

  // K ⊑ ∃Q.L with L the label given and what K's universals over the roles
  // of Q add to it. L learns of the link by a message.
  // A universal's filler that may wait (deferrable) is sent along the new
  // link instead, where it waits, unless it would not wait there: a
  // universal of a told subsumer goes back over Q, or (on one thread, with
  // `at_parent`, for a label asked to take fillers that may wait) a
  // conjunction of one meets what the context L extends holds. So a label
  // takes what matters to it and not every universal of K, and the labels
  // of many predecessors coincide. On many
  // threads, where a label is not pruned and the other contexts are not
  // read, a label that takes one such filler (`all`), or whose told
  // subsumers go back, takes every universal of K over Q: otherwise the
  // labels made of the subsets of K's fillers multiply.
  // Returns L's context.
  uint32_t add_link(Worker& w, uint32_t k, uint32_t q, std::vector<uint32_t> label, uint32_t parent = kNoParent,
                    bool all = false, bool at_parent = false) {
    std::vector<uint32_t> later;
    const auto forward = universals_of(contexts_[k]).forward();
    const bool one_thread = queues_ == nullptr;
    at_parent = at_parent && one_thread && parent != kNoParent;
    all = !one_thread && (all || std::any_of(forward.begin(), forward.end(), [&](const Pair& u) {
                            return roles_.up(q, u.first) && deferrable(u.second) && goes_back(q, u.second);
                          }));
    for (const auto& [s, c] : forward) {
      if (!roles_.up(q, s)) continue;
      if (!all && deferrable(c) && !goes_back(q, c) &&
          !(at_parent && differs_at_once(parent, q, c))) {
        later.push_back(c);
      } else {
        label.push_back(c);
      }
    }
    const uint32_t l = context_of(std::move(label), parent);
    const bool filed = file_link(w, k, q, l);
    if (filed) {
      for (uint32_t c : later) emit(w, l, {q, k, c, Kind::Forward});
    }
    // The link to the parent is replaced by this one, unless this one is
    // replaced itself (so a link is only ever replaced by one that is not,
    // and following the replacements always ends at a link that is not).
    if (l != parent && parent != kNoParent && (filed || !out_link(k, q, l)->replaced)) {
      if (Link* old = out_link(k, q, parent)) {
        old->replaced = true;
        contexts_[k].replaces = true;
      }
    }
    return l;
  }

  // K ⊑ ∃Q.L with L the label of context y, extended as add_link extends
  // it; y itself when K has no universal over the roles of Q (most links),
  // without building the label.
  uint32_t link_to(Worker& w, uint32_t k, uint32_t q, uint32_t y) {
    const auto forward = universals_of(contexts_[k]).forward();
    if (std::none_of(forward.begin(), forward.end(), [&](const Pair& u) {
          return roles_.up(q, u.first) && (!deferrable(u.second) || goes_back(q, u.second));
        })) {
      if (!file_link(w, k, q, y)) return y;
      for (const auto& [s, c] : forward) {
        if (roles_.up(q, s)) emit(w, y, {q, k, c, Kind::Forward});
      }
      return y;
    }
    return add_link(w, k, q, label_of(y), y);
  }

  // K ⊑ ∃Q.L for the context l of L: filed unless K has it, and L told.
  bool file_link(Worker& w, uint32_t k, uint32_t q, uint32_t l) {
    Context& x = contexts_[k];
    if (!x.out_keys.try_emplace(link_key(q, l), static_cast<uint32_t>(x.out.size())).second) return false;
    ++w.stats.links;
    x.out.push_back({q, l, false});
    for (uint32_t child : x.children) emit(w, child, {q, l, 0, Kind::InheritLink});
    emit(w, l, {q, k, 0, Kind::Back});
    // The merge rule at K and the merge-up rule with K in the middle read
    // the new link only through an at-most restriction of K over a role
    // above Q (one K derives later asks for them then: fire_sub); with L
    // in the middle, L asks as it files the link (take_link).
    if (std::any_of(x.at_most.begin(), x.at_most.end(), [&](const Pair& m) { return roles_.up(q, m.first); }))
      ask_check(w, k, kCheck | kCheckPredecessors);
    return true;
  }

  // A context's label: fixed once made, so any worker may read it; a
  // label made in this round is read under the lock that made it.
  std::vector<uint32_t> label_of(uint32_t l) {
    if (l < made_from_) return contexts_[l].label;
    std::lock_guard<std::mutex> lock(labels_mutex_);
    return made_[l - made_from_];
  }

  // The context of a label: ascending, without repeats, ⊤ left out of a
  // label of more. On one thread, a member the context of the member with
  // the most known subsumers holds already adds nothing and is left out
  // (on many, the other contexts' subsumers are not to be read). A label
  // new in a round of the workers gets its id now and its context when
  // the round is over.
  uint32_t context_of(std::vector<uint32_t> label, uint32_t parent = kNoParent) {
    std::sort(label.begin(), label.end());
    label.erase(std::unique(label.begin(), label.end()), label.end());
    if (label.size() > 1 && label[0] == kTop) label.erase(label.begin());
    if (label.size() > 1 && queues_ == nullptr) {
      uint32_t base = label[0];
      for (uint32_t a : label)
        if (contexts_[a].subsumers.size() > contexts_[base].subsumers.size()) base = a;
      const IdSet<uint32_t>& known = contexts_[base].subsumers;
      std::erase_if(label, [&](uint32_t a) { return a != base && known.contains(a); });
    }
    if (label.size() == 1) return label[0];
    std::lock_guard<std::mutex> lock(labels_mutex_);
    if (auto it = ids_.find(std::span<const uint32_t>(label)); it != ids_.end()) return *it;
    // The label keeps no room to spare: it is built by appending the
    // fillers of universals, and pruned above to far fewer members.
    label.shrink_to_fit();
    uint32_t id = 0;
    if (made_from_ == kNoContext) {
      id = static_cast<uint32_t>(contexts_.size());
      contexts_.emplace_back().label = std::move(label);
      ids_.insert(id);
      if (parent != kNoParent && inherits_) seed(id, parent);
    } else {
      id = made_from_ + static_cast<uint32_t>(made_.size());
      made_.push_back(std::move(label));
      ids_.insert(id);
    }
    return id;
  }

  // The label of context `id` where it is kept: in the context, or in
  // made_ while the round that asked for it runs.
  std::span<const uint32_t> stored_label(uint32_t id) const {
    if (id < contexts_.size()) return contexts_[id].label;
    return made_[id - made_from_];
  }
  // The index of labels holds context ids, hashed and compared through
  // their labels, so a label is kept once; it is looked up by a label.
  struct LabelHash {
    using is_transparent = void;
    const Impl* impl;
    size_t operator()(std::span<const uint32_t> l) const {
      return absl::Hash<absl::Span<const uint32_t>>{}(absl::Span<const uint32_t>(l.data(), l.size()));
    }
    size_t operator()(uint32_t id) const { return (*this)(impl->stored_label(id)); }
  };
  struct LabelEq {
    using is_transparent = void;
    const Impl* impl;
    std::span<const uint32_t> of(uint32_t id) const { return impl->stored_label(id); }
    static std::span<const uint32_t> of(std::span<const uint32_t> l) { return l; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const std::span<const uint32_t> x = of(a), y = of(b);
      return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
  };

  // Concepts that, told, lead to ⊥, an existential, an at-most restriction
  // or an at-most filler: a successor that takes one of them may gain
  // neighbours or merge them, which a deferral does not follow.
  void find_active() {
    active_.assign(nf_.concept_count, 0);
    std::vector<std::vector<uint32_t>> below(nf_.concept_count);
    for (const Inclusion& i : nf_.inclusions) below[i.super].push_back(i.sub);
    std::vector<uint32_t> stack;
    for (uint32_t a = 0; a < nf_.concept_count; ++a) {
      if (a == kBottom || !triggers_.exists(a).empty() || !triggers_.at_most(a).empty() || at_most_filler_[a] != 0) {
        active_[a] = 1;
        stack.push_back(a);
      }
    }
    while (!stack.empty()) {
      const uint32_t b = stack.back();
      stack.pop_back();
      for (uint32_t a : below[b]) {
        if (active_[a] == 0) {
          active_[a] = 1;
          stack.push_back(a);
        }
      }
    }
  }

  // Whether a universal's filler C may wait at a successor L rather than
  // make the context of L ⊓ C at once: the forall rule leaves it there
  // (Context::deferred) for as long as L ⊓ C would give its predecessor
  // nothing L does not (take_up_deferred).
  bool deferrable(uint32_t c) const { return active_[c] == 0; }

  // For each filler of a universal that may wait: the roles of the
  // universals and the other conjuncts of the conjunctions of its told
  // subsumers (told_closure), so the forall rule sees at once what
  // take_up_deferred would take up first.
  void find_waiting_reads() {
    waiting_rows_.assign(size_t{nf_.concept_count} + 1, 0);
    std::vector<uint8_t> filler(nf_.concept_count, 0);
    for (const RoleForm& u : nf_.universals) filler[u.filler] = 1;
    for (uint32_t c = 0; c < nf_.concept_count; ++c) {
      waiting_rows_[c] = static_cast<uint32_t>(waiting_reads_.size());
      if (filler[c] == 0 || !deferrable(c)) continue;
      // The roles first (goes_back reads no further).
      for (uint32_t a : told_closure(c)) {
        for (const auto& [s, d] : triggers_.alls(a)) waiting_reads_.push_back({kRoleRead, s});
      }
      for (uint32_t a : told_closure(c)) {
        for (const auto& [other, super] : triggers_.conjs(a)) waiting_reads_.push_back({kConjunctRead, other});
      }
    }
    waiting_rows_[nf_.concept_count] = static_cast<uint32_t>(waiting_reads_.size());
  }

  // Whether L ⊓ C differs from L at once for a predecessor over q: a
  // universal of a told subsumer of C goes back over q, or a conjunction
  // of one meets what L holds.
  bool differs_at_once(uint32_t l, uint32_t q, uint32_t c) const {
    if (goes_back(q, c)) return true;
    const IdSet<uint32_t>& held = contexts_[l].subsumers;
    for (uint32_t i = waiting_rows_[c]; i < waiting_rows_[c + 1]; ++i) {
      const auto [kind, x] = waiting_reads_[i];
      if (kind == kConjunctRead && held.contains(x)) return true;
    }
    return false;
  }

  // Whether a universal of a told subsumer of C goes back over q: L ⊓ C
  // then gives a predecessor over q more than L, whatever L holds, and
  // the link takes every universal at once (as it would take C later).
  bool goes_back(uint32_t q, uint32_t c) const {
    for (uint32_t i = waiting_rows_[c]; i < waiting_rows_[c + 1]; ++i) {
      if (waiting_reads_[i].first != kRoleRead) return false;
      if (roles_.inv_up(q, waiting_reads_[i].second)) return true;
    }
    return false;
  }

  void defer(Worker& w, uint32_t k, Context::Deferred d) {
    Context& x = contexts_[k];
    if (!x.deferred_keys) x.deferred_keys = std::make_unique<absl::flat_hash_set<uint64_t>>();
    if (!x.deferred_keys->insert(link_key(d.roles, d.pred)).second) return;
    x.deferred.push_back(d);
    ++w.deferred_count;
    if (!x.listed) {
      x.listed = true;
      w.deferred.push_back(k);
    }
  }

  // The told subsumers of a concept, itself included.
  const std::vector<uint32_t>& told_closure(uint32_t c) {
    auto [it, fresh] = closures_.try_emplace(c);
    if (!fresh) return it->second;
    if (seen_.empty()) seen_.assign(nf_.concept_count, 0);
    std::vector<uint32_t> out{c};
    seen_[c] = 1;
    for (size_t i = 0; i < out.size(); ++i) {
      for (uint32_t b : triggers_.subs(out[i])) {
        if (seen_[b] == 0) {
          seen_[b] = 1;
          out.push_back(b);
        }
      }
    }
    for (uint32_t a : out) seen_[a] = 0;
    auto& slot = closures_[c];
    slot = std::move(out);
    return slot;
  }

  // The fillers a link of K over Q may keep waiting: the universals of K
  // over Q that may wait, each once. Many links share K and Q, so each
  // pair's are read off K's universals once (per thread and look), as
  // filed before the look (take_up_deferred).
  std::span<const uint32_t> waiting_of(WaitScratch& scratch, uint32_t pred, uint32_t q) const {
    std::vector<uint32_t>& waiting = scratch.waiting;
    auto [it, fresh] = scratch.waiting_at.try_emplace(link_key(q, pred));
    if (fresh) {
      const auto from = static_cast<uint32_t>(waiting.size());
      const Context& x = contexts_[pred];
      if (!x.bottom) {
        for (const auto& [s, c] : x.universals.forward()) {
          if (roles_.up(q, s) && deferrable(c)) waiting.push_back(c);
        }
        std::sort(waiting.begin() + from, waiting.end());
        waiting.erase(std::unique(waiting.begin() + from, waiting.end()), waiting.end());
      }
      it->second = {from, static_cast<uint32_t>(waiting.size()) - from};
    }
    return std::span<const uint32_t>(waiting.data() + it->second.first, it->second.second);
  }

  // The waiting links of context k looked over (take_up_deferred): each
  // link's fillers are those of its predecessor that k does not derive (a
  // link with none, or replaced, waits no more: Link::replaced, and is
  // dropped). Whether k derives a filler is asked once, and each filler
  // counts once per role set: the links are taken by their role sets.
  // Appends the pairs (k, filler, role set) to `found`; returns how many
  // links k had waiting before. Writes k's waiting links only: several
  // threads may look over different contexts at once, each with its
  // scratch.
  uint64_t look_over(WaitScratch& scratch, uint32_t k, std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>& found) {
    Context& x = contexts_[k];
    const size_t before = x.deferred.size();
    const uint32_t context_stamp = scratch.next_stamp();
    std::sort(x.deferred.begin(), x.deferred.end(),
              [](const Context::Deferred& a, const Context::Deferred& b) { return a.roles < b.roles; });
    uint32_t roles_stamp = 0, roles = 0;
    std::erase_if(x.deferred, [&](const Context::Deferred& d) {
      if (roles_stamp == 0 || d.roles != roles) {
        roles = d.roles;
        roles_stamp = scratch.next_stamp();
      }
      bool any = false;
      const Link* via = contexts_[d.pred].replaces ? out_link(d.pred, d.roles, k) : nullptr;
      if (!x.bottom && (via == nullptr || !via->replaced)) {
        for (uint32_t c : waiting_of(scratch, d.pred, d.roles)) {
          WaitScratch::FillerStamp& f = scratch.stamps[c];
          if (f.derived >> 1 != context_stamp) f.derived = context_stamp << 1 | (derives(k, c) ? 1u : 0u);
          if ((f.derived & 1u) != 0) continue;
          any = true;
          if (std::exchange(f.roles, roles_stamp) == roles_stamp) continue;
          found.push_back({k, c, d.roles});
        }
      }
      if (!any) x.deferred_keys->erase(link_key(d.roles, d.pred));
      return !any;
    });
    return before;
  }

  // Between rounds, once nothing else is left: a link K ⊑ ∃Q.L whose
  // universals wait at L is taken up (K links to L ⊓ the fillers of all
  // its universals over Q) when for one of them, K ⊑ ∀S.C, L ⊓ C may
  // differ from L in what reaches K: when a told subsumer of C has
  //   a universal ∀S'.D with S' above an inverse of Q (D goes back to K),
  //   a conjunction whose other conjunct L holds, or one that some
  //     deferred filler may bring (with every told subsumer and every
  //     filler of their universals, transitively),
  //   a universal ∀S'.D over a link L ⊑ ∃Q'.M with S' above Q' where M
  //     does not derive D and D is not deferrable or may differ at M in
  //     the same way (a least fixpoint over such waiting pairs).
  // Told subsumers of C lead to no ⊥, existential or at-most restriction
  // (deferrable), so nothing else of L ⊓ C reaches K or its other
  // neighbours. What stays waits for the next time: L may derive more.
  // False when nothing was taken.
  bool take_up_deferred(Worker& w) {
    std::vector<uint32_t> ks;
    ks.swap(deferred_contexts_);
    // What deferred fillers may bring.
    std::vector<uint32_t> brought;
    auto bring = [&](uint32_t c) {
      if (may_bring_[c] != 0) return;
      may_bring_[c] = 1;
      brought.push_back(c);
    };
    if (may_bring_.empty()) may_bring_.assign(nf_.concept_count, 0);
    // The waiting pairs (context, filler, role set of the link it came by).
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> nodes;
    absl::flat_hash_map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> index;
    std::vector<std::vector<uint32_t>> parents;
    std::vector<uint8_t> matters;
    std::vector<uint32_t> open;
    auto node = [&](uint32_t k, uint32_t c, uint32_t q) {
      auto [it, fresh] = index.try_emplace({k, c, q}, static_cast<uint32_t>(nodes.size()));
      if (fresh) {
        nodes.push_back({k, c, q});
        parents.emplace_back();
        matters.push_back(0);
        open.push_back(it->second);
      }
      return it->second;
    };
    // Each waiting link's fillers (look_over), the contexts in blocks
    // taken by the threads in turn: each block's pairs are kept apart and
    // met in the blocks' order, so the pairs are the same on any number.
    // The predecessors' universals are filed first (universals_of writes).
    for (uint32_t k : ks) {
      for (const Context::Deferred& d : contexts_[k].deferred) universals_of(contexts_[d.pred]);
    }
    const size_t blocks = (ks.size() + kContextsPerBlock - 1) / kContextsPerBlock;
    std::vector<std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>> found_in(blocks);
    std::vector<uint64_t> looked(blocks, 0);
    constexpr size_t kPerThread = kBlocksPerThread * kContextsPerBlock;
    const size_t threads = std::min(threads_, (ks.size() + kPerThread - 1) / kPerThread);
    if (scratch_.size() < std::max<size_t>(threads, 1)) scratch_.resize(std::max<size_t>(threads, 1));
    std::atomic<size_t> next_block{0};
    auto look = [&](size_t t) {
      WaitScratch& scratch = scratch_[t];
      scratch.clear_cache(nf_.concept_count);
      for (size_t b; (b = next_block.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
        const size_t end = std::min(ks.size(), (b + 1) * kContextsPerBlock);
        for (size_t i = b * kContextsPerBlock; i < end; ++i) looked[b] += look_over(scratch, ks[i], found_in[b]);
      }
    };
    if (threads > 1) {
      trelvanic_threads::run_on_threads(threads, look);
    } else {
      look(0);
    }
    // The pairs found are distinct (one per context, filler and role set).
    size_t pairs = 0;
    for (const auto& f : found_in) pairs += f.size();
    index.reserve(pairs);
    nodes.reserve(pairs);
    parents.reserve(pairs);
    matters.reserve(pairs);
    open.reserve(pairs);
    for (size_t b = 0; b < blocks; ++b) {
      deferred_total_ -= looked[b];
      for (const auto& [k, c, q] : found_in[b]) {
        node(k, c, q);
        bring(c);
      }
    }
    for (size_t i = 0; i < brought.size(); ++i) {
      for (uint32_t a : told_closure(brought[i])) {
        bring(a);
        for (const auto& [s, c] : triggers_.alls(a)) bring(c);
      }
    }
    auto differs = [&](uint32_t i) {
      const auto [k, c, q] = nodes[i];
      const Context& y = contexts_[k];
      for (uint32_t a : told_closure(c)) {
        for (const auto& [other, super] : triggers_.conjs(a)) {
          if (may_bring_[other] != 0 || y.subsumers.contains(other)) return true;
        }
        for (const auto& [s, d] : triggers_.alls(a)) {
          if (roles_.inv_up(q, s)) return true;
          for (const Link& l : y.out) {
            if (!roles_.up(l.roles, s) || derives(l.node, d)) continue;
            if (!deferrable(d)) return true;
            const uint32_t j = node(l.node, d, l.roles);
            parents[j].push_back(i);
          }
        }
      }
      return false;
    };
    std::vector<uint32_t> found;
    while (!open.empty()) {
      if (w.cancel()) {
        w.stats.cancelled = true;
        break;
      }
      const uint32_t i = open.back();
      open.pop_back();
      if (differs(i)) {
        matters[i] = 1;
        found.push_back(i);
      }
    }
    for (size_t f = 0; f < found.size(); ++f) {
      for (uint32_t p : parents[found[f]]) {
        if (matters[p] == 0) {
          matters[p] = 1;
          found.push_back(p);
        }
      }
    }
    for (uint32_t c : brought) may_bring_[c] = 0;
    // The fillers that matter, by context and role set: the contexts where
    // some does take them, the others' links wait on.
    using Matter = std::tuple<uint32_t, uint32_t, uint32_t>;  // (context, role set, filler)
    std::vector<Matter> matter;
    if (!w.stats.cancelled) {
      for (uint32_t i : found) {
        const auto [k, c, q] = nodes[i];
        matter.push_back({k, q, c});
      }
    }
    std::sort(matter.begin(), matter.end());
    WaitScratch& scratch = scratch_[0];
    bool taken = false;
    for (uint32_t k : ks) {
      const auto from = std::lower_bound(matter.begin(), matter.end(), Matter{k, 0, 0});
      const auto to = std::lower_bound(from, matter.end(), Matter{k + 1, 0, 0});
      if (from != to) {
        std::vector<Context::Deferred> list;
        list.swap(contexts_[k].deferred);
        std::vector<Context::Deferred> kept;
        uint32_t roles = 0, roles_stamp = 0;
        for (const Context::Deferred& d : list) {
          // The fillers that matter over the link's role set are stamped.
          if (roles_stamp == 0 || d.roles != roles) {
            roles = d.roles;
            roles_stamp = scratch.next_stamp();
            auto it = std::lower_bound(from, to, Matter{k, roles, 0});
            for (; it != to && std::get<1>(*it) == roles; ++it) scratch.stamps[std::get<2>(*it)].roles = roles_stamp;
          }
          // The link takes what matters and sends the others on.
          std::vector<uint32_t> label;
          for (uint32_t c : waiting_of(scratch, d.pred, d.roles)) {
            if (scratch.stamps[c].roles == roles_stamp) label.push_back(c);
          }
          if (label.empty()) {
            kept.push_back(d);
            continue;
          }
          ++w.stats.taken_up;
          taken = true;
          contexts_[k].deferred_keys->erase(link_key(d.roles, d.pred));
          const std::vector<uint32_t> base = label_of(k);
          label.insert(label.end(), base.begin(), base.end());
          add_link(w, d.pred, d.roles, std::move(label), k, false, true);
        }
        Context& x = contexts_[k];
        x.deferred.insert(x.deferred.end(), kept.begin(), kept.end());
      }
      Context& x = contexts_[k];
      deferred_total_ += x.deferred.size();
      if (x.deferred.empty()) {
        x.listed = false;
      } else {
        deferred_contexts_.push_back(k);
      }
    }
    return taken;
  }

  // A new context for a label whose conjunction is below the parent's
  // (Context::children): what the parent holds now, and a child's place to
  // take what it derives later. Made on one thread, before any rule ran in
  // the child.
  void seed(uint32_t k, uint32_t parent) {
    Context& x = contexts_[k];
    Context& p = contexts_[parent];
    x.parent = parent;
    p.subsumers.for_each([&](uint32_t a) { x.subsumers.insert(a); });
    x.bottom = p.bottom;
    x.universals = universals_of(p);
    x.filed = p.filed;
    for (const Link& l : p.out) {
      x.out_keys.try_emplace(link_key(l.roles, l.node), static_cast<uint32_t>(x.out.size()));
      x.out.push_back({l.roles, l.node, true});
    }
    p.children.push_back(k);
  }

  // The parent derived A (a new subsumer here): the parent ran the rules
  // that read A alone, whose conclusions reach here as its own; what is
  // left reads this context's own neighbours and subsumers.
  void fire_inherited(Worker& w, uint32_t k, uint32_t a) {
    if (!insert_sub(w, k, a)) return;
    const Context& x = contexts_[k];
    // A conjunct the parent holds too met A there.
    const IdSet<uint32_t>& inherited = contexts_[x.parent].subsumers;
    for (const auto& [other, super] : triggers_.conjs(a)) {
      if (x.subsumers.contains(other) && !inherited.contains(other)) push_sub(w, k, super);
    }
    for (const auto& [s, c] : triggers_.alls(a)) take_universal(w, k, s, c, false);
  }

  // The parent links over q to l: so does K, and l is asked whether it
  // holds what K's own universals over q say of it.
  void inherit_link(Worker& w, uint32_t k, uint32_t q, uint32_t l) {
    Context& x = contexts_[k];
    if (!x.out_keys.try_emplace(link_key(q, l), static_cast<uint32_t>(x.out.size())).second) return;
    x.out.push_back({q, l, true});
    for (uint32_t child : x.children) emit(w, child, {q, l, 0, Kind::InheritLink});
    if (x.bottom) return;
    for (const auto& [s, c] : x.own_universals) {
      if (roles_.up(q, s)) emit(w, l, {q, k, c, Kind::Forward});
    }
  }

  // Whether the at-most rules may derive anything new of each context
  // (may_fire), looked at on the saturation's threads: most contexts
  // asked for derive nothing (their merges are made), and the look at
  // their neighbours is the cost. Between rounds only, before the rules
  // run: a context whose neighbours the rules change then asks again
  // (file_link, take_link).
  std::vector<uint8_t> at_most_may_fire(const std::vector<uint32_t>& batch) const {
    std::vector<uint8_t> fires(batch.size(), 0);
    const size_t blocks = (batch.size() + kChecksPerBlock - 1) / kChecksPerBlock;
    const size_t threads = std::min(threads_, blocks);
    std::atomic<size_t> next{0};
    auto look = [&](size_t) {
      for (size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
        const size_t end = std::min(batch.size(), (b + 1) * kChecksPerBlock);
        for (size_t i = b * kChecksPerBlock; i < end; ++i) fires[i] = may_fire(batch[i]) ? 1 : 0;
      }
    };
    if (threads > 1) {
      trelvanic_threads::run_on_threads(threads, look);
    } else {
      look(0);
    }
    return fires;
  }

  // Whether check_at_most(k) may derive what K has not: reads only. A
  // merge whose links are all below one of them (roles and label) adds
  // nothing: that link holds more of K than the merged one would.
  bool may_fire(uint32_t k) const {
    std::vector<Link> found;
    auto holds_all = [&](uint32_t ctx, std::span<const uint32_t> label) {
      return std::ranges::all_of(label, [&](uint32_t a) { return a == kTop || contexts_[ctx].subsumers.contains(a); });
    };
    return at_most_premises(
        k, found,
        [&](std::span<const Link> links) {
          return std::ranges::none_of(links, [&](const Link& top) {
            return std::ranges::all_of(links, [&](const Link& l) {
              return roles_.includes(top.roles, l.roles) && holds_all(top.node, contexts_[l.node].label);
            });
          });
        },
        [&](const Link& l, const Link& m) {
          return !roles_.includes_inverse(l.roles, m.roles) || !holds_all(k, contexts_[m.node].label);
        });
  }

  // The premises of the at-most rules at K (check_at_most runs them,
  // may_fire looks for them): `merge(links)` for each K ⊑ ≤1 S.C with the
  // links of K over roles below S to successors that hold C, when there
  // are two or more; `merge_up(l, m)` for each link l: K ⊑ ∃Q.L with
  // L ⊑ ≤1 S.C, S above Q's inverse and K ⊑ C, and each link m: L ⊑ ∃Q2.M
  // with S above Q2 and M ⊑ C. The lists are read by index and the links
  // copied, since the calls may add links. Stops at the first call that
  // returns true, and says whether one did.
  template <typename Merge, typename MergeUp>
  bool at_most_premises(uint32_t k, std::vector<Link>& found, Merge&& merge, MergeUp&& merge_up) const {
    if (contexts_[k].bottom) return false;
    auto holds = [&](uint32_t ctx, uint32_t c) { return c == kTop || contexts_[ctx].subsumers.contains(c); };
    for (size_t i = 0; i < contexts_[k].at_most.size(); ++i) {
      const auto [s, c] = contexts_[k].at_most[i];
      found.clear();
      for (const Link& l : contexts_[k].out) {
        if (roles_.up(l.roles, s) && !contexts_[l.node].bottom && holds(l.node, c)) found.push_back(l);
      }
      if (found.size() >= 2 && merge(std::span<const Link>(found))) return true;
    }
    for (size_t i = 0; i < contexts_[k].out.size(); ++i) {
      const Link l = contexts_[k].out[i];
      if (contexts_[l.node].bottom) continue;
      for (size_t j = 0; j < contexts_[l.node].at_most.size(); ++j) {
        const auto [s, c] = contexts_[l.node].at_most[j];
        if (!roles_.inv_up(l.roles, s) || !holds(k, c)) continue;
        for (size_t n = 0; n < contexts_[l.node].out.size(); ++n) {
          const Link m = contexts_[l.node].out[n];
          if (!roles_.up(m.roles, s) || contexts_[m.node].bottom || !holds(m.node, c)) continue;
          if (merge_up(l, m)) return true;
        }
      }
    }
    return false;
  }

  // The at-most rules with K as the element whose neighbours merge (merge)
  // and as the neighbour of a successor that merges with it (merge-up).
  // Between rounds only: they read K's neighbours.
  void check_at_most(Worker& w, uint32_t k) {
    std::vector<Link> found;
    at_most_premises(
        k, found,
        [&](std::span<const Link> links) {
          std::vector<uint32_t> label;
          uint32_t q = links[0].roles;
          bool distinct = false;
          for (const Link& l : links) {
            distinct = distinct || l.node != links[0].node;
            q = roles_.unite(q, l.roles);
            label.insert(label.end(), contexts_[l.node].label.begin(), contexts_[l.node].label.end());
          }
          wake_dormant();
          if (distinct || q != links[0].roles) add_link(w, k, q, std::move(label));
          return false;
        },
        [&](const Link& l, const Link& m) {
          for (uint32_t a : contexts_[m.node].label) push_sub(w, k, a);
          const uint32_t q = roles_.unite(l.roles, roles_.inverse(m.roles));
          wake_dormant();
          if (q != l.roles) add_link(w, k, q, contexts_[l.node].label);
          return false;
        });
  }

  const HornNormalForm& nf_;
  RoleSets roles_;
  Triggers triggers_;
  std::vector<uint8_t> at_most_filler_;
  const bool counting_;
  // Contexts made from a parent inherit what it derives (Context::parent):
  // only when every round runs on one thread, since a child reads its
  // parent's subsumers (not to be read on many), and without at-most
  // restrictions.
  bool inherits_ = false;
  uint64_t rounds_ = 0;
  std::vector<uint8_t> active_;  // by concept: not deferrable
  static constexpr uint32_t kRoleRead = 0, kConjunctRead = 1;
  std::vector<uint32_t> waiting_rows_;  // by concept: its start in waiting_reads_
  std::vector<Pair> waiting_reads_;     // (kRoleRead, S) or (kConjunctRead, X)
  std::vector<uint32_t> deferred_contexts_;  // contexts with deferred universals
  uint64_t deferred_total_ = 0;              // deferred universals waiting, as of the last round
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> closures_;  // told_closure
  std::vector<uint8_t> may_bring_;  // take_up_deferred's scratch, by concept
  std::vector<uint8_t> seen_;       // told_closure's scratch, by concept
  size_t threads_ = 1;  // of the rounds on many threads
  uint64_t memory_limit_ = 0;  // bytes the run may hold (0: not looked at)
  uint64_t held_ = 0;          // the contexts' bytes at the last count (over_memory_now)
  std::atomic<uint64_t> grown_{0};  // bytes the conclusions inserted since then add
  std::vector<WaitScratch> scratch_;  // take_up_deferred's, one per thread
  // Grows only between rounds (made_ holds what a round asked for).
  ContextStore contexts_;
  std::mutex labels_mutex_;  // guards ids_ and made_ during a round
  absl::flat_hash_set<uint32_t, LabelHash, LabelEq> ids_{0, LabelHash{this}, LabelEq{this}};
  std::vector<std::vector<uint32_t>> made_;
  uint32_t made_from_ = kNoContext;  // during a round: the first id made in it
  Queues* queues_ = nullptr;         // during a round on many threads
  std::vector<uint32_t> dirty_;
  uint32_t filing_ = 0;  // how often flags of RoleSets were set between rounds
  HornStats stats_;
};

HornSaturation::HornSaturation(const HornNormalForm& nf) : impl_(std::make_unique<Impl>(nf)) {}
HornSaturation::~HornSaturation() = default;
HornStats HornSaturation::run(bool classes, size_t threads, uint64_t memory_limit) {
  return impl_->run(classes, threads, memory_limit);
}
const IdSet<uint32_t>& HornSaturation::subsumers(uint32_t c) const { return impl_->subsumers(c); }
bool HornSaturation::unsatisfiable(uint32_t c) const { return impl_->unsatisfiable(c); }

}  // namespace trelvanic_horn
