// Facade: what a classification's one materialisation on the RL route leaves
// for the questions after it.
//
//   auto outcome = classify(reasoner);
//   prepare_answers_from_run(reasoner, answers, *outcome);
//
// On the RL route the classification materialised the reasoner's ontology
// in place, and its rule engine (in the reasoner's session) holds the
// closure it drew. When that run found no clash and the reasoner is not
// incremental, the answers keep the materialised ontology as its own
// closure, the consistency verdict the run proves (as `check_consistency`
// gives it: a verdict from the report, else consistent; DifferentIndividuals
// of one individual is inconsistent; a "consistent" after a load that held
// less than its source is incomplete) and the engine itself, which goes on
// from its closure when the named superclasses are first needed
// (`EntailmentAnswers::keep_rl_run`); the session is cleared: an engine
// that is not incremental starts afresh at the next run anyway.
// Every other outcome prepares the answers as `prepare_answers` does.
#pragma once

#include "core/reasoner.h"
#include "facade/answers.h"
#include "facade/outcome.h"

namespace trelvanic_facade {

void prepare_answers_from_run(trelvanic_core::Reasoner& reasoner, EntailmentAnswers& answers,
                              const ClassifyOutcome& outcome);

}  // namespace trelvanic_facade
