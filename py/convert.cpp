#include "py/convert.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "binding/args.h"
#include "binding/pycall.h"
#include "core/vocabulary.h"
#include "explain/justify.h"
#include "facade/axiom_text.h"
#include "facade/consistency.h"
#include "facade/json.h"
#include "facade/route_taxonomy.h"
#include "profile/locality.h"

namespace _trelvanic::convert {

using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;

Error py_err(std::string text) { return Error::runtime(std::move(text)); }

Result<Ref> json_to_pydict(std::string_view text) {
  auto value = trelvanic_binding::json_loads(text);
  if (!value) return value;
  if (!PyDict_Check(value->get())) {
    return std::unexpected(py_err(std::string("'") + trelvanic_binding::type_name_of(value->get()) +
                                  "' object cannot be converted to 'PyDict'"));
  }
  return value;
}

namespace {

// dict[key] = value, taking the new reference `value`.
Result<void> set_item(PyObject* dict, const char* key, Result<Ref> value) {
  if (!value) return std::unexpected(std::move(value.error()));
  if (PyDict_SetItemString(dict, key, value->get()) < 0) return std::unexpected(Error::fetch());
  return {};
}

Result<Ref> py_u64(uint64_t value) { return trelvanic_binding::checked(PyLong_FromUnsignedLongLong(value)); }

Result<Ref> py_str_list(const std::vector<std::string>& items) {
  auto list = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!list) return list;
  for (size_t i = 0; i < items.size(); ++i) {
    auto item = trelvanic_binding::to_py_str(items[i]);
    if (!item) return item;
    PyList_SetItem(list->get(), static_cast<Py_ssize_t>(i), item->release());
  }
  return list;
}

// The parse summary of a result record, keys in byte-wise order.
Result<Ref> result_meta_dict(const trelvanic_core::ParseMetaSummary& meta) {
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  TRELVANIC_TRY(set_item(dict->get(), "logical_axiom_count", py_u64(meta.logical_axiom_count)));
  TRELVANIC_TRY(set_item(dict->get(), "mapped_axiom_count", py_u64(meta.mapped_axiom_count)));
  TRELVANIC_TRY(set_item(dict->get(), "skipped_axiom_count", py_u64(meta.skipped_axiom_count)));
  TRELVANIC_TRY(set_item(dict->get(), "warnings", py_str_list(meta.warnings)));
  return dict;
}

// What `json.loads` reads from `write_json(record)`, built directly: the
// same keys in the same (byte-wise) order at every level, optional members
// absent, each text decoded as `to_py_str` decodes it. It spares importing
// the json package on a process's first classification.
Result<Ref> materialization_dict(const trelvanic_facade::MaterializationJson& r) {
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  PyObject* d = dict->get();
  TRELVANIC_TRY(set_item(d, "clash_count", py_u64(r.clash_count)));
  if (r.clashes) TRELVANIC_TRY(set_item(d, "clashes", py_str_list(*r.clashes)));
  TRELVANIC_TRY(set_item(d, "final_axiom_count", py_u64(r.final_axiom_count)));
  TRELVANIC_TRY(set_item(d, "inferred_axioms", py_u64(r.inferred_axioms)));
  auto by_rule = trelvanic_binding::checked(PyDict_New());
  if (!by_rule) return by_rule;
  if (r.inferred_by_rule) {
    // std::map<std::string> orders its keys byte-wise.
    for (const auto& [rule, count] : *r.inferred_by_rule) {
      auto key = trelvanic_binding::to_py_str(rule);
      if (!key) return key;
      auto value = py_u64(count);
      if (!value) return value;
      if (PyDict_SetItem(by_rule->get(), key->get(), value->get()) < 0) return std::unexpected(Error::fetch());
    }
  }
  TRELVANIC_TRY(set_item(d, "inferred_by_rule", std::move(by_rule)));
  TRELVANIC_TRY(set_item(d, "initial_axiom_count", py_u64(r.initial_axiom_count)));
  if (r.parse_meta) TRELVANIC_TRY(set_item(d, "parse_meta", result_meta_dict(*r.parse_meta)));
  TRELVANIC_TRY(set_item(d, "status", trelvanic_binding::to_py_str(r.status)));
  return dict;
}

// Python's cyclic garbage collector off for the object's lifetime, then
// back to what it was. Switched through the gc module, which every CPython
// has: the limited API the module is built on gives C code no switch before
// 3.10. An error on the way leaves the collector as it is, and an exception
// already being raised stays the one raised.
class CollectionsPaused {
 public:
  CollectionsPaused(const CollectionsPaused&) = delete;
  CollectionsPaused& operator=(const CollectionsPaused&) = delete;
  CollectionsPaused() : was_enabled_(call_gc("isenabled") && call_gc("disable")) {}
  ~CollectionsPaused() {
    if (was_enabled_) call_gc("enable");
  }

 private:
  // gc.<name>(); true when it returned a true value or None.
  static bool call_gc(const char* name) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    bool answer = false;
    if (PyObject* gc = PyImport_ImportModule("gc")) {
      if (PyObject* out = PyObject_CallMethod(gc, name, nullptr)) {
        answer = out == Py_None || PyObject_IsTrue(out) == 1;
        Py_DECREF(out);
      }
      Py_DECREF(gc);
    }
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
    return answer;
  }

  bool was_enabled_;
};

// The IRIs of a taxonomy's entities as str, each made once however many
// edges name it. An entity the ontology does not know is the RuntimeError
// with the core error's text.
class IriStrings {
 public:
  explicit IriStrings(const trelvanic_core::Ontology& ontology)
      : ontology_(ontology), made_(ontology.entities().size()) {}

  // A new reference to the entity's str.
  Result<Ref> get(trelvanic_core::EntityId id) {
    if (id.value < made_.size() && made_[id.value]) return Ref::borrow(made_[id.value].get());
    auto iri = ontology_.entity_iri(id);
    if (!iri) return std::unexpected(py_err(iri.error().message()));
    auto text = trelvanic_binding::to_py_str(*iri);
    if (!text || id.value >= made_.size()) return text;
    made_[id.value] = Ref::borrow(text->get());
    return text;
  }

  // A list of the entities' str, in order.
  Result<Ref> list(std::span<const trelvanic_core::EntityId> ids) {
    auto out = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(ids.size())));
    if (!out) return out;
    for (size_t i = 0; i < ids.size(); ++i) {
      auto item = get(ids[i]);
      if (!item) return item;
      PyList_SetItem(out->get(), static_cast<Py_ssize_t>(i), item->release());
    }
    return out;
  }

 private:
  const trelvanic_core::Ontology& ontology_;
  std::vector<Ref> made_;  // by entity id; empty until first asked
};

}  // namespace

// What `json.loads` read from the taxonomy record's JSON (`taxonomy_json`,
// `write_json`), built directly: the same keys in the same order, pairs as
// two-item lists, each IRI decoded as `to_py_str` decodes it, and the first
// unknown entity (edges, then clusters, then unsatisfiable classes) ending
// the call with its error.
Result<Ref> taxonomy_classify_dict(const trelvanic_core::Ontology& working, const trelvanic_core::Taxonomy& taxonomy) {
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  // The lists below hold only str and cannot form cycles; collections
  // started by their allocations would only walk them (and the rest of the
  // heap) again and again.
  CollectionsPaused paused;
  IriStrings iris(working);
  const auto& edges = taxonomy.edges();
  // Every named class appears: those directly under owl:Thing that no edge
  // names get [C, owl:Thing], among the edges in the order of their subclass.
  const std::vector<trelvanic_core::EntityId> top = trelvanic_facade::classes_directly_under_thing(working, taxonomy);
  auto subsumptions = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(edges.size() + top.size())));
  if (!subsumptions) return subsumptions;
  auto thing = trelvanic_binding::to_py_str(trelvanic_core::kOwlThing);
  if (!thing) return thing;
  size_t next_top = 0;
  for (size_t i = 0, at = 0; i < edges.size() || next_top < top.size(); ++at) {
    Result<Ref> pair = Ref::none();
    if (next_top < top.size() && (i == edges.size() || top[next_top] < edges[i].first)) {
      auto sub = iris.get(top[next_top++]);
      if (!sub) return sub;
      pair = trelvanic_binding::checked(PyList_New(2));
      if (pair) {
        PyList_SetItem(pair->get(), 0, sub->release());
        PyList_SetItem(pair->get(), 1, Ref::borrow(thing->get()).release());
      }
    } else {
      pair = iris.list(std::array{edges[i].first, edges[i].second});
      ++i;
    }
    if (!pair) return pair;
    PyList_SetItem(subsumptions->get(), static_cast<Py_ssize_t>(at), pair->release());
  }
  const auto& clusters = taxonomy.clusters();
  auto equivalences = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(clusters.size())));
  if (!equivalences) return equivalences;
  for (size_t i = 0; i < clusters.size(); ++i) {
    auto members = iris.list(clusters[i]);
    if (!members) return members;
    PyList_SetItem(equivalences->get(), static_cast<Py_ssize_t>(i), members->release());
  }
  auto unsatisfiable = iris.list(taxonomy.unsatisfiable());
  if (!unsatisfiable) return unsatisfiable;
  PyObject* d = dict->get();
  // A whole classification decides whether owl:Thing is empty; a load that
  // left axioms out leaves a "consistent" open.
  if (taxonomy.inconsistent()) {
    TRELVANIC_TRY(set_item(d, "consistent", Ref::borrow(Py_False)));
  } else if (!trelvanic_facade::holds_less_than_source(working)) {
    TRELVANIC_TRY(set_item(d, "consistent", Ref::borrow(Py_True)));
  }
  TRELVANIC_TRY(set_item(d, "equivalences", std::move(equivalences)));
  if (auto meta = trelvanic_facade::result_parse_meta(working.parse_meta())) {
    TRELVANIC_TRY(set_item(d, "parse_meta", result_meta_dict(*meta)));
  }
  TRELVANIC_TRY(set_item(d, "status", trelvanic_binding::to_py_str("classified")));
  TRELVANIC_TRY(set_item(d, "subsumption_count", py_u64(edges.size() + top.size())));
  TRELVANIC_TRY(set_item(d, "subsumptions", std::move(subsumptions)));
  TRELVANIC_TRY(set_item(d, "unsatisfiable", std::move(unsatisfiable)));
  return dict;
}

Result<Ref> rl_classify_dict(const trelvanic_core::Ontology& working,
                             const trelvanic_facade::MaterializationReport& report) {
  return materialization_dict(trelvanic_facade::rl_materialization_json(
      "classified", report, trelvanic_facade::result_parse_meta(working.parse_meta())));
}

Result<Ref> rdfs_classify_dict(const trelvanic_core::Ontology& working,
                               const trelvanic_facade::MaterializationReport& report) {
  return materialization_dict(trelvanic_facade::rdfs_materialization_json(
      "classified", report, trelvanic_facade::result_parse_meta(working.parse_meta())));
}

namespace {

// A text, or None when it is empty.
Result<Ref> optional_text(const std::string& text) {
  if (text.empty()) return Ref::none();
  return trelvanic_binding::to_py_str(text);
}

// Each import met by the load: {"iri", "source", "path", "catalog",
// "entry"}, the last three None where they do not apply.
Result<Ref> import_list(const std::vector<trelvanic_core::ImportRecord>& records) {
  auto list = trelvanic_binding::checked(PyList_New(0));
  if (!list) return list;
  for (const trelvanic_core::ImportRecord& r : records) {
    auto item = trelvanic_binding::checked(PyDict_New());
    if (!item) return item;
    TRELVANIC_TRY(set_item(item->get(), "iri", trelvanic_binding::to_py_str(r.iri)));
    TRELVANIC_TRY(set_item(item->get(), "source", trelvanic_binding::to_py_str(trelvanic_core::import_source_name(r.source))));
    TRELVANIC_TRY(set_item(item->get(), "path", optional_text(r.path)));
    TRELVANIC_TRY(set_item(item->get(), "catalog", optional_text(r.catalog)));
    TRELVANIC_TRY(set_item(item->get(), "entry", optional_text(r.entry)));
    if (PyList_Append(list->get(), item->get()) < 0) return std::unexpected(Error::fetch());
  }
  return list;
}

}  // namespace

Result<Ref> parse_meta_dict(const trelvanic_core::ParseMetaSummary& summary) {
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  auto warnings = trelvanic_binding::checked(PyList_New(0));
  if (!warnings) return warnings;
  for (const std::string& w : summary.warnings) {
    auto item = trelvanic_binding::to_py_str(w);
    if (!item) return item;
    if (PyList_Append(warnings->get(), item->get()) < 0) return std::unexpected(Error::fetch());
  }
  if (PyDict_SetItemString(dict->get(), "warnings", warnings->get()) < 0) return std::unexpected(Error::fetch());
  const std::pair<const char*, uint64_t> counts[] = {
      {"mapped_axiom_count", summary.mapped_axiom_count},
      {"skipped_axiom_count", summary.skipped_axiom_count},
      {"logical_axiom_count", summary.logical_axiom_count},
  };
  for (const auto& [key, count] : counts) {
    auto value = trelvanic_binding::checked(PyLong_FromUnsignedLongLong(count));
    if (!value) return value;
    if (PyDict_SetItemString(dict->get(), key, value->get()) < 0) return std::unexpected(Error::fetch());
  }
  // Only a load that met an owl:imports lists them.
  if (!summary.imports.empty()) TRELVANIC_TRY(set_item(dict->get(), "imports", import_list(summary.imports)));
  return dict;
}

Result<std::string> entity_iri(const trelvanic_core::Ontology& ontology, trelvanic_core::EntityId id) {
  auto iri = ontology.entity_iri(id);
  if (!iri) return std::unexpected(py_err(iri.error().message()));
  return std::string(*iri);
}

namespace {

// A tuple of the entities' IRIs, converted in order; the first failure is returned.
template <size_t N>
Result<Ref> iri_tuple(const trelvanic_core::Ontology& ontology, const std::array<trelvanic_core::EntityId, N>& ids) {
  auto tuple = trelvanic_binding::checked(PyTuple_New(N));
  if (!tuple) return tuple;
  for (size_t i = 0; i < N; ++i) {
    auto iri = convert::entity_iri(ontology, ids[i]);
    if (!iri) return std::unexpected(std::move(iri.error()));
    auto item = trelvanic_binding::to_py_str(*iri);
    if (!item) return item;
    PyTuple_SetItem(tuple->get(), i, item->release());
  }
  return tuple;
}

Result<Ref> proof_node_dict(const trelvanic_core::Ontology& ontology, const trelvanic_explain::ProofNode& node,
                            const trelvanic_profile::LocalityIndex* numbers) {
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  TRELVANIC_TRY(set_item(dict->get(), "rule", trelvanic_binding::to_py_str(node.rule)));
  auto premises = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(node.premises.size())));
  if (!premises) return premises;
  for (size_t i = 0; i < node.premises.size(); ++i) {
    auto index = trelvanic_binding::checked(PyLong_FromUnsignedLong(node.premises[i]));
    if (!index) return index;
    PyList_SetItem(premises->get(), static_cast<Py_ssize_t>(i), index->release());
  }
  TRELVANIC_TRY(set_item(dict->get(), "premises", std::move(premises)));
  if (node.conclusion_axiom) {
    TRELVANIC_TRY(set_item(dict->get(), "conclusion_axiom",
                           trelvanic_binding::checked(PyLong_FromUnsignedLong(node.conclusion_axiom->value))));
    if (numbers) {
      auto n = trelvanic_explain::locality_number(*numbers, false, node.conclusion_axiom->value);
      auto text = n ? trelvanic_facade::axiom_functional(ontology, *numbers, *n)
                    : trelvanic_facade::Result<std::string>(std::unexpected(
                          trelvanic_facade::Error::el_message("the axiom is not among the live ones")));
      if (text) TRELVANIC_TRY(set_item(dict->get(), "axiom", trelvanic_binding::to_py_str(*text)));
    }
  }
  if (node.conclusion_sub) {
    const auto& [a, b] = *node.conclusion_sub;
    TRELVANIC_TRY(set_item(dict->get(), "conclusion_sub", iri_tuple<2>(ontology, {a, b})));
  }
  if (node.conclusion_existential) {
    TRELVANIC_TRY(set_item(dict->get(), "conclusion_existential", iri_tuple<3>(ontology, *node.conclusion_existential)));
  }
  if (node.conclusion_subproperty) {
    const auto& [a, b] = *node.conclusion_subproperty;
    TRELVANIC_TRY(set_item(dict->get(), "conclusion_subproperty", iri_tuple<2>(ontology, {a, b})));
  }
  return dict;
}

}  // namespace

Result<Ref> proof_graph_dict(const trelvanic_core::Ontology& working, const trelvanic_explain::ProofGraph& graph,
                             const std::optional<trelvanic_core::ParseMetaSummary>& summary, bool axiom_texts) {
  std::optional<trelvanic_profile::LocalityIndex> numbers;
  if (axiom_texts) numbers = trelvanic_profile::LocalityIndex::build(working);
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  TRELVANIC_TRY(set_item(dict->get(), "node_count", trelvanic_binding::checked(PyLong_FromSize_t(graph.nodes.size()))));
  auto nodes = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(graph.nodes.size())));
  if (!nodes) return nodes;
  for (size_t i = 0; i < graph.nodes.size(); ++i) {
    auto node = proof_node_dict(working, graph.nodes[i], numbers ? &*numbers : nullptr);
    if (!node) return node;
    PyList_SetItem(nodes->get(), static_cast<Py_ssize_t>(i), node->release());
  }
  TRELVANIC_TRY(set_item(dict->get(), "nodes", std::move(nodes)));
  if (summary) TRELVANIC_TRY(set_item(dict->get(), "parse_meta", parse_meta_dict(*summary)));
  return dict;
}

}  // namespace _trelvanic::convert
