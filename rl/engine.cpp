#include "rl/engine.h"

#include "bridge/materializer_session.h"

namespace trelvanic_rl {

using trelvanic_bridge::materialize_with_session;
using trelvanic_bridge::MaterializerSession;
using trelvanic_core::Profile;

Result<MaterializationReport> RlEngine::saturate_reasoner(trelvanic_core::Reasoner& reasoner) const {
  const size_t initial = live_axiom_count(reasoner.ontology());
  auto outcome = trelvanic_bridge::materialize_in_reasoner(reasoner, Profile::Rl, max_axioms, max_entities);
  if (!outcome) return std::unexpected(Error::bridge(outcome.error()));
  return report_from_outcome(reasoner.ontology(), initial, live_axiom_count(reasoner.ontology()), *outcome);
}

Result<MaterializationReport> RlEngine::saturate(trelvanic_core::Ontology& ontology) const {
  const size_t initial = live_axiom_count(ontology);
  auto run = materialize_with_session(ontology, std::make_unique<MaterializerSession>(), false, max_axioms,
                                      max_entities, perf, 0, memory_limit);
  if (!run.outcome) return std::unexpected(Error::bridge(run.outcome.error()));
  return report_from_outcome(ontology, initial, live_axiom_count(ontology), *run.outcome);
}

}  // namespace trelvanic_rl
