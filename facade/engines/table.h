// Facade: the engines behind the routes, one row each: what the engine does
// for every question the facade answers. A route names its engine; the
// facade looks the row up (`engine_row(route.engine)`) and calls the
// question's entry, so a new engine is one row here and its entries, and no
// question switches over the engines.
//
//   const EngineRow& row = engine_row(route->engine);
//   if (row.taxonomy) ...                    // classify() gives a taxonomy
//   auto verdict = row.consistency(reasoner);
//
// The entries live beside the questions they answer (facade/engines/
// dispatch.cpp, facade/consistency.cpp, facade/entailment.cpp,
// facade/instances.cpp) and are declared in facade/engines/rows.h.
// `Hybrid` differs from `Dl` in its classification only.
#pragma once

#include <optional>
#include <vector>

#include "core/ids.h"
#include "core/reasoner.h"
#include "core/session.h"
#include "facade/answers.h"
#include "facade/error.h"
#include "facade/outcome.h"
#include "profile/routing.h"

namespace trelvanic_facade {

// The parts of an entailment question an engine's entry reads.
struct SubsumptionQuestion {
  trelvanic_core::Reasoner& reasoner;
  trelvanic_core::EntityId sub, sup;
  EntailmentAnswers* answers;
  trelvanic_profile::RouteEngine engine;
};
struct ClassAssertionQuestion {
  trelvanic_core::Reasoner& reasoner;
  trelvanic_core::EntityId individual, cls;
  EntailmentAnswers* answers;
};
struct PropertyAssertionQuestion {
  trelvanic_core::Reasoner& reasoner;
  trelvanic_core::EntityId subject, property, object;
  EntailmentAnswers* answers;
};

struct EngineRow {
  trelvanic_profile::RouteEngine engine;
  // classify() gives a taxonomy (else a materialisation report).
  bool taxonomy;
  Result<ClassifyOutcome> (*classify)(trelvanic_core::Reasoner&);
  Result<trelvanic_core::ConsistencyResult> (*consistency)(const trelvanic_core::Reasoner&);
  // An answer, or none when the classification is to decide.
  Result<std::optional<bool>> (*subsumption)(const SubsumptionQuestion&);
  Result<bool> (*class_assertion)(const ClassAssertionQuestion&);
  Result<bool> (*property_assertion)(const PropertyAssertionQuestion&);
  Result<std::vector<trelvanic_core::EntityId>> (*instances)(const trelvanic_core::Reasoner&,
                                                             trelvanic_core::EntityId cls);
  // Builds what the route's first question would build, ahead of it.
  void (*prepare)(const trelvanic_core::Reasoner&, EntailmentAnswers&);
};

[[nodiscard]] const EngineRow& engine_row(trelvanic_profile::RouteEngine engine);

}  // namespace trelvanic_facade
