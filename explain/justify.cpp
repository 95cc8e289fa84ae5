#include "explain/justify.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <set>
#include <utility>

#include <absl/container/flat_hash_set.h>

namespace trelvanic_explain {

using trelvanic_core::EntityId;
using trelvanic_profile::LocalityIndex;

namespace {

AxiomSet joined(const AxiomSet& a, const AxiomSet& b) {
  AxiomSet out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The locality number of a told axiom or of a DL-store axiom: the index
// numbers the live told axioms first, then the store's, each ascending.
std::optional<uint32_t> number_of(const LocalityIndex& index, bool in_dl_store, uint32_t id) {
  uint32_t lo = 0, hi = static_cast<uint32_t>(index.axiom_count());
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const auto& a = index.axiom(mid);
    if (std::pair(a.in_dl_store, a.id) < std::pair(in_dl_store, id)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == index.axiom_count() || index.axiom(lo).in_dl_store != in_dl_store || index.axiom(lo).id != id) {
    return std::nullopt;
  }
  return lo;
}

}  // namespace

// QuickXplain over `candidates`, with `kept` in every test: a minimal
// subset of `candidates` that entails together with `kept`, given that
// `kept` ∪ `candidates` entails. `added`: whether the last step added
// axioms to `kept` (only then can `kept` alone entail). The recursion is as
// deep as log2 of the module's size.
std::optional<AxiomSet> AxiomSearch::quick_xplain(const AxiomSet& kept, bool added, const AxiomSet& candidates) {
  if (added) {
    auto alone = test_(kept);
    if (!alone) return std::nullopt;
    if (*alone) return AxiomSet{};
  }
  if (candidates.size() == 1) return candidates;
  const auto half = static_cast<std::ptrdiff_t>(candidates.size() / 2);
  const AxiomSet first(candidates.begin(), candidates.begin() + half);
  const AxiomSet second(candidates.begin() + half, candidates.end());
  auto from_second = quick_xplain(joined(kept, first), !first.empty(), second);
  if (!from_second) return from_second;
  auto from_first = quick_xplain(joined(kept, *from_second), !from_second->empty(), first);
  if (!from_first) return from_first;
  return joined(*from_first, *from_second);
}

std::optional<AxiomSet> AxiomSearch::shrink(const AxiomSet& axioms) {
  auto none = test_({});
  if (!none) return std::nullopt;
  if (*none || axioms.empty()) return AxiomSet{};
  return quick_xplain({}, false, axioms);
}

// A node of the tree is a path of axioms taken out of the module; a node
// whose rest still entails yields a justification (found or new).
std::optional<std::vector<AxiomSet>> AxiomSearch::several(const AxiomSet& module, AxiomSet first, size_t max_sets) {
  std::vector<AxiomSet> found{std::move(first)};
  if (max_sets <= 1 || found.front().empty()) return found;
  std::deque<AxiomSet> paths;
  for (uint32_t a : found.front()) paths.push_back({a});
  std::set<AxiomSet> seen_paths;
  while (!paths.empty() && found.size() < max_sets) {
    AxiomSet path = std::move(paths.front());
    paths.pop_front();
    std::sort(path.begin(), path.end());
    if (!seen_paths.insert(path).second) continue;
    // A found set that misses the path's axioms is this node's answer.
    const AxiomSet* reused = nullptr;
    for (const AxiomSet& j : found) {
      if (std::none_of(j.begin(), j.end(), [&](uint32_t a) { return std::binary_search(path.begin(), path.end(), a); })) {
        reused = &j;
        break;
      }
    }
    AxiomSet next;
    if (reused) {
      next = *reused;
    } else {
      AxiomSet rest;
      std::set_difference(module.begin(), module.end(), path.begin(), path.end(), std::back_inserter(rest));
      auto holds = test_(rest);
      if (!holds) return std::nullopt;
      if (!*holds) continue;  // the path hits every justification
      auto j = quick_xplain({}, false, rest);
      if (!j) return std::nullopt;
      next = std::move(*j);
      found.push_back(next);
    }
    for (uint32_t a : next) {
      AxiomSet child = path;
      child.push_back(a);
      paths.push_back(std::move(child));
    }
  }
  return found;
}

// Rings that do not entail cost a test each; a ring smaller than the
// module is cheaper to shrink in.
std::optional<AxiomSet> AxiomSearch::shrink_from_around(const AxiomSet& module, std::span<const EntityId> signature) {
  absl::flat_hash_set<uint32_t> symbols;
  for (EntityId e : signature) symbols.insert(e.value);
  AxiomSet ring;
  while (true) {
    AxiomSet next;
    for (uint32_t n : module) {
      const auto sig = index_.signature(n);
      if (std::any_of(sig.begin(), sig.end(), [&](uint32_t e) { return symbols.contains(e); })) next.push_back(n);
    }
    if (next.size() == module.size() || next.size() == ring.size()) break;
    ring = std::move(next);
    auto holds = test_(ring);
    if (!holds) return std::nullopt;
    if (*holds) return shrink(ring);
    for (uint32_t n : ring) {
      for (uint32_t e : index_.signature(n)) symbols.insert(e);
    }
  }
  return shrink(module);
}

std::optional<AxiomSet> derivation_axioms(const LocalityIndex& index, const trelvanic_el::Derivation& derivation) {
  AxiomSet candidates;
  for (trelvanic_core::AxiomId id : derivation.told) {
    auto n = number_of(index, false, id.value);
    if (!n) return std::nullopt;
    candidates.push_back(*n);
  }
  for (uint32_t i : derivation.dl) {
    auto n = number_of(index, true, i);
    if (!n) return std::nullopt;
    candidates.push_back(*n);
  }
  std::sort(candidates.begin(), candidates.end());
  return candidates;
}

}  // namespace trelvanic_explain
