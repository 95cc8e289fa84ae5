// The at-most rules (horn/rules/rules.h): merge and merge-up, run between
// the rounds of the saturation on the contexts that asked for them, after a
// look on the saturation's threads at which of them may derive anything.
#include <algorithm>
#include <atomic>
#include <span>
#include <utility>
#include <vector>

#include "horn/rules/rules.h"
#include "threads/run.h"

namespace trelvanic_horn::detail {

namespace {

// The premises of the at-most rules at K (check_at_most runs them,
// may_fire looks for them): `merge(links)` for each K ⊑ ≤1 S.C with the
// links of K over roles below S to successors that hold C, when there
// are two or more; `merge_up(l, m)` for each link l: K ⊑ ∃Q.L with
// L ⊑ ≤1 S.C, S above Q's inverse and K ⊑ C, and each link m: L ⊑ ∃Q2.M
// with S above Q2 and M ⊑ C. The lists are read by index and the links
// copied, since the calls may add links. Stops at the first call that
// returns true, and says whether one did.
template <typename Merge, typename MergeUp>
bool at_most_premises(const HornState& st, uint32_t k, std::vector<Link>& found, Merge&& merge, MergeUp&& merge_up) {
  if (st.contexts[k].bottom) return false;
  auto holds = [&](uint32_t ctx, uint32_t c) { return c == kTop || st.contexts[ctx].subsumers.contains(c); };
  for (size_t i = 0; i < st.contexts[k].at_most.size(); ++i) {
    const auto [s, c] = st.contexts[k].at_most[i];
    found.clear();
    for (const Link& l : st.contexts[k].out) {
      if (st.roles.up(l.roles, s) && !st.contexts[l.node].bottom && holds(l.node, c)) found.push_back(l);
    }
    if (found.size() >= 2 && merge(std::span<const Link>(found))) return true;
  }
  for (size_t i = 0; i < st.contexts[k].out.size(); ++i) {
    const Link l = st.contexts[k].out[i];
    if (st.contexts[l.node].bottom) continue;
    for (size_t j = 0; j < st.contexts[l.node].at_most.size(); ++j) {
      const auto [s, c] = st.contexts[l.node].at_most[j];
      if (!st.roles.inv_up(l.roles, s) || !holds(k, c)) continue;
      for (size_t n = 0; n < st.contexts[l.node].out.size(); ++n) {
        const Link m = st.contexts[l.node].out[n];
        if (!st.roles.up(m.roles, s) || st.contexts[m.node].bottom || !holds(m.node, c)) continue;
        if (merge_up(l, m)) return true;
      }
    }
  }
  return false;
}

// Whether check_at_most(k) may derive what K has not: reads only. A
// merge whose links are all below one of them (roles and label) adds
// nothing: that link holds more of K than the merged one would.
bool may_fire(const HornState& st, uint32_t k) {
  std::vector<Link> found;
  auto holds_all = [&](uint32_t ctx, std::span<const uint32_t> label) {
    return std::ranges::all_of(label, [&](uint32_t a) { return a == kTop || st.contexts[ctx].subsumers.contains(a); });
  };
  return at_most_premises(
      st, k, found,
      [&](std::span<const Link> links) {
        return std::ranges::none_of(links, [&](const Link& top) {
          return std::ranges::all_of(links, [&](const Link& l) {
            return st.roles.includes(top.roles, l.roles) && holds_all(top.node, st.contexts[l.node].label);
          });
        });
      },
      [&](const Link& l, const Link& m) {
        return !st.roles.includes_inverse(l.roles, m.roles) || !holds_all(k, st.contexts[m.node].label);
      });
}

// merge: K ⊑ ≤1 S.C with `links` of K over roles below S into successors
// that hold C ⟹ K ⊑ ∃(Q1 ∪ Q2 ...).(L1 ∪ L2 ...), unless that is one of
// the links already.
void rule_merge(HornState& st, Worker& w, uint32_t k, std::span<const Link> links) {
  std::vector<uint32_t> label;
  uint32_t q = links[0].roles;
  bool distinct = false;
  for (const Link& l : links) {
    distinct = distinct || l.node != links[0].node;
    q = st.roles.unite(q, l.roles);
    label.insert(label.end(), st.contexts[l.node].label.begin(), st.contexts[l.node].label.end());
  }
  st.wake_dormant();
  if (distinct || q != links[0].roles) add_link(st, w, k, q, std::move(label));
}

// merge-up: l: K ⊑ ∃Q.L with L ⊑ ≤1 S.C, S above Q's inverse, K ⊑ C, and
// m: L ⊑ ∃Q2.M with S above Q2, M ⊑ C ⟹ K ⊑ A for each A of M's label,
// K ⊑ ∃(Q ∪ Q2⁻).L.
void rule_merge_up(HornState& st, Worker& w, uint32_t k, const Link& l, const Link& m) {
  for (uint32_t a : st.contexts[m.node].label) st.push_sub(w, k, a);
  const uint32_t q = st.roles.unite(l.roles, st.roles.inverse(m.roles));
  st.wake_dormant();
  if (q != l.roles) add_link(st, w, k, q, st.contexts[l.node].label);
}

}  // namespace

// Whether the at-most rules may derive anything new of each context
// (may_fire), looked at on the saturation's threads: most contexts
// asked for derive nothing (their merges are made), and the look at
// their neighbours is the cost. Between rounds only, before the rules
// run: a context whose neighbours the rules change then asks again
// (file_link, rule_back).
std::vector<uint8_t> at_most_may_fire(const HornState& st, const std::vector<uint32_t>& batch) {
  std::vector<uint8_t> fires(batch.size(), 0);
  const size_t blocks = (batch.size() + kChecksPerBlock - 1) / kChecksPerBlock;
  const size_t threads = std::min(st.threads, blocks);
  std::atomic<size_t> next{0};
  auto look = [&](size_t) {
    for (size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
      const size_t end = std::min(batch.size(), (b + 1) * kChecksPerBlock);
      for (size_t i = b * kChecksPerBlock; i < end; ++i) fires[i] = may_fire(st, batch[i]) ? 1 : 0;
    }
  };
  if (threads > 1) {
    trelvanic_threads::run_on_threads(threads, look);
  } else {
    look(0);
  }
  return fires;
}

// The at-most rules with K as the element whose neighbours merge (merge)
// and as the neighbour of a successor that merges with it (merge-up).
// Between rounds only: they read K's neighbours.
void check_at_most(HornState& st, Worker& w, uint32_t k) {
  std::vector<Link> found;
  at_most_premises(
      st, k, found,
      [&](std::span<const Link> links) {
        rule_merge(st, w, k, links);
        return false;
      },
      [&](const Link& l, const Link& m) {
        rule_merge_up(st, w, k, l, m);
        return false;
      });
}

}  // namespace trelvanic_horn::detail
