// Python binding: how a `Reasoner` hands a call to its session
// (facade/session.h) and maps what fails.
//
//   SessionCall call(self);
//   auto done = self.session.classify(call.runner());
//   if (!done) return std::unexpected(call.error(std::move(done.error())));
//
// The runner runs the engine work through `run_cancellable` (interpreter
// lock released, Ctrl-C heeded) while the object's progress callback, when
// it has one, hears of it. `error` maps the session's failure: the call's
// own error (the facade's, an edit's, a query's, a proof's, the inferred
// ontology's refusal) to its Python exception, the shared ontology's to its
// own, and a stop to the exception that stopped the run.
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "binding/error.h"
#include "facade/session.h"
#include "py/cancel.h"
#include "py/exceptions.h"
#include "py/progress.h"
#include "py/reasoner.h"

namespace _trelvanic::reasoner {

class SessionCall {
 public:
  explicit SessionCall(PyReasoner& self) : session_(self.session), reporting_(self.progress.get()) {}
  SessionCall(const SessionCall&) = delete;
  SessionCall& operator=(const SessionCall&) = delete;

  [[nodiscard]] trelvanic_facade::Runner runner() { return trelvanic_facade::Runner(runs_); }

  template <class E>
  [[nodiscard]] trelvanic_binding::Error error(trelvanic_facade::SessionError<E> failed) {
    return std::visit([this](auto& e) { return map(std::move(e)); }, failed);
  }

 private:
  // A failure whose own error is already Python's.
  trelvanic_binding::Error map(trelvanic_binding::Error e) { return e; }
  // The facade's error, mapped without the ontology.
  trelvanic_binding::Error map(const trelvanic_facade::Error& e) { return exceptions::map_facade_py_err(e); }
  trelvanic_binding::Error map(const trelvanic_facade::SyncError& e) { return exceptions::map_sync_py_err(e); }
  trelvanic_binding::Error map(const trelvanic_explain::Error& e) { return exceptions::map_explain_py_err(e); }
  trelvanic_binding::Error map(const trelvanic_facade::EditError& e) {
    return exceptions::map_edit_py_err(e, session_.ontology());
  }
  trelvanic_binding::Error map(const trelvanic_facade::QueryError& e) {
    return exceptions::map_query_py_err(e, session_.ontology());
  }
  trelvanic_binding::Error map(trelvanic_facade::InferredError e) {
    return std::visit([this](auto& inner) { return map(std::move(inner)); }, e);
  }
  trelvanic_binding::Error map(trelvanic_facade::TaxonomyUndecided) {
    return trelvanic_binding::Error::lazy(exceptions::incomplete_reasoning_error,
                                          "classification incomplete: this route did not decide the taxonomy "
                                          "(classify() says taxonomy_complete: False)");
  }
  trelvanic_binding::Error map(trelvanic_facade::Stopped) { return runs_.stopped(); }

  const trelvanic_facade::Session& session_;
  ActiveProgress reporting_;
  CancellableRunner runs_;
};

}  // namespace _trelvanic::reasoner
