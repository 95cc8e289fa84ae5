// EL engine: taxonomy extraction: direct superclasses, equivalence clusters
// and unsatisfiable classes of the input classes, read from a saturated
// graph.
//
// Classes are the input's class indices; owl:Thing as a parent is kThing.
//   - unsatisfiable: classes with ⊥ among their subsumers, ascending. They
//     get no edges (they are below every class).
//   - thing_equivalents: satisfiable classes equivalent to owl:Thing.
//   - nominals (the concepts of individuals) are left out of the edges and
//     clusters below, as parents and as children.
//   - clusters: two or more satisfiable classes that subsume each other,
//     each ascending; the clusters ordered by their first member.
//   - edges: (sub, super) for each satisfiable class not equivalent to
//     owl:Thing and each of its direct superclasses, ascending. A direct
//     superclass that belongs to a cluster gives an edge to every member of
//     that cluster, so reachability over edges and clusters is exactly the
//     subsumption the graph holds. A class with no named superclass gets
//     the edge (class, kThing).
// Union-find is iterative (path halving); no recursion on input size. The
// subsumer sets are read in place, several classes at once on many threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/ids.h"
#include "core/taxonomy.h"
#include "el/graph.h"
#include "el/id_set.h"
#include "el/normal_form.h"

namespace trelvanic_el {

struct ClassTaxonomy {
  static constexpr uint32_t kThing = UINT32_MAX - 1;

  std::vector<std::pair<uint32_t, uint32_t>> edges;
  std::vector<std::vector<uint32_t>> clusters;
  std::vector<uint32_t> thing_equivalents;
  std::vector<uint32_t> unsatisfiable;
  // owl:Thing itself is unsatisfiable: the ontology is inconsistent.
  bool inconsistent = false;
};

// What the extraction reads of a saturation, whatever engine made it:
// class i is concept kFirstClass + i, and each class concept and ⊤ has a
// complete subsumer set. The EL graph is one source; the Horn engine's
// contexts are another.
class SubsumerSource {
 public:
  virtual ~SubsumerSource() = default;
  virtual uint32_t class_count() const = 0;
  // The subsumers of a class concept or of ⊤ (kTop).
  virtual const IdSet<uint32_t>& subsumers(uint32_t node) const = 0;
  virtual bool unsatisfiable(uint32_t node) const = 0;
  virtual bool is_nominal(uint32_t node) const = 0;
};

// Reads the sets on `threads` threads (0: as many as a saturation of this
// many classes would use, of the `told` count when not 0: engine.h,
// `told_threads`); the taxonomy is the same on any number.
ClassTaxonomy extract_taxonomy(const SubsumerSource& source, size_t threads = 0, size_t told = 0);

// The same, read from a saturated EL graph.
ClassTaxonomy extract_taxonomy(const NormalForm& nf, const CompletionGraph& graph, size_t threads = 0,
                               size_t told = 0);

// The taxonomy in entity ids: class i is classes[i] (indices past the
// span, such as individuals, are left out); owl:Thing and owl:Nothing are
// the entities given, when the ontology names them. Classes equivalent to
// owl:Thing join it in one cluster (without an owl:Thing entity they are
// a cluster of their own, and an edge to owl:Thing goes to each of them).
// `inconsistent`: every class is unsatisfiable, owl:Thing included.
trelvanic_core::Taxonomy entity_taxonomy(const ClassTaxonomy& t, std::span<const trelvanic_core::EntityId> classes,
                                         std::optional<trelvanic_core::EntityId> thing,
                                         std::optional<trelvanic_core::EntityId> nothing, bool inconsistent);

}  // namespace trelvanic_el
