#include "py/reasoner_justify.h"

#include <array>
#include <mutex>
#include <vector>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "binding/pycall.h"
#include "facade/entailment.h"
#include "facade/justify.h"
#include "py/caller_poll.h"
#include "py/convert.h"
#include "py/exceptions.h"
#include "py/reasoner_reasoning.h"
#include "py/reasoner_sync.h"

namespace _trelvanic::reasoner {

using trelvanic_binding::Args;
using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;

namespace {

// The question as an axiom, for the message of a non-entailment.
std::string question_text(const trelvanic_facade::EntailmentCheck& check) {
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, trelvanic_facade::SubClassOfCheck>) {
          return "SubClassOf(<" + c.sub + "> <" + c.sup + ">)";
        } else if constexpr (std::is_same_v<T, trelvanic_facade::ClassAssertionCheck>) {
          return "ClassAssertion(<" + c.cls + "> <" + c.individual + ">)";
        } else {
          return "ObjectPropertyAssertion(<" + c.property + "> <" + c.subject + "> <" + c.object + ">)";
        }
      },
      check);
}

Result<Ref> axiom_list(const trelvanic_facade::Justification& set) {
  auto list = trelvanic_binding::checked(PyList_New(0));
  if (!list) return list;
  for (const auto& axiom : set) {
    auto dict = trelvanic_binding::checked(PyDict_New());
    if (!dict) return dict;
    auto text = trelvanic_binding::to_py_str(axiom.functional);
    if (!text) return text;
    Ref json = Ref::none();
    if (axiom.json) {
      auto loaded = trelvanic_binding::json_loads(*axiom.json);
      if (!loaded) return loaded;
      json = std::move(*loaded);
    }
    if (axiom.text) {
      auto rendered = trelvanic_binding::to_py_str(*axiom.text);
      if (!rendered) return rendered;
      if (PyDict_SetItemString(dict->get(), "text", rendered->get()) < 0) return std::unexpected(Error::fetch());
    }
    if (PyDict_SetItemString(dict->get(), "functional", text->get()) < 0 ||
        PyDict_SetItemString(dict->get(), "json", json.get()) < 0 || PyList_Append(list->get(), dict->get()) < 0) {
      return std::unexpected(Error::fetch());
    }
  }
  return list;
}

// The keywords of a search: k (absent: one set, unwrapped; None: every
// set), on_found and time_limit, at `first` and the two after it.
struct SearchArgs {
  trelvanic_facade::JustifyOptions options;
  bool one = true;   // k not given: the set itself
  bool all = false;  // k=None
  Ref on_found;
};

Result<SearchArgs> search_args(const Args& args, std::size_t first) {
  SearchArgs out;
  if (args.given(first)) {
    if (args.is_none(first)) {
      out.one = false;
      out.all = true;
      out.options.max_sets = 0;
    } else {
      auto k = args.optional_usize(first);
      if (!k) return std::unexpected(std::move(k.error()));
      if (**k == 0) return std::unexpected(Error::lazy(trelvanic_binding::value_error_type, "k must be at least 1"));
      out.options.max_sets = **k;
      out.one = **k == 1;
    }
  }
  if (!args.is_none(first + 1)) {
    if (!PyCallable_Check(args.get(first + 1))) return std::unexpected(args.wrong_type(first + 1, "callable"));
    out.on_found = Ref::borrow(args.get(first + 1));
  }
  auto secs = args.optional_seconds(first + 2);
  if (!secs) return std::unexpected(std::move(secs.error()));
  if (*secs) out.options.time_limit_secs = **secs;
  auto render = args.optional_str(first + 3);
  if (!render) return std::unexpected(std::move(render.error()));
  if (*render) {
    out.options.names = trelvanic_explain::name_style_from(**render);
    if (!out.options.names) {
      return std::unexpected(Error::lazy(trelvanic_binding::value_error_type,
                                         "render must be \"iris\", \"prefixes\" or \"labels\", not \"" + **render + "\""));
    }
  }
  auto syntax = args.optional_str(first + 4);
  if (!syntax) return std::unexpected(std::move(syntax.error()));
  if (*syntax) {
    out.options.syntax = trelvanic_explain::axiom_syntax_from(**syntax);
    if (!out.options.syntax) {
      return std::unexpected(Error::lazy(trelvanic_binding::value_error_type,
                                         "syntax must be \"functional\" or \"manchester\", not \"" + **syntax + "\""));
    }
  }
  return out;
}

// Hands each set to the caller's callable as it is found: the searching
// thread queues it, the waiting caller calls the callable with it between
// its slices (py/caller_poll.h), and once more after the search for what is
// left. The first exception the callable raises stops the search and is
// the call's.
class FoundQueue {
 public:
  explicit FoundQueue(PyObject* callable) : callable_(callable) {}

  // On the searching thread: false once the callable has failed.
  bool push(const trelvanic_facade::Justification& set) {
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    queue_.push_back(set);
    return true;
  }

  // On the caller's thread, interpreter lock held.
  Result<void> deliver() {
    std::vector<trelvanic_facade::Justification> ready;
    {
      std::lock_guard lock(mutex_);
      ready.swap(queue_);
    }
    for (const auto& set : ready) {
      auto list = axiom_list(set);
      if (!list) return fail(std::move(list.error()));
      PyObject* r = PyObject_CallFunctionObjArgs(callable_, list->get(), nullptr);
      if (!r) return fail(Error::fetch());
      Py_DECREF(r);
    }
    return {};
  }

 private:
  Result<void> fail(Error e) {
    std::lock_guard lock(mutex_);
    failed_ = true;
    return std::unexpected(std::move(e));
  }

  PyObject* callable_;  // borrowed: the call's argument outlives the search
  std::mutex mutex_;
  std::vector<trelvanic_facade::Justification> queue_;
  bool failed_ = false;
};

// The outcome as the caller asked for it: the one set, or the list of
// sets; every set asked for and not all found is an incomplete answer.
Result<Ref> sets_result(const trelvanic_facade::JustifyOutcome& found, const SearchArgs& asked) {
  if (asked.all && !found.complete) {
    std::string reason = found.stopped + " after " + std::to_string(found.sets.size()) +
                         (found.sets.size() == 1 ? " set" : " sets") +
                         " (on_found receives each set as it is found)";
    return std::unexpected(Error::lazy(exceptions::incomplete_reasoning_error, reason).with_attribute("reason", reason));
  }
  if (asked.one) return axiom_list(found.sets.front());
  auto list = trelvanic_binding::checked(PyList_New(0));
  if (!list) return list;
  for (const auto& set : found.sets) {
    auto one = axiom_list(set);
    if (!one) return one;
    if (PyList_Append(list->get(), one->get()) < 0) return std::unexpected(Error::fetch());
  }
  return list;
}

// The search of `start` (a session call taking the options), with the
// caller's callable wired in.
template <class Start>
Result<Ref> searched(PyReasoner& self, SearchArgs asked, const std::string& not_entailed, Start&& start) {
  std::optional<FoundQueue> queue;
  CallerPoll poll;
  std::optional<ScopedCallerPoll> installed;
  if (asked.on_found) {
    queue.emplace(asked.on_found.get());
    asked.options.on_found = [&](const trelvanic_facade::Justification& set) { return queue->push(set); };
    poll = [&] { return queue->deliver(); };
    installed.emplace(&poll);
  }
  SessionCall call(self);
  auto found = start(asked.options, call);
  installed.reset();
  if (!found) return std::unexpected(call.error(std::move(found.error())));
  if (queue) TRELVANIC_TRY(queue->deliver());
  if (!found->entailed) return std::unexpected(Error::lazy(trelvanic_binding::value_error_type, not_entailed));
  return sets_result(*found, asked);
}

}  // namespace

Result<Ref> justify(PyReasoner& self, PyObject*, const Args& args) {
  auto check = entailment_check_of(args);
  if (!check) return std::unexpected(std::move(check.error()));
  auto asked = search_args(args, 7);
  if (!asked) return std::unexpected(std::move(asked.error()));
  return searched(self, std::move(*asked), "not entailed: " + question_text(*check),
                  [&](const trelvanic_facade::JustifyOptions& options, SessionCall& call) {
                    return self.session.justify<Error>(*check, options, call.runner(),
                                                       exceptions::map_facade_py_err_keyed);
                  });
}

Result<Ref> justify_inconsistency(PyReasoner& self, PyObject*, const Args& args) {
  auto asked = search_args(args, 0);
  if (!asked) return std::unexpected(std::move(asked.error()));
  return searched(self, std::move(*asked), "not entailed: the ontology is consistent",
                  [&](const trelvanic_facade::JustifyOptions& options, SessionCall& call) {
                    return self.session.justify_inconsistency<Error>(options, call.runner(),
                                                                     exceptions::map_facade_py_err_keyed);
                  });
}

Result<Ref> explain_subsumption(PyReasoner& self, const std::string& sub, const std::string& sup) {
  SessionCall call(self);
  std::optional<trelvanic_core::Ontology> names;  // a copy with owl:Thing and owl:Nothing, where the proof needs it
  auto proof = self.session.explain_subsumption<Error>(sub, sup, call.runner(), exceptions::map_facade_py_err_keyed,
                                                       exceptions::map_explain_py_err, &names);
  if (!proof) return std::unexpected(call.error(std::move(proof.error())));
  if (!*proof) {
    return std::unexpected(Error::lazy(trelvanic_binding::value_error_type,
                                       "not entailed: " + question_text(trelvanic_facade::SubClassOfCheck{sub, sup})));
  }
  std::optional<trelvanic_core::ParseMetaSummary> summary;
  if (const auto& meta = self.session.ontology().parse_meta()) summary = meta->summary();
  return convert::proof_graph_dict(names ? *names : self.session.ontology(), **proof, summary, /*axiom_texts=*/true);
}

}  // namespace _trelvanic::reasoner
