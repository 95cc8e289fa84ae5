// The rules a new subsumer triggers (horn/rules/rules.h): sub, conj,
// exists, forall, at-most, and init when a context is first met; and their
// narrower run in a context that inherits its parent's conclusions.
#include <algorithm>
#include <span>
#include <vector>

#include "horn/rules/rules.h"

namespace trelvanic_horn::detail {

void rule_init(HornState& st, Worker& w, uint32_t k) {
  Context& x = st.contexts[k];
  x.active = true;
  for (uint32_t a : x.label) st.push_sub(w, k, a);
  st.push_sub(w, k, kTop);
}

namespace {

// sub: K ⊑ A, A ⊑ B [index.subs] ⟹ K ⊑ B.
void rule_sub(HornState& st, Worker& w, uint32_t k, uint32_t a) {
  for (uint32_t b : st.index.subs(a)) st.push_sub(w, k, b);
}

// conj: K ⊑ A, K ⊑ X, A ⊓ X ⊑ B for each (X, B) of `list` ⟹ K ⊑ B;
// joined through whichever side is smaller, the list or K's subsumers
// looked up in it.
void rule_conj(HornState& st, Worker& w, uint32_t k, std::span<const Pair> list) {
  if (list.empty()) return;
  const IdSet<uint32_t>& held = st.contexts[k].subsumers;
  if (list.size() <= held.size()) {
    for (const auto& [other, super] : list) {
      if (held.contains(other)) st.push_sub(w, k, super);
    }
    return;
  }
  std::vector<uint32_t> found;
  held.for_each([&](uint32_t other) {
    auto it = std::lower_bound(list.begin(), list.end(), Pair{other, 0});
    for (; it != list.end() && it->first == other; ++it) found.push_back(it->second);
  });
  for (uint32_t super : found) st.push_sub(w, k, super);
}

// exists: K ⊑ A, A ⊑ ∃R.B [index.exists] ⟹ K ⊑ ∃R.L with L = {B} and
// what K's universals over R add (ask_link). The context of a single
// concept has that concept's id.
void rule_exists(HornState& st, Worker& w, uint32_t k, uint32_t a) {
  for (const auto& [r, filler] : st.index.exists(a)) ask_link(st, w, k, r, filler);
}

// forall: K ⊑ A, A ⊑ ∀S.C [index.alls] ⟹ K ⊑ ∀S.C (take_universal).
void rule_forall(HornState& st, Worker& w, uint32_t k, uint32_t a) {
  for (const auto& [s, c] : st.index.alls(a)) take_universal(st, w, k, s, c, true);
}

// at-most: K ⊑ A, A ⊑ ≤1 S.C [index.at_most] ⟹ K ⊑ ≤1 S.C
// [Context::at_most], and the merge rules are asked for where they may
// read it; A an at-most filler asks for them too.
void rule_at_most(HornState& st, Worker& w, uint32_t k, uint32_t a) {
  Context& x = st.contexts[k];
  if (const auto at_most = st.index.at_most(a); !at_most.empty()) {
    x.at_most.insert(x.at_most.end(), at_most.begin(), at_most.end());
    // Both rules that read K ⊑ ≤1 S.C read a link of K over a role
    // below S too: without one yet, the link filed later asks
    // (file_link). Functional properties put such a restriction in
    // every context, most of them without a link it counts.
    const bool counted = std::any_of(at_most.begin(), at_most.end(), [&](const Pair& m) {
      return std::any_of(x.out.begin(), x.out.end(), [&](const Link& l) { return st.roles.up(l.roles, m.first); });
    });
    if (counted) st.ask_check(w, k, kCheck | kCheckPredecessors);
  }
  // ⊤ is held everywhere as far as the at-most rules go (check_at_most),
  // so its arrival, in every context, changes none of their premises.
  if (st.at_most_filler[a] != 0 && a != kTop) st.ask_check(w, k, kCheck | kCheckPredecessorsAround);
}

}  // namespace

void on_subsumer(HornState& st, Worker& w, uint32_t k, uint32_t a) {
  if (!st.insert_sub(w, k, a)) return;
  rule_sub(st, w, k, a);
  rule_conj(st, w, k, st.index.conjs(a));
  rule_exists(st, w, k, a);
  rule_forall(st, w, k, a);
  if (st.counting) rule_at_most(st, w, k, a);
}

// K ⊑ ∀S.C, K's own or inherited (then the parent forwards it along the
// links K inherited).
void take_universal(HornState& st, Worker& w, uint32_t k, uint32_t s, uint32_t c, bool own) {
  Context& x = st.contexts[k];
  const Universals::Part part = st.part_of(s);
  if (part == Universals::kDormant && !st.counting) return;  // acts nowhere, ever
  st.universals_of(x).add({s, c}, part);
  if (part == Universals::kForward || part == Universals::kBoth) {
    if (own && x.parent != kNoParent) x.own_universals.push_back({s, c});
    // Forward to every successor over a role below s, which answers
    // unless it holds c already (links made here are appended and met by
    // the loop, already holding c).
    for (size_t i = 0; i < x.out.size(); ++i) {
      const Link l = x.out[i];
      if ((own || !l.inherited) && !l.asked && !l.replaced && st.roles.up(l.roles, s))
        st.emit(w, l.node, {l.roles, k, c, Kind::Forward});
    }
  }
  if (part == Universals::kBoth || part == Universals::kBackward) {
    // Back to every predecessor over a role whose inverse is below s.
    for (const Context::Incoming& g : x.in) {
      if (!st.roles.inv_up(g.roles, s)) continue;
      for (uint32_t node : g.nodes) st.push_sub(w, node, c);
    }
  }
}

// The parent derived A (a new subsumer here): the parent ran the rules
// that read A alone, whose conclusions reach here as its own; what is
// left reads this context's own neighbours and subsumers.
void on_inherited(HornState& st, Worker& w, uint32_t k, uint32_t a) {
  if (!st.insert_sub(w, k, a)) return;
  const Context& x = st.contexts[k];
  // A conjunct the parent holds too met A there.
  const IdSet<uint32_t>& inherited = st.contexts[x.parent].subsumers;
  for (const auto& [other, super] : st.index.conjs(a)) {
    if (x.subsumers.contains(other) && !inherited.contains(other)) st.push_sub(w, k, super);
  }
  for (const auto& [s, c] : st.index.alls(a)) take_universal(st, w, k, s, c, false);
}

}  // namespace trelvanic_horn::detail
