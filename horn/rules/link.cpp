// The rules a link triggers (horn/rules/rules.h): back and bottom at the
// link's filler, forall forward along it, and the making of links and of
// their labels that exists, forall and the merges ask for.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "horn/rules/rules.h"

namespace trelvanic_horn::detail {

// L ⊑ ∃... is linked from k over q (L the context at hand): L files the
// link and tells k what its universals over q's inverse and ⊥ say.
void rule_back(HornState& st, Worker& w, uint32_t l, uint32_t q, uint32_t k) {
  Context& y = st.contexts[l];
  auto g = std::find_if(y.in.begin(), y.in.end(), [&](const Context::Incoming& i) { return i.roles == q; });
  if (g == y.in.end()) g = y.in.insert(y.in.end(), {q, {}});
  g->nodes.push_back(k);
  // The merge-up rule, with L as the successor whose neighbours merge
  // with k, reads the new link through an at-most restriction of L over
  // a role above Q's inverse (one L derives later asks for it then:
  // rule_at_most).
  if (std::any_of(y.at_most.begin(), y.at_most.end(), [&](const Pair& m) { return st.roles.inv_up(q, m.first); }))
    w.pred_marks.push_back(k);
  if (y.bottom) st.push_sub(w, k, kBottom);
  for (const auto& [s, c] : st.universals_of(y).backward()) {
    if (st.roles.inv_up(q, s)) st.push_sub(w, k, c);
  }
}

// forall, seen from the successor: y ⊑ ∃q.K and y ⊑ ∀S.c with S above q.
// Unless K derives c, y extends the link by c (Kind::Extend); a c that may
// wait waits at K (Context::deferred) unless K ⊓ c differs from K at once
// for y, or too many links wait already: then y takes it now
// (Kind::ExtendAll).
void rule_forward(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t y, uint32_t c) {
  if (st.derives(k, c)) return;
  if (!st.deferrable(c)) {
    st.emit(w, y, {q, k, c, Kind::Extend});
  } else if (differs_at_once(st, k, q, c) ||
             st.deferred_total + w.deferred_count >= kDeferredPerConcept * st.nf.concept_count) {
    st.emit(w, y, {q, k, c, Kind::ExtendAll});
  } else {
    defer(st, w, k, {q, y});
  }
}

// The links the worker's contexts asked for (ask_link), made once its
// stack is empty.
void make_pending(HornState& st, Worker& w) {
  std::vector<uint32_t> ks;
  ks.swap(w.pending);
  for (uint32_t k : ks) {
    std::vector<Pair> asked;
    std::vector<std::array<uint32_t, 3>> all;
    asked.swap(st.contexts[k].pending);
    all.swap(st.contexts[k].pending_all);
    if (st.contexts[k].bottom || w.stats.cancelled) continue;
    for (const auto& [q, y, c] : all) asked.push_back({q, y});
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    std::sort(all.begin(), all.end());
    for (const auto& [q, y] : asked) {
      if (Link* l = st.out_link(k, q, y)) l->asked = false;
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
        made = link_to(st, w, k, q, y);
      } else {
        const std::vector<uint32_t> base = st.label_of(y);
        label.insert(label.end(), base.begin(), base.end());
        made = add_link(st, w, k, q, std::move(label), y, false, true);
      }
      if (made != y) continue;
      for (const auto& [s, c] : st.universals_of(st.contexts[k]).forward()) {
        if (st.roles.up(q, s) && st.deferrable(c)) st.emit(w, y, {q, k, c, Kind::Forward});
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
void ask_link(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t y, uint32_t c) {
  Link* l = st.out_link(k, q, y);
  if (l != nullptr && l->replaced) return;
  if (st.queues != nullptr) {
    const size_t count = 2 * (st.universals_of(st.contexts[k]).size() + 1) + (c != kNoFiller ? 1 : 0);
    const uint16_t seen = count < kUnknownCount ? static_cast<uint16_t>(count) : kUnknownCount;
    if (l != nullptr) {
      if (seen != kUnknownCount && l->extended == seen) return;
      l->extended = seen;
    }
    if (c != kNoFiller) {
      add_link(st, w, k, q, st.label_of(y), y, true);
    } else {
      link_to(st, w, k, q, y);
    }
    return;
  }
  if (c == kNoFiller && l != nullptr && l->asked) return;
  if (l != nullptr) l->asked = true;
  Context& x = st.contexts[k];
  if (x.pending.empty() && x.pending_all.empty()) w.pending.push_back(k);
  if (c == kNoFiller) {
    x.pending.push_back({q, y});
  } else {
    x.pending_all.push_back({q, y, c});
  }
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
uint32_t add_link(HornState& st, Worker& w, uint32_t k, uint32_t q, std::vector<uint32_t> label, uint32_t parent,
                  bool all, bool at_parent) {
  std::vector<uint32_t> later;
  const auto forward = st.universals_of(st.contexts[k]).forward();
  const bool one_thread = st.queues == nullptr;
  at_parent = at_parent && one_thread && parent != kNoParent;
  all = !one_thread && (all || std::any_of(forward.begin(), forward.end(), [&](const Pair& u) {
                          return st.roles.up(q, u.first) && st.deferrable(u.second) && goes_back(st, q, u.second);
                        }));
  for (const auto& [s, c] : forward) {
    if (!st.roles.up(q, s)) continue;
    if (!all && st.deferrable(c) && !goes_back(st, q, c) &&
        !(at_parent && differs_at_once(st, parent, q, c))) {
      later.push_back(c);
    } else {
      label.push_back(c);
    }
  }
  const uint32_t l = st.context_of(std::move(label), parent);
  const bool filed = file_link(st, w, k, q, l);
  if (filed) {
    for (uint32_t c : later) st.emit(w, l, {q, k, c, Kind::Forward});
  }
  // The link to the parent is replaced by this one, unless this one is
  // replaced itself (so a link is only ever replaced by one that is not,
  // and following the replacements always ends at a link that is not).
  if (l != parent && parent != kNoParent && (filed || !st.out_link(k, q, l)->replaced)) {
    if (Link* old = st.out_link(k, q, parent)) {
      old->replaced = true;
      st.contexts[k].replaces = true;
    }
  }
  return l;
}

// K ⊑ ∃Q.L with L the label of context y, extended as add_link extends
// it; y itself when K has no universal over the roles of Q (most links),
// without building the label.
uint32_t link_to(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t y) {
  const auto forward = st.universals_of(st.contexts[k]).forward();
  if (std::none_of(forward.begin(), forward.end(), [&](const Pair& u) {
        return st.roles.up(q, u.first) && (!st.deferrable(u.second) || goes_back(st, q, u.second));
      })) {
    if (!file_link(st, w, k, q, y)) return y;
    for (const auto& [s, c] : forward) {
      if (st.roles.up(q, s)) st.emit(w, y, {q, k, c, Kind::Forward});
    }
    return y;
  }
  return add_link(st, w, k, q, st.label_of(y), y);
}

// K ⊑ ∃Q.L for the context l of L: filed unless K has it, and L told.
bool file_link(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t l) {
  Context& x = st.contexts[k];
  if (!x.out_keys.try_emplace(st.link_key(q, l), static_cast<uint32_t>(x.out.size())).second) return false;
  ++w.stats.links;
  x.out.push_back({q, l, false});
  for (uint32_t child : x.children) st.emit(w, child, {q, l, 0, Kind::InheritLink});
  st.emit(w, l, {q, k, 0, Kind::Back});
  // The merge rule at K and the merge-up rule with K in the middle read
  // the new link only through an at-most restriction of K over a role
  // above Q (one K derives later asks for them then: rule_at_most); with L
  // in the middle, L asks as it files the link (rule_back).
  if (std::any_of(x.at_most.begin(), x.at_most.end(), [&](const Pair& m) { return st.roles.up(q, m.first); }))
    st.ask_check(w, k, kCheck | kCheckPredecessors);
  return true;
}

// The parent links over q to l: so does K, and l is asked whether it
// holds what K's own universals over q say of it.
void rule_inherit_link(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t l) {
  Context& x = st.contexts[k];
  if (!x.out_keys.try_emplace(st.link_key(q, l), static_cast<uint32_t>(x.out.size())).second) return;
  x.out.push_back({q, l, true});
  for (uint32_t child : x.children) st.emit(w, child, {q, l, 0, Kind::InheritLink});
  if (x.bottom) return;
  for (const auto& [s, c] : x.own_universals) {
    if (st.roles.up(q, s)) st.emit(w, l, {q, k, c, Kind::Forward});
  }
}

}  // namespace trelvanic_horn::detail
