// The deferral of the forall rule (horn/rules/rules.h): a universal's
// filler C that may wait (HornState::deferrable: its told subsumers lead
// to no ⊥, existential or at-most restriction) waits at the successor L
// (Context::deferred) rather than make the context of L ⊓ C at once, until
// L ⊓ C may give the predecessor something L does not; take_up_deferred
// looks for those between rounds.
#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "horn/rules/rules.h"
#include "threads/run.h"

namespace trelvanic_horn::detail {

namespace {

// (context, filler, role set of the link it came by).
using WaitingPair = std::tuple<uint32_t, uint32_t, uint32_t>;

// The told subsumers of a concept, itself included.
const std::vector<uint32_t>& told_closure(HornState& st, uint32_t c) {
  auto [it, fresh] = st.closures.try_emplace(c);
  if (!fresh) return it->second;
  if (st.seen.empty()) st.seen.assign(st.nf.concept_count, 0);
  std::vector<uint32_t> out{c};
  st.seen[c] = 1;
  for (size_t i = 0; i < out.size(); ++i) {
    for (uint32_t b : st.index.subs(out[i])) {
      if (st.seen[b] == 0) {
        st.seen[b] = 1;
        out.push_back(b);
      }
    }
  }
  for (uint32_t a : out) st.seen[a] = 0;
  auto& slot = st.closures[c];
  slot = std::move(out);
  return slot;
}

// The fillers a link of K over Q may keep waiting: the universals of K
// over Q that may wait, each once. Many links share K and Q, so each
// pair's are read off K's universals once (per thread and look), as
// filed before the look (take_up_deferred).
std::span<const uint32_t> waiting_of(const HornState& st, WaitScratch& scratch, uint32_t pred, uint32_t q) {
  std::vector<uint32_t>& waiting = scratch.waiting;
  auto [it, fresh] = scratch.waiting_at.try_emplace(st.link_key(q, pred));
  if (fresh) {
    const auto from = static_cast<uint32_t>(waiting.size());
    const Context& x = st.contexts[pred];
    if (!x.bottom) {
      for (const auto& [s, c] : x.universals.forward()) {
        if (st.roles.up(q, s) && st.deferrable(c)) waiting.push_back(c);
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
uint64_t look_over(HornState& st, WaitScratch& scratch, uint32_t k, std::vector<WaitingPair>& found) {
  Context& x = st.contexts[k];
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
    const Link* via = st.contexts[d.pred].replaces ? st.out_link(d.pred, d.roles, k) : nullptr;
    if (!x.bottom && (via == nullptr || !via->replaced)) {
      for (uint32_t c : waiting_of(st, scratch, d.pred, d.roles)) {
        WaitScratch::FillerStamp& f = scratch.stamps[c];
        if (f.derived >> 1 != context_stamp) f.derived = context_stamp << 1 | (st.derives(k, c) ? 1u : 0u);
        if ((f.derived & 1u) != 0) continue;
        any = true;
        if (std::exchange(f.roles, roles_stamp) == roles_stamp) continue;
        found.push_back({k, c, d.roles});
      }
    }
    if (!any) x.deferred_keys->erase(st.link_key(d.roles, d.pred));
    return !any;
  });
  return before;
}

// The waiting pairs (context, filler, role set of the link it came by)
// take_up_deferred looks at, with what deferred fillers may bring.
struct WaitGraph {
  HornState& st;
  std::vector<uint32_t> brought;
  std::vector<WaitingPair> nodes;
  absl::flat_hash_map<WaitingPair, uint32_t> index;
  std::vector<std::vector<uint32_t>> parents;
  std::vector<uint8_t> matters;
  std::vector<uint32_t> open;

  void bring(uint32_t c) {
    if (st.may_bring[c] != 0) return;
    st.may_bring[c] = 1;
    brought.push_back(c);
  }
  uint32_t node(uint32_t k, uint32_t c, uint32_t q) {
    auto [it, fresh] = index.try_emplace({k, c, q}, static_cast<uint32_t>(nodes.size()));
    if (fresh) {
      nodes.push_back({k, c, q});
      parents.emplace_back();
      matters.push_back(0);
      open.push_back(it->second);
    }
    return it->second;
  }
};

// Each waiting link's fillers (look_over), the contexts in blocks
// taken by the threads in turn: each block's pairs are kept apart and
// met in the blocks' order, so the pairs are the same on any number.
// The predecessors' universals are filed first (universals_of writes).
// `looked` gets, per block, the links its contexts had waiting.
std::vector<std::vector<WaitingPair>> look_over_blocks(HornState& st, const std::vector<uint32_t>& ks,
                                                       std::vector<uint64_t>& looked) {
  for (uint32_t k : ks) {
    for (const Context::Deferred& d : st.contexts[k].deferred) st.universals_of(st.contexts[d.pred]);
  }
  const size_t blocks = (ks.size() + kContextsPerBlock - 1) / kContextsPerBlock;
  std::vector<std::vector<WaitingPair>> found_in(blocks);
  looked.assign(blocks, 0);
  constexpr size_t kPerThread = kBlocksPerThread * kContextsPerBlock;
  const size_t threads = std::min(st.threads, (ks.size() + kPerThread - 1) / kPerThread);
  if (st.scratch.size() < std::max<size_t>(threads, 1)) st.scratch.resize(std::max<size_t>(threads, 1));
  std::atomic<size_t> next_block{0};
  auto look = [&](size_t t) {
    WaitScratch& scratch = st.scratch[t];
    scratch.clear_cache(st.nf.concept_count);
    for (size_t b; (b = next_block.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
      const size_t end = std::min(ks.size(), (b + 1) * kContextsPerBlock);
      for (size_t i = b * kContextsPerBlock; i < end; ++i) looked[b] += look_over(st, scratch, ks[i], found_in[b]);
    }
  };
  if (threads > 1) {
    trelvanic_threads::run_on_threads(threads, look);
  } else {
    look(0);
  }
  return found_in;
}

// (context, role set, filler) of a filler that matters.
using Matter = std::tuple<uint32_t, uint32_t, uint32_t>;

// The least fixpoint over the waiting pairs of `g` (take_up_deferred):
// the fillers that matter, sorted by context and role set; none when the
// worker is cancelled meanwhile.
std::vector<Matter> find_matters(HornState& st, Worker& w, WaitGraph& g) {
  for (size_t i = 0; i < g.brought.size(); ++i) {
    for (uint32_t a : told_closure(st, g.brought[i])) {
      g.bring(a);
      for (const auto& [s, c] : st.index.alls(a)) g.bring(c);
    }
  }
  auto differs = [&](uint32_t i) {
    const auto [k, c, q] = g.nodes[i];
    const Context& y = st.contexts[k];
    for (uint32_t a : told_closure(st, c)) {
      for (const auto& [other, super] : st.index.conjs(a)) {
        if (st.may_bring[other] != 0 || y.subsumers.contains(other)) return true;
      }
      for (const auto& [s, d] : st.index.alls(a)) {
        if (st.roles.inv_up(q, s)) return true;
        for (const Link& l : y.out) {
          if (!st.roles.up(l.roles, s) || st.derives(l.node, d)) continue;
          if (!st.deferrable(d)) return true;
          const uint32_t j = g.node(l.node, d, l.roles);
          g.parents[j].push_back(i);
        }
      }
    }
    return false;
  };
  std::vector<uint32_t> found;
  while (!g.open.empty()) {
    if (w.cancel()) {
      w.stats.cancelled = true;
      break;
    }
    const uint32_t i = g.open.back();
    g.open.pop_back();
    if (differs(i)) {
      g.matters[i] = 1;
      found.push_back(i);
    }
  }
  for (size_t f = 0; f < found.size(); ++f) {
    for (uint32_t p : g.parents[found[f]]) {
      if (g.matters[p] == 0) {
        g.matters[p] = 1;
        found.push_back(p);
      }
    }
  }
  for (uint32_t c : g.brought) st.may_bring[c] = 0;
  // The fillers that matter, by context and role set: the contexts where
  // some does take them, the others' links wait on.
  std::vector<Matter> matter;
  if (!w.stats.cancelled) {
    for (uint32_t i : found) {
      const auto [k, c, q] = g.nodes[i];
      matter.push_back({k, q, c});
    }
  }
  std::sort(matter.begin(), matter.end());
  return matter;
}

// The waiting links of `ks` take up the fillers that matter (`matter`,
// sorted); the others keep waiting. False when none was taken up.
bool take_up(HornState& st, Worker& w, const std::vector<uint32_t>& ks, const std::vector<Matter>& matter) {
  WaitScratch& scratch = st.scratch[0];
  bool taken = false;
  for (uint32_t k : ks) {
    const auto from = std::lower_bound(matter.begin(), matter.end(), Matter{k, 0, 0});
    const auto to = std::lower_bound(from, matter.end(), Matter{k + 1, 0, 0});
    if (from != to) {
      std::vector<Context::Deferred> list;
      list.swap(st.contexts[k].deferred);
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
        for (uint32_t c : waiting_of(st, scratch, d.pred, d.roles)) {
          if (scratch.stamps[c].roles == roles_stamp) label.push_back(c);
        }
        if (label.empty()) {
          kept.push_back(d);
          continue;
        }
        ++w.stats.taken_up;
        taken = true;
        st.contexts[k].deferred_keys->erase(st.link_key(d.roles, d.pred));
        const std::vector<uint32_t> base = st.label_of(k);
        label.insert(label.end(), base.begin(), base.end());
        add_link(st, w, d.pred, d.roles, std::move(label), k, false, true);
      }
      Context& x = st.contexts[k];
      x.deferred.insert(x.deferred.end(), kept.begin(), kept.end());
    }
    Context& x = st.contexts[k];
    st.deferred_total += x.deferred.size();
    if (x.deferred.empty()) {
      x.listed = false;
    } else {
      st.deferred_contexts.push_back(k);
    }
  }
  return taken;
}

}  // namespace

// Concepts that, told, lead to ⊥, an existential, an at-most restriction
// or an at-most filler: a successor that takes one of them may gain
// neighbours or merge them, which a deferral does not follow.
void find_active(HornState& st) {
  st.active.assign(st.nf.concept_count, 0);
  std::vector<std::vector<uint32_t>> below(st.nf.concept_count);
  for (const Inclusion& i : st.nf.inclusions) below[i.super].push_back(i.sub);
  std::vector<uint32_t> stack;
  for (uint32_t a = 0; a < st.nf.concept_count; ++a) {
    if (a == kBottom || !st.index.exists(a).empty() || !st.index.at_most(a).empty() || st.at_most_filler[a] != 0) {
      st.active[a] = 1;
      stack.push_back(a);
    }
  }
  while (!stack.empty()) {
    const uint32_t b = stack.back();
    stack.pop_back();
    for (uint32_t a : below[b]) {
      if (st.active[a] == 0) {
        st.active[a] = 1;
        stack.push_back(a);
      }
    }
  }
}

// For each filler of a universal that may wait: the roles of the
// universals and the other conjuncts of the conjunctions of its told
// subsumers (told_closure), so the forall rule sees at once what
// take_up_deferred would take up first.
void find_waiting_reads(HornState& st) {
  st.waiting_rows.assign(size_t{st.nf.concept_count} + 1, 0);
  std::vector<uint8_t> filler(st.nf.concept_count, 0);
  for (const RoleForm& u : st.nf.universals) filler[u.filler] = 1;
  for (uint32_t c = 0; c < st.nf.concept_count; ++c) {
    st.waiting_rows[c] = static_cast<uint32_t>(st.waiting_reads.size());
    if (filler[c] == 0 || !st.deferrable(c)) continue;
    // The roles first (goes_back reads no further).
    for (uint32_t a : told_closure(st, c)) {
      for (const auto& [s, d] : st.index.alls(a)) st.waiting_reads.push_back({kRoleRead, s});
    }
    for (uint32_t a : told_closure(st, c)) {
      for (const auto& [other, super] : st.index.conjs(a)) st.waiting_reads.push_back({kConjunctRead, other});
    }
  }
  st.waiting_rows[st.nf.concept_count] = static_cast<uint32_t>(st.waiting_reads.size());
}

// Whether L ⊓ C differs from L at once for a predecessor over q: a
// universal of a told subsumer of C goes back over q, or a conjunction
// of one meets what L holds.
bool differs_at_once(const HornState& st, uint32_t l, uint32_t q, uint32_t c) {
  if (goes_back(st, q, c)) return true;
  const IdSet<uint32_t>& held = st.contexts[l].subsumers;
  for (uint32_t i = st.waiting_rows[c]; i < st.waiting_rows[c + 1]; ++i) {
    const auto [kind, x] = st.waiting_reads[i];
    if (kind == kConjunctRead && held.contains(x)) return true;
  }
  return false;
}

// Whether a universal of a told subsumer of C goes back over q: L ⊓ C
// then gives a predecessor over q more than L, whatever L holds, and
// the link takes every universal at once (as it would take C later).
bool goes_back(const HornState& st, uint32_t q, uint32_t c) {
  for (uint32_t i = st.waiting_rows[c]; i < st.waiting_rows[c + 1]; ++i) {
    if (st.waiting_reads[i].first != kRoleRead) return false;
    if (st.roles.inv_up(q, st.waiting_reads[i].second)) return true;
  }
  return false;
}

void defer(HornState& st, Worker& w, uint32_t k, Context::Deferred d) {
  Context& x = st.contexts[k];
  if (!x.deferred_keys) x.deferred_keys = std::make_unique<absl::flat_hash_set<uint64_t>>();
  if (!x.deferred_keys->insert(st.link_key(d.roles, d.pred)).second) return;
  x.deferred.push_back(d);
  ++w.deferred_count;
  if (!x.listed) {
    x.listed = true;
    w.deferred.push_back(k);
  }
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
bool take_up_deferred(HornState& st, Worker& w) {
  std::vector<uint32_t> ks;
  ks.swap(st.deferred_contexts);
  if (st.may_bring.empty()) st.may_bring.assign(st.nf.concept_count, 0);
  WaitGraph g{st};
  std::vector<uint64_t> looked;
  const std::vector<std::vector<WaitingPair>> found_in = look_over_blocks(st, ks, looked);
  // The pairs found are distinct (one per context, filler and role set).
  size_t pairs = 0;
  for (const auto& f : found_in) pairs += f.size();
  g.index.reserve(pairs);
  g.nodes.reserve(pairs);
  g.parents.reserve(pairs);
  g.matters.reserve(pairs);
  g.open.reserve(pairs);
  for (size_t b = 0; b < found_in.size(); ++b) {
    st.deferred_total -= looked[b];
    for (const auto& [k, c, q] : found_in[b]) {
      g.node(k, c, q);
      g.bring(c);
    }
  }
  return take_up(st, w, ks, find_matters(st, w, g));
}

}  // namespace trelvanic_horn::detail
