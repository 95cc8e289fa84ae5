#include "py/ontology_join_plan.h"

#include <string>
#include <utility>

#include "binding/pycall.h"
#include "bridge/join_plan_export.h"
#include "json/writer.h"
#include "py/cancel.h"
#include "py/convert.h"
#include "py/exceptions.h"
#include "py/ontology.h"

namespace _trelvanic::ontology_join_plan {

using trelvanic_binding::Access;
using trelvanic_binding::Args;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;
using trelvanic_binding::Signature;
using ontology::PyOntology;
using trelvanic_materializer::JoinPlan;
using trelvanic_materializer::PlanRule;
using trelvanic_materializer::PlanRuleKind;

namespace {

constexpr Signature kRlJoinPlan{"rl_join_plan", {{"extra_ntriples"}}};
constexpr Signature kRlClosure{"rl_closure", {{"data_ntriples"}, {"engine", false, true}}};

const char* kind_name(PlanRuleKind kind) {
  switch (kind) {
    case PlanRuleKind::kDerive: return "derive";
    case PlanRuleKind::kSameAs: return "same_as";
  }
  return "derive";
}

template <class Range>
void strings(trelvanic_json::Writer& w, const Range& items) {
  w.begin_array();
  for (const auto& s : items) w.string(s);
  w.end_array();
}

template <class Range>
void string_rows(trelvanic_json::Writer& w, const Range& rows) {
  w.begin_array();
  for (const auto& row : rows) strings(w, row);
  w.end_array();
}

std::string plan_json(const JoinPlan& plan) {
  std::string text;
  trelvanic_json::Writer w(text, trelvanic_json::Layout::Compact);
  w.begin_object();
  w.key("rules");
  w.begin_array();
  for (const PlanRule& r : plan.rules) {
    w.begin_object();
    w.key("name");
    w.string(r.name);
    w.key("kind");
    w.string(kind_name(r.kind));
    w.key("params");
    strings(w, r.params);
    w.key("rows");
    string_rows(w, r.rows);
    w.key("body");
    string_rows(w, r.body);
    w.key("head");
    string_rows(w, r.head);
    w.key("distinct");
    string_rows(w, r.distinct);
    w.key("not_literal");
    strings(w, r.not_literal);
    w.key("named");
    strings(w, r.named);
    w.end_object();
  }
  w.end_array();
  w.key("reasons");
  strings(w, plan.reasons);
  w.key("schema_closure");
  string_rows(w, plan.schema_closure);
  w.key("schema_predicates");
  strings(w, plan.schema_predicates);
  w.key("schema_classes");
  strings(w, plan.schema_classes);
  w.key("literal_subject_predicates");
  strings(w, plan.literal_subject_predicates);
  w.key("hidden_when_derived");
  w.begin_array();
  for (const auto& pattern : plan.hidden_when_derived) {
    w.begin_array();
    for (const std::string& term : pattern) term.empty() ? w.null() : w.string(term);
    w.end_array();
  }
  w.end_array();
  w.key("key_properties");
  strings(w, plan.key_properties);
  w.key("same_as");
  w.string(plan.same_as);
  w.key("type");
  w.string(plan.type);
  w.end_object();
  return text;
}

Result<trelvanic_core::Ontology> copy_of(const PyOntology& self) {
  auto locked = self.inner->lock();
  if (!locked) return std::unexpected(exceptions::map_sync_py_err(locked.error()));
  return (**locked).clone();
}

// Runs bridge work on the ontology's copy with the interpreter lock
// released; a bridge error is a RuntimeError with its text.
template <class Work>
auto released(const PyOntology& self, Work&& work)
    -> Result<typename decltype(work(std::declval<const trelvanic_core::Ontology&>()))::value_type> {
  auto ontology = copy_of(self);
  if (!ontology) return std::unexpected(std::move(ontology.error()));
  return run_cancellable([&]() -> Result<typename decltype(work(*ontology))::value_type> {
    auto done = work(*ontology);
    if (!done) return std::unexpected(convert::py_err(done.error().message()));
    return std::move(*done);
  });
}

Result<Ref> plan_of(const PyOntology& self, PyObject*, const Args& args) {
  auto extra = args.optional_str(0);
  if (!extra) return std::unexpected(std::move(extra.error()));
  const std::string text = extra->value_or("");
  auto json = released(self, [&](const trelvanic_core::Ontology& o) -> trelvanic_bridge::Result<std::string> {
    auto plan = trelvanic_bridge::schema_join_plan(o, text);
    if (!plan) return std::unexpected(std::move(plan.error()));
    return plan_json(*plan);
  });
  if (!json) return std::unexpected(std::move(json.error()));
  return trelvanic_binding::json_loads(*json);
}

Result<Ref> closure_of(const PyOntology& self, PyObject* me, const Args& args) {
  auto data = args.optional_str(0);
  if (!data) return std::unexpected(std::move(data.error()));
  auto engine = args.flag(1, false);
  if (!engine) return std::unexpected(std::move(engine.error()));
  const std::string text = data->value_or("");
  if (!*engine) {
    // The closure as the writers give it is put together from the engine's
    // (below, with engine=True) by the package, as Spark's is.
    auto put_together = trelvanic_binding::import_attr("trelvanic._closure", "closure");
    if (!put_together) return std::unexpected(std::move(put_together.error()));
    auto arg = trelvanic_binding::to_py_str(text);
    if (!arg) return arg;
    return trelvanic_binding::checked(PyObject_CallFunctionObjArgs(put_together->get(), me, arg->get(), nullptr));
  }
  auto closure = released(self, [&](const trelvanic_core::Ontology& o) {
    return trelvanic_bridge::schema_data_closure(o, text);
  });
  if (!closure) return std::unexpected(std::move(closure.error()));
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  auto ntriples = trelvanic_binding::to_py_str(closure->ntriples);
  if (!ntriples) return ntriples;
  if (PyDict_SetItemString(dict->get(), "ntriples", ntriples->get()) < 0)
    return std::unexpected(trelvanic_binding::Error::fetch());
  auto problems = trelvanic_binding::checked(PyList_New(0));
  if (!problems) return problems;
  for (const std::string& p : closure->problems) {
    auto item = trelvanic_binding::to_py_str(p);
    if (!item) return item;
    if (PyList_Append(problems->get(), item->get()) < 0) return std::unexpected(trelvanic_binding::Error::fetch());
  }
  if (PyDict_SetItemString(dict->get(), "problems", problems->get()) < 0)
    return std::unexpected(trelvanic_binding::Error::fetch());
  return dict;
}

}  // namespace

PyObject* rl_join_plan(PyObject* self, PyObject* args, PyObject* kwargs) {
  return trelvanic_binding::method<PyOntology, kRlJoinPlan, plan_of, Access::Shared>(self, args, kwargs);
}

PyObject* rl_closure(PyObject* self, PyObject* args, PyObject* kwargs) {
  return trelvanic_binding::method<PyOntology, kRlClosure, closure_of, Access::Shared>(self, args, kwargs);
}

}  // namespace _trelvanic::ontology_join_plan
