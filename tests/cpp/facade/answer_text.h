// A yes-or-no answer as the tests compare it: "yes", "no", or "error: " and
// the error's message; a session call's answer likewise; an entailment
// question as the tests name it.
#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "core/session.h"
#include "core/ontology.h"
#include "facade/entailment.h"
#include "facade/error.h"
#include "facade/session.h"

namespace trelvanic_facade::testing {

inline std::string outcome(const Result<bool>& r) {
  return r ? (*r ? "yes" : "no") : "error: " + r.error().message();
}

// A session call's answer: "yes" or "no", a consistency verdict, "done" for
// any other result, "error: " and the message, or "stopped or out of step".
template <class T>
std::string outcome(const SessionResult<T>& r) {
  if (r) {
    if constexpr (std::is_same_v<T, bool>) {
      return *r ? "yes" : "no";
    } else if constexpr (std::is_same_v<T, trelvanic_core::ConsistencyResult>) {
      return r->consistent ? (r->complete ? "consistent" : "consistent, incomplete")
                           : (r->complete ? "inconsistent" : "undecided");
    } else {
      return "done";
    }
  }
  if (const auto* e = std::get_if<Error>(&r.error())) return "error: " + e->message();
  return "stopped or out of step";
}

// An entailment question's error as the session gives it.
inline Error as_is(Error e, const trelvanic_core::Ontology&) { return e; }

inline std::string describe(const EntailmentCheck& check) {
  if (const auto* c = std::get_if<SubClassOfCheck>(&check)) return "SubClassOf(" + c->sub + ", " + c->sup + ")";
  if (const auto* c = std::get_if<ClassAssertionCheck>(&check)) return c->cls + "(" + c->individual + ")";
  const auto& c = std::get<ObjectPropertyAssertionCheck>(check);
  return c.property + "(" + c.subject + ", " + c.object + ")";
}

}  // namespace trelvanic_facade::testing
