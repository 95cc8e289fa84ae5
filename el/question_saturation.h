// EL engine: one saturation of an ontology kept to answer its subsumption
// and class assertion questions, instead of one probe each. The saturation
// is the one the engine's consistency check makes, with its verdict
// (el/reasoner.cpp holds both; nominals and data values included), and
// each named class and individual keeps the
// concept that stands for it; sub ⊑ sup holds when sup's concept is among
// sub's subsumers in the graph, C(a) when C's is among a's, and everything
// holds of an inconsistent ontology. A question about an entity without a
// concept is not answered here.
//
//   auto s = trelvanic_el::saturate_for_questions(ontology, threads);  // nullopt: cancelled
//   if (s && s->usable) if (auto yes = s->subsumed(a, b)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/ids.h"
#include "core/ontology.h"
#include "el/graph.h"

namespace trelvanic_el {

struct QuestionSaturation {
  static constexpr uint32_t kUnnumbered = UINT32_MAX;

  bool usable = false;  // false: the gate or the translation refused the ontology
  bool inconsistent = false;
  std::vector<uint32_t> class_concept;       // by entity id; kUnnumbered when none
  std::vector<uint32_t> individual_concept;  // by entity id; kUnnumbered when none
  CompletionGraph graph;

  // sub ⊑ sup of two named classes; nothing when either has no concept.
  [[nodiscard]] std::optional<bool> subsumed(trelvanic_core::EntityId sub, trelvanic_core::EntityId sup) const {
    return holds(concept_of(class_concept, sub), concept_of(class_concept, sup));
  }
  // cls(individual); nothing when either has no concept.
  [[nodiscard]] std::optional<bool> instance_of(trelvanic_core::EntityId individual,
                                                trelvanic_core::EntityId cls) const {
    return holds(concept_of(individual_concept, individual), concept_of(class_concept, cls));
  }

 private:
  static uint32_t concept_of(const std::vector<uint32_t>& table, trelvanic_core::EntityId id) {
    return id.value < table.size() ? table[id.value] : kUnnumbered;
  }
  // c ⊑ a, or nothing when either side has no concept.
  [[nodiscard]] std::optional<bool> holds(uint32_t c, uint32_t a) const {
    if (c == kUnnumbered || a == kUnnumbered) return std::nullopt;
    return inconsistent || graph.subsumes(c, a);
  }
};

// The saturation of `ontology` on `threads` threads; nullopt when the run
// was cancelled (nothing is kept then).
[[nodiscard]] std::optional<QuestionSaturation> saturate_for_questions(const trelvanic_core::Ontology& ontology,
                                                                       size_t threads);

}  // namespace trelvanic_el
