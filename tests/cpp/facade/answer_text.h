// A yes-or-no answer as the tests compare it: "yes", "no", or "error: " and
// the error's message; an entailment question as the tests name it.
#pragma once

#include <string>
#include <variant>

#include "facade/entailment.h"
#include "facade/error.h"

namespace trelvanic_facade::testing {

inline std::string outcome(const Result<bool>& r) {
  return r ? (*r ? "yes" : "no") : "error: " + r.error().message();
}

inline std::string describe(const EntailmentCheck& check) {
  if (const auto* c = std::get_if<SubClassOfCheck>(&check)) return "SubClassOf(" + c->sub + ", " + c->sup + ")";
  if (const auto* c = std::get_if<ClassAssertionCheck>(&check)) return c->cls + "(" + c->individual + ")";
  const auto& c = std::get<ObjectPropertyAssertionCheck>(check);
  return c.property + "(" + c.subject + ", " + c.object + ")";
}

}  // namespace trelvanic_facade::testing
