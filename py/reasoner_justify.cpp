#include "py/reasoner_justify.h"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "binding/pycall.h"
#include "facade/entailment.h"
#include "facade/justify.h"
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
    if (PyDict_SetItemString(dict->get(), "functional", text->get()) < 0 ||
        PyDict_SetItemString(dict->get(), "json", json.get()) < 0 || PyList_Append(list->get(), dict->get()) < 0) {
      return std::unexpected(Error::fetch());
    }
  }
  return list;
}

}  // namespace

Result<Ref> justify(PyReasoner& self, PyObject*, const Args& args) {
  auto check = entailment_check_of(args);
  if (!check) return std::unexpected(std::move(check.error()));
  auto k = args.optional_usize(7);
  if (!k) return std::unexpected(std::move(k.error()));
  const std::size_t sets = k->value_or(1);
  if (sets == 0) return std::unexpected(Error::lazy(trelvanic_binding::value_error_type, "k must be at least 1"));
  SessionCall call(self);
  auto found = self.session.justify<Error>(*check, {.max_sets = sets}, call.runner(),
                                           exceptions::map_facade_py_err_in);
  if (!found) return std::unexpected(call.error(std::move(found.error())));
  if (!found->entailed) return std::unexpected(Error::lazy(trelvanic_binding::value_error_type, "not entailed: " + question_text(*check)));
  if (sets == 1) return axiom_list(found->sets.front());
  auto list = trelvanic_binding::checked(PyList_New(0));
  if (!list) return list;
  for (const auto& set : found->sets) {
    auto one = axiom_list(set);
    if (!one) return one;
    if (PyList_Append(list->get(), one->get()) < 0) return std::unexpected(Error::fetch());
  }
  return list;
}

Result<Ref> explain_subsumption(PyReasoner& self, const std::string& sub, const std::string& sup) {
  SessionCall call(self);
  auto proof = self.session.explain_subsumption<Error>(sub, sup, call.runner(), exceptions::map_facade_py_err_in,
                                                       exceptions::map_explain_py_err);
  if (!proof) return std::unexpected(call.error(std::move(proof.error())));
  if (!*proof) {
    return std::unexpected(Error::lazy(trelvanic_binding::value_error_type,
                                       "not entailed: " + question_text(trelvanic_facade::SubClassOfCheck{sub, sup})));
  }
  std::optional<trelvanic_core::ParseMetaSummary> summary;
  if (const auto& meta = self.session.ontology().parse_meta()) summary = meta->summary();
  return convert::proof_graph_dict(self.session.ontology(), **proof, summary);
}

}  // namespace _trelvanic::reasoner
