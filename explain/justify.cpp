#include "explain/justify.h"

#include <algorithm>
#include <deque>
#include <iterator>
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

std::optional<std::vector<AxiomSet>> AxiomSearch::several(const AxiomSet& module, AxiomSet first, size_t max_sets) {
  std::vector<AxiomSet> found{std::move(first)};
  if (max_sets <= 1 || found.front().empty()) return found;
  const TreeEnd end = every(
      module, found.front(),
      [&](const AxiomSet& j) {
        found.push_back(j);
        return found.size() < max_sets;
      },
      [] { return false; });
  if (end == TreeEnd::Stopped) return std::nullopt;
  return found;
}

Expansion AxiomSearch::expand(const AxiomSet& rest) {
  auto holds = test_(rest);
  if (!holds) return {Expansion::Kind::Stopped, {}};
  if (!*holds) return {Expansion::Kind::Closed, {}};
  auto j = quick_xplain({}, false, rest);
  if (!j) return {Expansion::Kind::Stopped, {}};
  return {Expansion::Kind::Found, std::move(*j)};
}

// A node of the tree is a path of axioms taken out of the module, kept
// sorted; its rest is the module less the path. Breadth first, so the
// smaller paths (and the sets they lead to) come first.
TreeEnd AxiomSearch::every(const AxiomSet& module, const AxiomSet& first,
                           const std::function<bool(const AxiomSet&)>& on_found, const std::function<bool()>& stop,
                           const Expand& expand_rest) {
  expanded_ = 0;
  if (first.empty()) return TreeEnd::Exhausted;  // nothing to take out: the question holds of no axioms
  std::vector<AxiomSet> found{first};
  std::vector<AxiomSet> closed;
  absl::flat_hash_set<AxiomSet> seen;
  std::deque<AxiomSet> paths;
  auto children = [&](const AxiomSet& path, const AxiomSet& label) {
    for (uint32_t a : label) {
      AxiomSet child = path;
      child.insert(std::upper_bound(child.begin(), child.end(), a), a);
      paths.push_back(std::move(child));
    }
  };
  children({}, first);
  auto disjoint = [](const AxiomSet& a, const AxiomSet& b) {
    for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
      if (*i == *j) return false;
      *i < *j ? ++i : ++j;
    }
    return true;
  };
  while (!paths.empty()) {
    AxiomSet path = std::move(paths.front());
    paths.pop_front();
    if (seen.contains(path)) continue;
    // A path that holds a closed one has a smaller rest, which entails
    // nothing either (entailment is monotone).
    if (std::any_of(closed.begin(), closed.end(),
                    [&](const AxiomSet& c) { return std::includes(path.begin(), path.end(), c.begin(), c.end()); })) {
      continue;
    }
    seen.insert(path);
    const auto reused =
        std::find_if(found.begin(), found.end(), [&](const AxiomSet& j) { return disjoint(j, path); });
    if (reused != found.end()) {
      const AxiomSet label = *reused;
      children(path, label);
      continue;
    }
    if (stop()) return TreeEnd::Stopped;
    AxiomSet rest;
    std::set_difference(module.begin(), module.end(), path.begin(), path.end(), std::back_inserter(rest));
    ++expanded_;
    Expansion next = expand_rest ? expand_rest(rest) : expand(rest);
    switch (next.kind) {
      case Expansion::Kind::Stopped:
        return TreeEnd::Stopped;
      case Expansion::Kind::Closed:
        closed.push_back(std::move(path));
        continue;
      case Expansion::Kind::Found:
        break;
    }
    found.push_back(next.set);
    if (!on_found(next.set)) return TreeEnd::Enough;
    children(path, next.set);
  }
  return TreeEnd::Exhausted;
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

// The locality number of a told axiom or of a DL-store axiom: the index
// numbers the live told axioms first, then the store's, each ascending.
std::optional<uint32_t> locality_number(const LocalityIndex& index, bool in_dl_store, uint32_t id) {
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

std::optional<AxiomSet> derivation_axioms(const LocalityIndex& index, const trelvanic_el::Derivation& derivation) {
  AxiomSet candidates;
  for (trelvanic_core::AxiomId id : derivation.told) {
    auto n = locality_number(index, false, id.value);
    if (!n) return std::nullopt;
    candidates.push_back(*n);
  }
  for (uint32_t i : derivation.dl) {
    auto n = locality_number(index, true, i);
    if (!n) return std::nullopt;
    candidates.push_back(*n);
  }
  std::sort(candidates.begin(), candidates.end());
  return candidates;
}

}  // namespace trelvanic_explain
