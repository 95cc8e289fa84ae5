// Horn engine: classification by the Horn engine: the gate
// (profile/horn_capability.h), the normal forms, one saturation and the
// taxonomy read off the named classes' contexts with the EL engine's
// extraction.
//
//   auto report = classify_horn(ontology);   // refused outside the gate
//   if (report) use(report->taxonomy);
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "core/ontology.h"
#include "core/taxonomy.h"
#include "horn/saturation.h"

namespace trelvanic_horn {

struct HornReport {
  trelvanic_core::Taxonomy taxonomy;
  HornStats stats;
  // owl:Thing is unsatisfiable: the ontology has no model.
  bool inconsistent = false;
};

// The taxonomy of an ontology the gate admits, complete for named-class
// subsumption and satisfiability; the gate's reason otherwise. A
// cancelled run fails with "cancelled", one stopped at the memory limit
// with the limit's reason (alc/limits.h: limit_reason).
// On each entry point, `threads`: the saturation's told thread count
// (el/engine.h: `told_threads` of the settings; 0 leaves it to the engine);
// `memory_limit`: the bytes the saturations may hold between them, on
// their own meter (alc/limits.h: `memory_limit` of the settings; 0: not
// looked at).
[[nodiscard]] std::expected<HornReport, std::string> classify_horn(const trelvanic_core::Ontology& ontology,
                                                                   size_t threads = 0, uint64_t memory_limit = 0);

// The named subsumers of some classes of an ontology the gate admits, read
// off one saturation: for each class asked for (in the order given) its
// subsumers other than itself, ascending (none when it is unsatisfiable);
// and every named class equivalent to owl:Thing.
struct HornSubsumers {
  std::vector<std::vector<trelvanic_core::EntityId>> subsumers;
  std::vector<uint8_t> unsatisfiable;  // per class asked for
  std::vector<trelvanic_core::EntityId> thing_equivalents;
  bool inconsistent = false;  // no model: every class is unsatisfiable
};
[[nodiscard]] std::expected<HornSubsumers, std::string> horn_subsumers(
    const trelvanic_core::Ontology& ontology, std::span<const trelvanic_core::EntityId> classes, size_t threads = 0,
    uint64_t memory_limit = 0);

// Whether an ontology the gate admits has a model: without individuals,
// exactly when ⊤ is satisfiable (only ⊤'s context is saturated).
[[nodiscard]] std::expected<bool, std::string> horn_consistent(const trelvanic_core::Ontology& ontology,
                                                             size_t threads = 0, uint64_t memory_limit = 0);

}  // namespace trelvanic_horn
