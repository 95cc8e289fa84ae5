// Facade: the facade's classification entry: decides which engine classifies
// a core reasoner's ontology and runs it.
//
//   auto outcome = classify(reasoner);   // Result<ClassifyOutcome>
//
// The route is resolved from the requested profile (a resolution failure
// is the `El` error "profile detection failed: {}") and the route's engine
// runs (engines/dispatch.h). What it gives is kept by the caller: a
// session keeps a taxonomy with its answers (session.h, answers.h).
//
// Every taxonomy says the same things on every route: the classes
// equivalent to owl:Thing are listed in one cluster with it, also when the
// ontology does not name owl:Thing (it is registered in the reasoner's
// ontology for the classification; the revision stays), and owl:Nothing is
// never listed among the unsatisfiable classes.
// Runs on the calling thread and touches nothing but the reasoner.
#pragma once

#include <optional>

#include "core/reasoner.h"
#include "facade/error.h"
#include "facade/outcome.h"

namespace trelvanic_facade {

[[nodiscard]] Result<ClassifyOutcome> classify(trelvanic_core::Reasoner& reasoner);

// What classifying again gives, on the ontology a materialisation (RDFS or
// RL) left behind: the rules' closure of it is the one already written, so
// they add nothing and find the clashes the first run found, no more and no
// fewer (the closure is the same). The counts are the first run's final
// count, the clashes its clashes; nullopt for a taxonomy.
[[nodiscard]] std::optional<ClassifyOutcome> classification_again(const ClassifyOutcome& done);

}  // namespace trelvanic_facade
