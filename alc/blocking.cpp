#include "alc/blocking.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>

#include "alc/expand.h"

namespace trelvanic_alc {

BlockingStrategy blocking_strategy(const DlOntology& dl) {
  // An at-most restriction counts a world's parent only over an inverse
  // role; without inverses no world's `counts_parent` is ever set, and the
  // pairwise strategies ask what the subset one asks.
  if (!dl.uses_at_most()) return BlockingStrategy::Subset;
  if (dl.uses_nominals()) return BlockingStrategy::PairwiseEqualParents;
  return BlockingStrategy::PairwiseParentFit;
}

size_t BlockingStatus::count(BlockState s) const { return static_cast<size_t>(std::count(states_.begin(), states_.end(), s)); }

Blocking::Blocking(const Expander& ex, BlockingStrategy strategy)
    : ex_(ex), dl_(ex.dl_), b_(ex.b_), strategy_(strategy) {}

bool Blocking::pairwise(uint32_t w) const {
  return strategy_ != BlockingStrategy::Subset && b_.worlds[w].counts_parent;
}

BlockingStatus Blocking::status() const {
  const size_t sets = ex_.satisfiable_sets_ ? ex_.cache_->satisfiable_sets() : 0;
  if (memo_.stamp != b_.worlds.stamp() || memo_.sets != sets) {
    memo_.status = compute();
    memo_.stamp = b_.worlds.stamp();
    memo_.sets = sets;
  }
  return memo_.status;
}

void Blocking::parent_roles(uint32_t w, std::vector<Role>& v) const {
  v.clear();
  const World& world = b_.worlds[w];
  for (const Edge& e : world.edges)
    if (e.to == world.parent) v.push_back(inverse(e.role));
    else if (e.to == w) v.push_back(e.role | 0x80000000u);
  std::sort(v.begin(), v.end());
}

BlockingStatus Blocking::compute() const {
  const auto count = static_cast<uint32_t>(b_.worlds.size());
  BlockingStatus status(count);
  // A world's signature: its label, the roles of the edges from its parent
  // (and of its self loops) and, where an at-most restriction of its label
  // counts the parent, the parent's label. Hashes find the candidates without
  // copying a label; equality of the sets decides (`blocks_equal`). Where the
  // parents differ, an earlier world with the same label and roles whose
  // parent w's parent fits (`blocks_fitting`) blocks it too; the most recent
  // few are asked. Failing that, a world whose label is part of an earlier
  // one's is blocked by it (`blocks_subset`): the candidates are the earlier
  // worlds with the same named classes and roles (and parent label).
  // Subset candidates looked at per world, the most recent first.
  constexpr size_t kSubsetCandidates = 32;
  std::vector<Role> roles;
  absl::flat_hash_map<uint64_t, uint32_t> first;  // signature hash → latest unblocked world with it
  std::vector<uint32_t> next(count, kNoWorld);     // the one before it with the same hash
  absl::flat_hash_map<uint64_t, std::vector<uint32_t>> by_classes;  // named classes and roles → unblocked worlds
  absl::flat_hash_map<uint64_t, std::vector<uint32_t>> same_label;  // label and roles → unblocked pairwise worlds
  for (uint32_t w = 0; w < count; ++w) {
    const World& world = b_.worlds[w];
    if (!world.alive || world.root || world.parent == kNoWorld) continue;
    if (!status.expands(world.parent)) {
      status.set(w, BlockState::Indirect);
      continue;
    }
    parent_roles(w, roles);
    const bool with_parents = pairwise(w);
    const uint64_t parent_key = with_parents ? b_.worlds[world.parent].label_hash : 0;
    uint64_t h = mix(world.label_hash, parent_key);
    uint64_t rh = 0;
    for (Role r : roles) rh = mix(rh, r);
    h = mix(h, rh);
    bool blocked = false;
    auto it = first.find(h);
    if (it != first.end())
      for (uint32_t y = it->second; y != kNoWorld && !blocked; y = next[y]) blocked = blocks_equal(w, y, with_parents, roles);
    // Failing equal parents, one that fits (without nominals): the most
    // recent candidates with w's label and roles.
    std::vector<uint32_t>* fitting = nullptr;
    if (with_parents && strategy_ == BlockingStrategy::PairwiseParentFit) {
      fitting = &same_label[mix(world.label_hash, rh)];
      for (size_t k = fitting->size(), seen = 0; !blocked && k-- > 0 && seen < kSubsetCandidates; ++seen)
        blocked = blocks_fitting(w, (*fitting)[k], roles);
    }
    std::vector<uint32_t>& similar = by_classes[mix(mix(world.class_hash, rh), parent_key)];
    for (size_t k = similar.size(), seen = 0; !blocked && k-- > 0 && seen < kSubsetCandidates; ++seen)
      blocked = blocks_subset(w, similar[k], with_parents, roles);
    if (blocked) {
      status.set(w, BlockState::Blocked);
      continue;
    }
    if (settled(w)) {
      status.set(w, BlockState::Settled);
      continue;
    }
    if (it != first.end()) {
      next[w] = it->second;
      it->second = w;
    } else {
      first.emplace(h, w);
    }
    similar.push_back(w);
    if (fitting != nullptr) fitting->push_back(w);
  }
  return status;
}

bool Blocking::blocks_equal(uint32_t w, uint32_t y, bool with_parents, const std::vector<Role>& roles) const {
  if (!label_equal(w, y) || (with_parents && !label_equal(b_.worlds[w].parent, b_.worlds[y].parent)) ||
      !root_edges_shared(w, y))
    return false;
  parent_roles(y, other_roles_);
  return roles == other_roles_;
}

bool Blocking::blocks_fitting(uint32_t w, uint32_t y, const std::vector<Role>& roles) const {
  if (!label_equal(w, y) || !parent_fits(w, y) || !root_edges_shared(w, y)) return false;
  parent_roles(y, other_roles_);
  return roles == other_roles_;
}

bool Blocking::blocks_subset(uint32_t w, uint32_t y, bool with_parents, const std::vector<Role>& roles) const {
  const World& world = b_.worlds[w];
  if (b_.worlds[y].label.size() < world.label.size() ||
      ((with_parents || pairwise(y)) && !label_equal(world.parent, b_.worlds[y].parent)))
    return false;
  parent_roles(y, other_roles_);
  return roles == other_roles_ && subset(w, y) && root_edges_shared(w, y);
}

bool Blocking::settled(uint32_t w) const { return ex_.satisfiable_sets_ && ex_.cached_satisfiable(w); }

// Whether y may stand for w, its label being part of y's: whatever y's label
// asks of w's neighbours over w's edges (its ∀ entries and automaton states
// that w lacks) they already hold. A copy of y then takes w's place: the
// neighbours' ∀ entries reach it through w's label, and nothing flows back
// that they miss. An at-most restriction of a neighbour counts the copy as
// it counts w (the choose rule has decided its filler in w's label, so in
// y's alike); one of y's own may count its parent, which is why `compute`
// asks for equal labels of the two parents too where an at-most restriction
// of either world counts its parent (`counts_parent`).
//
// The answer reads w's label and edges, y's label and the labels of w's
// other neighbours than its successors (and itself). A sweep asks again
// about the same pairs, mostly unchanged, so the answer is kept with the
// versions of those worlds, where w has at most `ExpandMemo::kNeighbours` such
// neighbours: while every version stays, so does the answer.
bool Blocking::subset(uint32_t w, uint32_t y) const {
  const World& x = b_.worlds[w];
  const World& wy = b_.worlds[y];
  if (x.label.size() > wy.label.size()) return false;
  for (size_t k = 0; k < x.label_bits.size(); ++k)
    if ((x.label_bits[k] & ~wy.label_bits[k]) != 0) return false;
  ExpandMemo::Versions now;
  if (!ex_.world_versions(w, false, now)) return subset_uncached(w, y);
  ExpandMemo::Subset& m = ex_.memo_->subset[(uint64_t{w} << 32) | y];
  if (!(m.at == now) || m.y_version != wy.version) m = ExpandMemo::Subset{now, wy.version, subset_uncached(w, y)};
  return m.blocks;
}

bool Blocking::subset_uncached(uint32_t w, uint32_t y) const {
  const World& x = b_.worlds[w];
  const World& wy = b_.worlds[y];
  const auto& lx = x.label;
  const auto& ly = wy.label;
  std::vector<uint32_t>& extra = scratch_;
  extra.clear();
  size_t i = 0;
  for (const LabelEntry& e : ly) {
    if (i < lx.size() && lx[i].ce == e.ce) {
      ++i;
      continue;
    }
    if (i < lx.size() && lx[i].ce < e.ce) return false;  // in w's label, not in y's
    const NodeKind k = dl_.node(e.ce).kind;
    if (k == NodeKind::All || k == NodeKind::AllState) extra.push_back(e.ce);
  }
  if (i < lx.size()) return false;
  for (const Edge& e : x.edges) {
    const World& to = b_.worlds[e.to];
    if (e.to != w && !to.root && to.parent == w) continue;  // w's own successors leave the model
    for (uint32_t c : extra) {
      const Node& n = dl_.node(c);
      const RoleAutomaton* a = dl_.roles().automaton(n.role);
      if (a == nullptr) {
        if (dl_.is_sub_role(e.role, n.role) && n.filler != dl_.top() && to.find(n.filler) == nullptr) return false;
        continue;
      }
      for (const AllStep& t : dl_.all_steps(c))
        if (dl_.is_sub_role(e.role, t.label) && (t.next == kNoConcept || to.find(t.next) == nullptr)) return false;
    }
  }
  return true;
}

// Where an at-most restriction of y counts y's parent, the model does not
// send w's parent to y itself (that would give y one neighbour more): it
// hangs a copy of y and of the tree under it below w's parent, in w's place.
// That copy is sound when w's parent serves y's entries over the edge as y's
// parent does in the branch (`parent_fits`): equal parents do, and so does
// any parent that
//  - is counted by y's at-most restrictions no more than y's parent is: the
//    filler is ⊤ (both count), w's parent holds its negation, or y's parent
//    holds it;
//  - meets each ∃ and ≥ of y that y's parent helps to meet: it holds the
//    filler, over the same edge roles;
//  - holds the fillers of y's ∀ entries over the edge: w's own entries reached
//    it through w's label, and `subset` asks for the rest.
// Nothing else of the copy reads its parent, and the parent reads the copy
// through y's label, which holds w's. With nominals a tree world may have
// other neighbours than its parent and successors, and the parents must be
// equal.
bool Blocking::parent_fits(uint32_t w, uint32_t y) const {
  const World& wy = b_.worlds[y];
  const uint32_t p = b_.worlds[w].parent, q = wy.parent;
  if (strategy_ != BlockingStrategy::PairwiseParentFit) return label_equal(p, q);
  const World& wp = b_.worlds[p];
  const World& wq = b_.worlds[q];
  auto over_parent = [&](Role s) {
    return std::any_of(wy.edges.begin(), wy.edges.end(),
                       [&](const Edge& e) { return e.to == q && dl_.is_sub_role(e.role, s); });
  };
  for (const LabelEntry& le : wy.label) {
    const Node& n = dl_.node(le.ce);
    if (n.kind == NodeKind::AtMost) {
      if (n.filler == dl_.top() || !over_parent(n.role)) continue;
      if (wp.find(dl_.node(n.filler).negation) == nullptr && wq.find(n.filler) == nullptr) return false;
    } else if (n.kind == NodeKind::Some || n.kind == NodeKind::AtLeast) {
      // One y does not meet yet waits: y is not blocked, so it meets every
      // such entry once the branch is finished, and then this is asked again.
      const Pending entry{y, le.ce, 0};
      if (!over_parent(n.role) || ex_.satisfied(entry, q) || !ex_.satisfied(entry)) continue;
      if (n.filler != dl_.top() && !ex_.holds(p, n.filler)) return false;
    }
  }
  return true;
}

// Under reuse a blocked world's place goes to a copy of its blocker with
// the blocker's edges to root worlds. That copy must keep every edge w has
// to a root world other than its parent (a root's ∃ may rest on it); it
// then has no neighbour but its parent that y lacks, so y's at-most
// restrictions count in the copy as they count in y, its parent aside
// (which `parent_fits` settles as without reuse). The roots gain the copy
// as a neighbour only over y's edges that w lacks: over a role reuse may
// take no at-most restriction counts them; any other such edge w must have
// too.
bool Blocking::root_edges_shared(uint32_t w, uint32_t y) const {
  if (!b_.reuse) return true;
  const World& x = b_.worlds[w];
  const World& wy = b_.worlds[y];
  auto has = [](const World& world, const Edge& e) {
    return std::any_of(world.edges.begin(), world.edges.end(),
                       [&](const Edge& f) { return f.to == e.to && f.role == e.role; });
  };
  auto elsewhere = [&](const World& world, uint32_t self, const Edge& e) {
    return e.to != self && e.to != world.parent && b_.worlds[e.to].root;
  };
  for (const Edge& e : x.edges)
    if (elsewhere(x, w, e) && !has(wy, e)) return false;
  for (const Edge& e : wy.edges) {
    const bool reusable = ex_.reuse_roles_ != nullptr && (*ex_.reuse_roles_)[e.role] != 0;
    if (elsewhere(wy, y, e) && !reusable && !has(x, e)) return false;
  }
  return true;
}

bool Blocking::label_equal(uint32_t x, uint32_t y) const {
  const auto& lx = b_.worlds[x].label;
  const auto& ly = b_.worlds[y].label;
  // Equal sets have equal hashes.
  return b_.worlds[x].label_hash == b_.worlds[y].label_hash && lx.size() == ly.size() &&
         std::equal(lx.begin(), lx.end(), ly.begin(), [](const LabelEntry& a, const LabelEntry& c) { return a.ce == c.ce; });
}

}  // namespace trelvanic_alc
