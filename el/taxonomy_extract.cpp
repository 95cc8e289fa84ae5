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

constexpr size_t kMaxExtractThreads = 256;

// The EL graph as a source of subsumer sets.
class GraphSource final : public SubsumerSource {
 public:
  GraphSource(const NormalForm& nf, const CompletionGraph& g) : nf_(nf), g_(g) {}
  uint32_t class_count() const override { return nf_.class_count; }
  const IdSet<uint32_t>& subsumers(uint32_t c) const override { return g_.context(c).subsumers; }
  bool unsatisfiable(uint32_t c) const override { return g_.unsatisfiable(c); }
  bool is_nominal(uint32_t c) const override { return nf_.is_nominal(c); }

 private:
  const NormalForm& nf_;
  const CompletionGraph& g_;
};

}  // namespace

ClassTaxonomy extract_taxonomy(const NormalForm& nf, const CompletionGraph& g, size_t threads, size_t told) {
  return extract_taxonomy(GraphSource(nf, g), threads, told);
}

ClassTaxonomy extract_taxonomy(const SubsumerSource& g, size_t threads, size_t told) {
  ClassTaxonomy t;
  const uint32_t n = g.class_count();
  auto concept_of = [](uint32_t cls) { return NormalForm::class_concept(cls); };
  auto is_class = [n](uint32_t a) { return a >= kFirstClass && a < kFirstClass + n; };
  t.inconsistent = g.unsatisfiable(kTop);
  std::vector<uint8_t> usable(n, 0);  // satisfiable and not equivalent to ⊤
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = concept_of(i);
    if (g.unsatisfiable(c)) {
      t.unsatisfiable.push_back(i);
    } else if (g.subsumers(kTop).contains(c)) {
      t.thing_equivalents.push_back(i);
    } else if (!g.is_nominal(c)) {
      // A nominal is no class of the taxonomy: a class below {a} has the
      // classes above {a} as its parents, not {a}.
      usable[i] = 1;
    }
  }
  // Subsumer counts by class, read often below: one array, not the contexts.
  std::vector<uint32_t> count(n);
  for (uint32_t i = 0; i < n; ++i) count[i] = g.subsumers(concept_of(i)).size();
  // i ⊑ j, for usable classes.
  auto below = [&](uint32_t i, uint32_t j) { return g.subsumers(concept_of(i)).contains(concept_of(j)); };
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
    g.subsumers(self).for_each([&](uint32_t a) {
      if (!is_class(a) || a == self) return;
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
  const size_t workers = std::min(threads != 0 ? threads : std::min<size_t>(saturation_threads(told), 1 + n / (4 * kBlock)),
                                  kMaxExtractThreads);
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

trelvanic_core::Taxonomy entity_taxonomy(const ClassTaxonomy& t, std::span<const trelvanic_core::EntityId> classes,
                                         std::optional<trelvanic_core::EntityId> thing,
                                         std::optional<trelvanic_core::EntityId> nothing, bool inconsistent) {
  using trelvanic_core::EntityId;
  using trelvanic_core::Taxonomy;
  const uint32_t class_count = static_cast<uint32_t>(classes.size());
  std::vector<trelvanic_core::SubsumptionEdge> edges;
  std::vector<std::vector<EntityId>> clusters;
  std::vector<EntityId> unsatisfiable;
  auto entity = [&](uint32_t i) { return classes[i]; };
  if (inconsistent) {
    // Every class is unsatisfiable in an ontology without a model.
    for (uint32_t i = 0; i < class_count; ++i) unsatisfiable.push_back(entity(i));
    if (thing) unsatisfiable.push_back(*thing);
    if (nothing) unsatisfiable.push_back(*nothing);
    std::sort(unsatisfiable.begin(), unsatisfiable.end());
    return Taxonomy::from_parts({}, {}, std::move(unsatisfiable));
  }
  // Classes equivalent to owl:Thing. Without an owl:Thing entity to stand
  // for them they are one cluster of their own, and every edge to owl:Thing
  // goes to each of them instead, so no subsumption they carry is lost.
  std::vector<EntityId> top;
  if (thing) top.push_back(*thing);
  for (uint32_t i : t.thing_equivalents) {
    if (i < class_count) top.push_back(entity(i));
  }
  for (auto [sub, sup] : t.edges) {
    if (sub >= class_count) continue;
    if (sup == ClassTaxonomy::kThing) {
      for (EntityId e : thing ? std::span(top).first(1) : std::span(top)) edges.push_back({entity(sub), e});
    } else if (sup < class_count) {
      edges.push_back({entity(sub), entity(sup)});
    }
  }
  for (const auto& c : t.clusters) {
    std::vector<EntityId> members;
    for (uint32_t i : c) {
      if (i < class_count) members.push_back(entity(i));
    }
    if (members.size() >= 2) clusters.push_back(std::move(members));
  }
  if (top.size() >= 2) {
    std::sort(top.begin(), top.end());
    clusters.push_back(std::move(top));
  }
  for (uint32_t i : t.unsatisfiable) {
    if (i < class_count) unsatisfiable.push_back(entity(i));
  }
  if (nothing) unsatisfiable.push_back(*nothing);
  std::sort(edges.begin(), edges.end());
  std::sort(unsatisfiable.begin(), unsatisfiable.end());
  return Taxonomy::from_parts(std::move(edges), std::move(clusters), std::move(unsatisfiable));
}

}  // namespace trelvanic_el
