// Horn engine, inside: the contexts and what each holds. A Context is the
// state of one label (a conjunction of concepts): its subsumers, its
// universals filed by where they may go, its at-most restrictions, its
// outgoing and incoming links, the links it asked for and the links whose
// universals wait at it. ContextStore keeps them by id at fixed addresses.
// The rules (horn/rules/rules.h) read and write one context at a time, the
// one a conclusion is about.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "el/id_set.h"
#include "horn/rule_index.h"

namespace trelvanic_horn::detail {

using trelvanic_el::IdSet;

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
  // sending on every universal K had then (add_link): what L' is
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
  // The at-most rules asked for in this round (HornState::ask_check), so a
  // worker lists the context once however often it asks.
  uint8_t check_asked = 0;
  bool replaces = false;  // some outgoing link is replaced (Link::replaced)
  Universals universals;  // filed as of `filed` (HornState::universals_of)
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
  // the link's label (HornState::deferrable): K ⊑ ∃Q.(this context) with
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
  bool listed = false;  // among HornState::deferred_contexts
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

}  // namespace trelvanic_horn::detail
