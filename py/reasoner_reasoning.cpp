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

// The verdict kept for the unchanged ontology, else the engine's, kept
// unless it is incomplete under a time budget (another run may finish).
Result<ConsistencyResult> run_consistency(PyReasoner& self) {
  if (auto pulled = pull_shared(self); !pulled) return std::unexpected(std::move(pulled.error()));
  const trelvanic_core::Profile profile = self.reasoner.profile();
  if (auto kept = self.answers.consistency(profile, self.reasoner.ontology())) return *kept;
  auto pair = run_on_core<ConsistencyResult>(self, [](Reasoner& core) -> Result<ConsistencyResult> {
    auto out = trelvanic_facade::check_consistency(core);
    if (!out) return std::unexpected(exceptions::map_facade_py_err(out.error()));
    return *out;
  });
  if (!pair) return pair;
  if (pair->complete || !self.reasoner.budget_secs()) {
    self.answers.keep_consistency(profile, self.reasoner.ontology(), *pair);
  }
  if (auto pushed = push_shared(self); !pushed) return std::unexpected(std::move(pushed.error()));
  return pair;
}

constexpr std::string_view kNotDecidedWhole = "the engine of this route did not decide the ontology whole";

Result<Ref> py_bool(bool b) { return Ref::borrow(b ? Py_True : Py_False); }

// The answer read from what `self.answers` keeps for the working ontology,
// on this thread and without any engine run; nullopt when an engine has to
// run. Nothing is written on this road but the answers' own bookkeeping.
std::optional<Result<bool>> kept_answer(PyReasoner& self, const trelvanic_facade::EntailmentCheck& check) {
  if (!self.answers.holds_for(self.reasoner.profile(), self.reasoner.ontology())) return std::nullopt;
  // Read-only for this question alone, also when it leaves by an exception.
  struct ReadOnly {
    trelvanic_facade::EntailmentAnswers& answers;
    explicit ReadOnly(trelvanic_facade::EntailmentAnswers& a) : answers(a) { answers.set_read_only(true); }
    ~ReadOnly() { answers.set_read_only(false); }
  };
  trelvanic_facade::Result<bool> out = false;
  bool needs_engine = false;
  {
    ReadOnly scope(self.answers);
    out = trelvanic_facade::is_entailed_axiom(self.reasoner, check, &self.answers);
    needs_engine = self.answers.needed_engine();
  }
  if (needs_engine) return std::nullopt;
  if (!out) return Result<bool>(std::unexpected(exceptions::map_facade_py_err_in(out.error(), self.reasoner.ontology())));
  return *out;
}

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
  if (auto pulled = pull_shared(self); !pulled) return std::unexpected(std::move(pulled.error()));
  auto done = kept_answer(self, *check);
  if (!done) {
    done = run_on_core<bool>(self, [&](Reasoner& core) -> Result<bool> {
      auto out = trelvanic_facade::is_entailed_axiom(core, *check, &self.answers);
      if (!out) return std::unexpected(exceptions::map_facade_py_err_in(out.error(), core.ontology()));
      return *out;
    });
  }
  if (!*done) return std::unexpected(std::move(done->error()));
  self.taxonomy.reset();
  if (auto pushed = push_shared(self); !pushed) return std::unexpected(std::move(pushed.error()));
  return py_bool(**done);
}

}  // namespace _trelvanic::reasoner
