// EL engine: an entailment question (a subsumption, a class or a property
// assertion) decided by the engine's consistency check of the question's
// probe (core/entailment_probe.h): "yes" exactly when the probe has no
// model. The engine's gate refuses a probe it does not decide (`NotEl`);
// a probe that cannot be built (the ontology's limits) fails with the core
// error, as the `Core` kind.
//
//   auto yes = trelvanic_el::entails(ontology, trelvanic_core::SubsumptionQuery{a, b}, threads);
#pragma once

#include <cstddef>
#include <expected>

#include "core/entailment_probe.h"
#include "core/ontology.h"
#include "el/error.h"

namespace trelvanic_el {

[[nodiscard]] std::expected<bool, Error> entails(const trelvanic_core::Ontology& ontology,
                                                 const trelvanic_core::EntailmentQuery& query, size_t threads);

}  // namespace trelvanic_el
