#include "facade/rl_run.h"

#include <optional>
#include <variant>

#include "bridge/materializer_session.h"
#include "facade/consistency.h"
#include "facade/entailment.h"
#include "rl/consistency.h"
#include "rl/report.h"

namespace trelvanic_facade {

void prepare_answers_from_run(trelvanic_core::Reasoner& reasoner, EntailmentAnswers& answers,
                              const ClassifyOutcome& outcome) {
  const auto* rl = std::get_if<RlOutcome>(&outcome);
  auto* session = rl ? dynamic_cast<trelvanic_bridge::MaterializerSession*>(reasoner.session()) : nullptr;
  if (!session || session->profile() != trelvanic_core::Profile::Rl || answers.read_only() ||
      reasoner.incremental()) {
    prepare_answers(reasoner, answers);
    return;
  }
  const trelvanic_core::Ontology& ontology = reasoner.ontology();
  if (!rl->report.clashes.empty()) {
    // A clash that proves the ontology inconsistent answers every question
    // and the consistency check (as `check_consistency` reads the same
    // run's report); any other goes to `prepare_answers`.
    if (!trelvanic_rl::run_shows_inconsistency(rl->report.clashes, ontology)) {
      prepare_answers(reasoner, answers);
      return;
    }
    (void)answers.route(reasoner.profile(), ontology);
    answers.keep_rl_run(reasoner.profile(), ontology, trelvanic_core::ConsistencyResult{false, true}, std::nullopt);
    session->clear();
    return;
  }
  // The questions find their route resolved, as `prepare_answers` leaves it.
  (void)answers.route(reasoner.profile(), ontology);
  // No clash: the consistency check's verdict without a second run.
  auto [verdict, proven] = trelvanic_rl::verdict_of_clean_run(ontology, rl->report.export_complete);
  if (verdict.consistent && holds_less_than_source(ontology)) {
    verdict.complete = false;
    verdict.reason = left_out_reason(ontology);
  }
  std::optional<trelvanic_materializer::Materializer> engine;
  if (proven) engine.emplace(std::move(session->materializer()));
  answers.keep_rl_run(reasoner.profile(), ontology, verdict, std::move(engine));
  session->clear();
}

}  // namespace trelvanic_facade
