#include "el/taxonomy_extract.h"

#include <algorithm>
#include <atomic>

#include <absl/container/flat_hash_map.h>

#include "el/engine.h"
#include "threads/run.h"

namespace trelvanic_el {
namespace {

class UnionFind {
 public:
  explicit UnionFind(uint32_t n) : parent_(n) {
    for (uint32_t i = 0; i < n; ++i) parent_[i] = i;
  }
  uint32_t find(uint32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  // The smaller root stays the root, so a cluster's root is its least member.
  void unite(uint32_t a, uint32_t b) {
    a = find(a), b = find(b);
    if (a == b) return;
    if (a < b) std::swap(a, b);
    parent_[a] = b;
  }

 private:
  std::vector<uint32_t> parent_;
};

constexpr size_t kMaxThreads = 256;

}  // namespace

ClassTaxonomy extract_taxonomy(const NormalForm& nf, const CompletionGraph& g, size_t threads) {
  ClassTaxonomy t;
  const uint32_t n = nf.class_count;
  auto concept_of = [](uint32_t cls) { return NormalForm::class_concept(cls); };
  t.inconsistent = g.unsatisfiable(kTop);
  std::vector<uint8_t> usable(n, 0);  // satisfiable and not equivalent to ⊤
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = concept_of(i);
    if (g.unsatisfiable(c)) {
      t.unsatisfiable.push_back(i);
    } else if (g.context(kTop).subsumers.contains(c)) {
      t.thing_equivalents.push_back(i);
    } else if (!nf.is_nominal(c)) {
      // A nominal is no class of the taxonomy: a class below {a} has the
      // classes above {a} as its parents, not {a}.
      usable[i] = 1;
    }
  }
  // Subsumer counts by class, read often below: one array, not the contexts.
  std::vector<uint32_t> count(n);
  for (uint32_t i = 0; i < n; ++i) count[i] = g.context(concept_of(i)).subsumers.size();
  // i ⊑ j, for usable classes.
  auto below = [&](uint32_t i, uint32_t j) { return g.context(concept_of(i)).subsumers.contains(concept_of(j)); };
  // Each usable class on its own, reading its subsumer set in place (no
  // copy of the sets: they are the bulk of the memory):
  //   - an equivalent class has the same subsumer count and holds the class
  //     (both sets are complete), so the counts rule most pairs out before
  //     the lookup;
  //   - the direct superclasses are the minimal ones among the others, the
  //     candidates. `parents` is kept an antichain of candidates such that
  //     every candidate met so far is one of them or lies above one: a
  //     candidate above (or equivalent to) a parent is passed over, and one
  //     below parents replaces them; at the end it holds one member of each
  //     cluster of minimal candidates. The lowest candidate (the one with
  //     the most subsumers) goes first: it is direct, and on a chain every
  //     other candidate lies above it.
  // Classes are dealt out to the threads in blocks; each keeps its own
  // equivalent pairs and (class, parent) pairs, joined afterwards.
  struct Found {
    std::vector<std::pair<uint32_t, uint32_t>> equivalent, parent;
  };
  auto visit = [&](uint32_t i, Found& out, std::vector<uint32_t>& cands, std::vector<uint32_t>& parents) {
    const uint32_t self = concept_of(i);
    cands.clear();
    size_t lowest = 0;
    g.context(self).subsumers.for_each([&](uint32_t a) {
      if (!nf.is_class(a) || a == self) return;
      const uint32_t j = a - kFirstClass;
      if (!usable[j]) return;
      if (count[j] == count[i] && below(j, i)) {
        if (j < i) out.equivalent.push_back({i, j});
        return;
      }
      cands.push_back(j);
      if (count[j] > count[cands[lowest]]) lowest = cands.size() - 1;
    });
    if (!cands.empty()) std::swap(cands[0], cands[lowest]);
    parents.clear();
    for (uint32_t y : cands) {
      if (std::any_of(parents.begin(), parents.end(), [&](uint32_t p) { return below(p, y); })) continue;
      std::erase_if(parents, [&](uint32_t p) { return below(y, p); });
      parents.push_back(y);
    }
    if (parents.empty()) out.parent.push_back({i, ClassTaxonomy::kThing});
    for (uint32_t y : parents) out.parent.push_back({i, y});
  };
  constexpr uint32_t kBlock = 512;
  const size_t workers = std::min(threads != 0 ? threads : std::min<size_t>(saturation_threads(), 1 + n / (4 * kBlock)), kMaxThreads);
  std::vector<Found> found(workers);
  std::atomic<uint32_t> next{0};
  auto work = [&](size_t w) {
    std::vector<uint32_t> cands, parents;
    for (uint32_t b; (b = next.fetch_add(kBlock, std::memory_order_relaxed)) < n;) {
      for (uint32_t i = b; i < std::min(n, b + kBlock); ++i) {
        if (usable[i]) visit(i, found[w], cands, parents);
      }
    }
  };
  trelvanic_threads::run_on_threads(workers, work);
  UnionFind uf(n);
  for (const Found& f : found) {
    for (auto [i, j] : f.equivalent) uf.unite(i, j);
  }
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> members;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t r = uf.find(i);
    if (usable[i] && r != i) {
      auto& m = members[r];
      if (m.empty()) m.push_back(r);
      m.push_back(i);
    }
  }
  for (auto& [r, m] : members) t.clusters.push_back(m);  // members ascend by construction
  std::sort(t.clusters.begin(), t.clusters.end());
  // A parent that belongs to a cluster gives an edge to every member.
  for (const Found& f : found) {
    for (auto [i, y] : f.parent) {
      auto it = y == ClassTaxonomy::kThing ? members.end() : members.find(uf.find(y));
      if (it == members.end()) {
        t.edges.push_back({i, y});
      } else {
        for (uint32_t m : it->second) t.edges.push_back({i, m});
      }
    }
  }
  std::sort(t.edges.begin(), t.edges.end());
  return t;
}

}  // namespace trelvanic_el
