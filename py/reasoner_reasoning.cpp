#include "py/reasoner_reasoning.h"

#include <array>
#include <optional>
#include <string>

#include "facade/consistency.h"
#include "facade/entailment.h"
#include "binding/pycall.h"
#include "py/exceptions.h"
#include "py/reasoner_sync.h"

namespace _trelvanic::reasoner {

using trelvanic_binding::Args;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;
using trelvanic_core::ConsistencyResult;
using trelvanic_core::Reasoner;

namespace {

Result<ConsistencyResult> run_consistency(PyReasoner& self) {
  SessionCall call(self);
  auto verdict = self.session.check_consistency(call.runner());
  if (!verdict) return std::unexpected(call.error(std::move(verdict.error())));
  return *verdict;
}

constexpr std::string_view kNotDecidedWhole = "the engine of this route did not decide the ontology whole";

Result<Ref> py_bool(bool b) { return Ref::borrow(b ? Py_True : Py_False); }

}  // namespace

Result<Ref> check_consistency(PyReasoner& self, PyObject*) {
  auto pair = run_consistency(self);
  if (!pair) return std::unexpected(std::move(pair.error()));
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  if (PyDict_SetItemString(dict->get(), "consistent", pair->consistent ? Py_True : Py_False) < 0 ||
      PyDict_SetItemString(dict->get(), "complete", pair->complete ? Py_True : Py_False) < 0) {
    return std::unexpected(trelvanic_binding::Error::fetch());
  }
  if (!pair->complete || !pair->reason.empty()) {
    auto reason = trelvanic_binding::to_py_str(pair->reason.empty() ? kNotDecidedWhole : pair->reason);
    if (!reason) return std::unexpected(std::move(reason.error()));
    if (PyDict_SetItemString(dict->get(), "reason", reason->get()) < 0) {
      return std::unexpected(trelvanic_binding::Error::fetch());
    }
  }
  return dict;
}

Result<Ref> is_consistent(PyReasoner& self, PyObject*) {
  auto pair = run_consistency(self);
  if (!pair) return std::unexpected(std::move(pair.error()));
  if (!pair->complete) {
    return std::unexpected(exceptions::map_core_py_err(trelvanic_core::Error::consistency_incomplete(pair->reason)));
  }
  return py_bool(pair->consistent);
}

Result<trelvanic_facade::EntailmentCheck> entailment_check_of(const Args& args) {
  std::array<std::optional<std::string>, 7> given;
  for (std::size_t i = 0; i < given.size(); ++i) {
    auto text = args.optional_str(i);
    if (!text) return std::unexpected(std::move(text.error()));
    given[i] = std::move(*text);
  }
  auto check = trelvanic_facade::parse_entailment_check(given[0], given[1], given[2], given[3], given[4], given[5],
                                                        given[6]);
  if (!check) return std::unexpected(exceptions::map_facade_py_err(check.error()));
  return std::move(*check);
}

Result<Ref> is_entailed(PyReasoner& self, PyObject*, const Args& args) {
  auto check = entailment_check_of(args);
  if (!check) return std::unexpected(std::move(check.error()));
  SessionCall call(self);
  auto done = self.session.is_entailed<trelvanic_binding::Error>(*check, call.runner(), exceptions::map_facade_py_err_keyed);
  if (!done) return std::unexpected(call.error(std::move(done.error())));
  return py_bool(*done);
}

}  // namespace _trelvanic::reasoner
