#include "py/reasoner.h"
#include "py/reasoner_sync.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "py/cancel.h"
#include "binding/pycall.h"
#include "facade/load.h"
#include "facade/open.h"
#include "py/common.h"
#include "py/convert.h"
#include "py/exceptions.h"
#include "py/load_args.h"
#include "py/ontology.h"
#include "py/ontology_io.h"
#include "py/reasoner_edits.h"
#include "py/reasoner_justify.h"
#include "py/reasoner_reasoning.h"
#include "py/reasoner_profile.h"
#include "py/reasoner_progress.h"
#include "py/reasoner_results.h"
#include "py/reasoner_taxonomy.h"

namespace _trelvanic::reasoner {

using trelvanic_binding::Access;
using trelvanic_binding::Args;
using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;
using trelvanic_binding::Signature;

namespace {

constexpr Signature kNew{"Reasoner",
                         {{"path"},
                          {"ontology"},
                          {"profile"},
                          {"incremental"},
                          {"budget_secs"},
                          {"trusted"},
                          {"lenient"},
                          {"progress", false, true},
                          {"paths", false, true},
                          TRELVANIC_LOAD_LIMIT_PARAMS,
                          TRELVANIC_TABLEAU_LIMIT_PARAMS,
                          {"threads", false, true},
                          {"max_tableau_memory_mb", false, true},
                          {"max_rule_memory_mb", false, true}}};
constexpr Signature kLoadIn{"load_in",
                            {{"base", true},
                             {"path", true},
                             {"profile", false, true},
                             {"incremental", false, true},
                             {"budget_secs", false, true},
                             {"lenient", false, true},
                             {"progress", false, true},
                             TRELVANIC_LOAD_LIMIT_PARAMS,
                             TRELVANIC_TABLEAU_LIMIT_PARAMS,
                             {"threads", false, true},
                             {"max_tableau_memory_mb", false, true},
                             {"max_rule_memory_mb", false, true}}};
constexpr Signature kSubclassPair{"add_subclass_of", {{"subclass", true}, {"superclass", true}}};
constexpr Signature kRemoveSubclassPair{"remove_subclass_of",
                                        {{"subclass", true}, {"superclass", true}}};
constexpr Signature kAddAxiomJson{"add_axiom_json", {{"axiom", true}, {"max_json_bytes", false, true}}};
constexpr Signature kIsEntailed{"is_entailed",
                                {{"sub"},
                                 {"sup"},
                                 {"individual", false, true},
                                 {"class_", false, true},
                                 {"subject", false, true},
                                 {"property", false, true},
                                 {"object", false, true}}};
constexpr Signature kQuery{"query", {{"query", true}, {"max_query_bytes", false, true}}};
constexpr Signature kInferredOntology{
    "inferred_ontology",
    {{"include", false, true}, {"only_new", false, true}, {"annotate_inferred", false, true}, {"closure", false, true}}};
constexpr Signature kSerializeInferred{"serialize_inferred",
                                       {{"format", true},
                                        {"include", false, true},
                                        {"only_new", false, true},
                                        {"annotate_inferred", false, true},
                                        {"closure", false, true}}};
constexpr Signature kSaveInferred{"save_inferred",
                                  {{"path", true},
                                   {"format"},
                                   {"include", false, true},
                                   {"only_new", false, true},
                                   {"annotate_inferred", false, true},
                                   {"closure", false, true}}};

// Settings of a new reasoner, converted before any work is done; the
// session checks them after its load (facade/open.h).
struct Settings {
  trelvanic_facade::SessionSettings session;
  bool lenient = false;
};

Result<Settings> read_settings(const Args& args, std::size_t profile, std::size_t incremental, std::size_t budget,
                               std::size_t lenient, std::size_t threads) {
  Settings out;
  auto count = read_threads(args, threads);
  if (!count) return std::unexpected(std::move(count.error()));
  out.session.threads = *count;
  // The two memory limits follow `threads`.
  auto tableau_memory = read_limit(args, threads + 1, "max_tableau_memory_mb");
  if (!tableau_memory) return std::unexpected(std::move(tableau_memory.error()));
  out.session.max_tableau_memory_mb = *tableau_memory;
  auto rule_memory = read_limit(args, threads + 2, "max_rule_memory_mb");
  if (!rule_memory) return std::unexpected(std::move(rule_memory.error()));
  out.session.max_rule_memory_mb = *rule_memory;
  auto p = args.optional_str(profile);
  if (!p) return std::unexpected(std::move(p.error()));
  out.session.profile = std::move(*p);
  auto inc = args.flag(incremental, false);
  if (!inc) return std::unexpected(std::move(inc.error()));
  out.session.incremental = *inc;
  auto b = args.optional_seconds(budget);
  if (!b) return std::unexpected(std::move(b.error()));
  out.session.budget_secs = *b;
  auto len = args.flag(lenient, false);
  if (!len) return std::unexpected(std::move(len.error()));
  out.lenient = *len;
  return out;
}

// A new `Reasoner` on the session the request opens, its load run
// interruptibly and reported to `progress`.
Result<Ref> open(PyTypeObject* cls, const trelvanic_facade::OpenRequest& request,
                 std::shared_ptr<ProgressCallback> progress) {
  CancellableRunner runs;
  std::optional<trelvanic_facade::Session> session;
  {
    ActiveProgress reporting(progress.get());
    auto opened = trelvanic_facade::open_session(request, trelvanic_facade::Runner(runs));
    if (!opened) {
      return std::unexpected(std::visit(
          [&](auto& e) -> Error {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, trelvanic_parser::Error>) {
              return exceptions::map_parser_py_err(e);
            } else if constexpr (std::is_same_v<E, trelvanic_core::Error>) {
              return exceptions::map_core_py_err(e);
            } else if constexpr (std::is_same_v<E, trelvanic_facade::SettingsError>) {
              return convert::py_err(std::move(e.message));
            } else if constexpr (std::is_same_v<E, trelvanic_facade::SyncError>) {
              return exceptions::map_sync_py_err(e);
            } else {
              return runs.stopped();
            }
          },
          opened.error()));
    }
    session.emplace(std::move(*opened));
  }
  TRELVANIC_TRY(log_load_warnings(*session));
  // A load from files says which imports it left out (a shared ontology
  // said so when it was loaded; a data load's schema holds no imports).
  const bool from_files = !std::holds_alternative<std::shared_ptr<trelvanic_facade::SharedOntology>>(request.source);
  if (from_files && !session->data_pending()) TRELVANIC_TRY(warn_left_out_imports(session->ontology()));
  return NativeReasoner::create_in(cls, PyReasoner{std::move(*session), std::move(progress)});
}

Result<Ref> construct(PyTypeObject* cls, const Args& args) {
  auto path = args.optional_path(0);
  if (!path) return std::unexpected(std::move(path.error()));
  auto ontology = args.optional_instance(1, reinterpret_cast<PyObject*>(ontology::NativeOntology::type()),
                                         ontology::PyOntology::kPythonName);
  if (!ontology) return std::unexpected(std::move(ontology.error()));
  // The ontology is used on this thread and held by a shared borrow for
  // the whole constructor.
  std::optional<ontology::NativeOntology::Guard<const ontology::PyOntology>> shared;
  if (*ontology) {
    auto guard = ontology::NativeOntology::borrow(*ontology);
    if (!guard) return std::unexpected(std::move(guard.error()));
    shared.emplace(std::move(*guard));
  }
  auto settings = read_settings(args, 2, 3, 4, 6, 9 + kLoadArgCount + kTableauArgCount);
  if (!settings) return std::unexpected(std::move(settings.error()));
  auto trusted = args.flag(5, false);
  if (!trusted) return std::unexpected(std::move(trusted.error()));
  auto progress = progress_argument(args, 7);
  if (!progress) return std::unexpected(std::move(progress.error()));
  auto given = read_load_args(args, 9, true);
  if (!given) return std::unexpected(std::move(given.error()));

  auto paths = args.optional_path_list(8);
  if (!paths) return std::unexpected(std::move(paths.error()));
  if (paths->has_value() && (path->has_value() || shared.has_value()))
    return std::unexpected(Error::runtime("Reasoner takes `paths` alone, without `path` or `ontology`"));
  if (!paths->has_value() && path->has_value() == shared.has_value()) {
    return std::unexpected(Error::runtime("Reasoner requires exactly one of `path` or `ontology`"));
  }
  trelvanic_facade::OpenRequest request{.tableau = given->tableau, .settings = settings->session};
  if (!shared.has_value()) {
    if (!*trusted) TRELVANIC_TRY(trelvanic_binding::warn(kUnsandboxedWarning));
    // A trusted file may be loaded under raised limits (parser/load.h), and
    // under the limits given; several files load as one ontology.
    if (paths->has_value()) {
      if (!given->follow_imports) return std::unexpected(ontology_io::several_files_follow_imports());
      TRELVANIC_TRY(refuse_fetch(*given, "several files"));
      request.source = trelvanic_facade::FilesRequest{.paths = std::move(**paths),
                                                      .lenient = settings->lenient,
                                                      .trusted = *trusted,
                                                      .limits = given->load,
                                                      .imports = given->import_options()};
    } else {
      TRELVANIC_TRY(fetch_sources(**path, *given));
      request.source = trelvanic_facade::FileRequest{.path = **path,
                                                     .lenient = settings->lenient,
                                                     .trusted = *trusted,
                                                     .limits = given->load,
                                                     .follow_imports = given->follow_imports,
                                                     .catalog = given->catalog,
                                                     .require_imports = given->require_imports};
    }
    return open(cls, request, std::move(*progress));
  }
  if (given->load.any() || !given->follow_imports || given->require_imports || given->catalog || given->fetch) {
    return std::unexpected(trelvanic_binding::Error::lazy(
        [] { return PyExc_ValueError; },
        "max_file_bytes, max_entities, max_axioms and imports apply to a load from `path`"));
  }
  const auto& inner = (**shared).inner;
  if (!inner) return std::unexpected(Error::runtime("Ontology holds no ontology"));
  request.source = inner;
  return open(cls, request, std::move(*progress));
}

Result<Ref> load_in(PyTypeObject* cls, const Args& args) {
  auto base = args.path(0);
  if (!base) return std::unexpected(std::move(base.error()));
  auto path = args.path(1);
  if (!path) return std::unexpected(std::move(path.error()));
  auto settings = read_settings(args, 2, 3, 4, 5, 7 + kLoadArgCount + kTableauArgCount);
  if (!settings) return std::unexpected(std::move(settings.error()));
  auto progress = progress_argument(args, 6);
  if (!progress) return std::unexpected(std::move(progress.error()));
  auto given = read_load_args(args, 7, true);
  if (!given) return std::unexpected(std::move(given.error()));
  TRELVANIC_TRY(refuse_fetch(*given, "a load inside a folder (load_in)"));
  return open(cls,
              {.source = trelvanic_facade::FileRequest{.base = *base,
                                                       .path = *path,
                                                       .lenient = settings->lenient,
                                                       .limits = given->load,
                                                       .follow_imports = given->follow_imports,
                                                       .catalog = given->catalog,
                                                       .require_imports = given->require_imports},
               .tableau = given->tableau,
               .settings = settings->session},
              std::move(*progress));
}

Result<Ref> parse_meta(const PyReasoner& self, PyObject*) {
  if (auto whole = self.session.shown_whole(); !whole) return std::unexpected(exceptions::map_parser_py_err(whole.error()));
  const auto& meta = self.session.ontology().parse_meta();
  if (!meta) return std::unexpected(convert::py_err("ontology has no parse metadata"));
  return convert::parse_meta_dict(meta->summary());
}

Result<Ref> taxonomy(const PyReasoner& self, PyObject*) {
  const trelvanic_core::Taxonomy* shown = self.session.taxonomy();
  if (!shown) return Ref::none();
  return convert::taxonomy_classify_dict(self.session.ontology(), *shown);
}

Result<Ref> classify(PyReasoner& self, PyObject*) {
  SessionCall call(self);
  // The dictionary is made before the push (facade/session.h).
  auto present = [&](const trelvanic_facade::Classification& done) -> Result<Ref> {
    const trelvanic_core::Ontology& working = done.names ? *done.names : self.session.ontology();
    return std::visit(
        [&](const auto& outcome) -> Result<Ref> {
          using T = std::decay_t<decltype(outcome)>;
          if constexpr (std::is_same_v<T, std::shared_ptr<const trelvanic_core::Taxonomy>>) {
            return convert::taxonomy_classify_dict(working, *outcome);
          } else if constexpr (std::is_same_v<T, trelvanic_facade::RdfsOutcome>) {
            return with_route_taxonomy(convert::rdfs_classify_dict(working, outcome.report), working, done.decided);
          } else {
            return with_route_taxonomy(convert::rl_classify_dict(working, outcome.report), working, done.decided);
          }
        },
        done.outcome);
  };
  auto dict = self.session.classify<Ref, Error>(call.runner(), present, exceptions::map_facade_py_err);
  if (!dict) return std::unexpected(call.error(std::move(dict.error())));
  return std::move(*dict);
}

constexpr Signature kExplain{"explain", {{"sub", false, true}, {"sup", false, true}}};

Result<Ref> explain(PyReasoner& self, PyObject*, const Args& args) {
  auto sub = args.optional_str(0);
  if (!sub) return std::unexpected(std::move(sub.error()));
  auto sup = args.optional_str(1);
  if (!sup) return std::unexpected(std::move(sup.error()));
  if (sub->has_value() != sup->has_value()) {
    return std::unexpected(Error::lazy([] { return PyExc_ValueError; }, "explain takes both sub and sup, or neither"));
  }
  if (*sub) return explain_subsumption(self, **sub, **sup);
  SessionCall call(self);
  auto graph = self.session.explain();
  if (!graph) return std::unexpected(call.error(std::move(graph.error())));
  std::optional<trelvanic_core::ParseMetaSummary> summary;
  if (const auto& meta = self.session.ontology().parse_meta()) summary = meta->summary();
  return convert::proof_graph_dict(self.session.ontology(), *graph, summary);
}

// add_subclass_of, remove_subclass_of, add_axiom_json: py/reasoner_edits.h;
// check_consistency, is_consistent, is_entailed: py/reasoner_reasoning.h.

Result<Ref> query(PyReasoner& self, PyObject*, const Args& args) {
  auto text = args.str(0);
  if (!text) return std::unexpected(std::move(text.error()));
  auto max_bytes = read_limit(args, 1, "max_query_bytes");
  if (!max_bytes) return std::unexpected(std::move(max_bytes.error()));
  SessionCall call(self);
  auto answers = self.session.query(*text, call.runner(), *max_bytes);
  if (!answers) return std::unexpected(call.error(std::move(answers.error())));
  // Answers of the Horn road over the data name entities of their own.
  const trelvanic_core::Ontology* names = self.session.query_names();
  const trelvanic_core::Ontology& working = names ? *names : self.session.ontology();
  auto list = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(answers->size())));
  if (!list) return list;
  // One key object per variable, shared by every answer's dict.
  std::vector<std::pair<std::string_view, Ref>> keys;
  const auto key_of = [&](std::string_view variable) -> Result<PyObject*> {
    for (const auto& [name, key] : keys)
      if (name == variable) return key.get();
    auto key = trelvanic_binding::to_py_str(variable);
    if (!key) return std::unexpected(std::move(key.error()));
    keys.emplace_back(variable, std::move(*key));
    return keys.back().second.get();
  };
  Py_ssize_t at = 0;
  for (const auto& a : *answers) {
    auto dict = trelvanic_binding::checked(PyDict_New());
    if (!dict) return dict;
    for (const auto& [variable, id] : a.bindings) {
      auto iri = convert::entity_iri(working, id);
      if (!iri) return std::unexpected(std::move(iri.error()));
      auto value = trelvanic_binding::to_py_str(*iri);
      if (!value) return value;
      auto key = key_of(variable);
      if (!key) return std::unexpected(std::move(key.error()));
      if (PyDict_SetItem(dict->get(), *key, value->get()) < 0) return std::unexpected(Error::fetch());
    }
    // The list takes the reference over.
    if (PyList_SetItem(list->get(), at++, dict->release()) < 0) return std::unexpected(Error::fetch());
  }
  return list;
}

using namespace trelvanic_binding;

constexpr Access kMut = Access::Exclusive;

PyMethodDef kMethods[] = {
    class_method_def("load_in", class_method<kLoadIn, load_in>,
                     "load_in($cls, base, path, *, profile=None, incremental=False, budget_secs=None, "
                     "lenient=False, progress=None, max_file_bytes=None, max_entities=None, max_axioms=None, imports=None, catalog=None, fetch=False, "
      "max_harvested_assertions=None, max_blank_chain=None, max_operands=None, max_literal_bytes=None, "
      "max_entity_depth=None, max_entity_replacements=None, max_entity_amplification=None, "
                     "max_expansions=None, max_worlds=None, max_swrl_passes=None, max_swrl_bindings=None, "
                     "max_swrl_inferences=None, max_swrl_membership_checks=None, threads=None, "
                     "max_tableau_memory_mb=None, max_rule_memory_mb=None)\n--\n\n"
                     "A reasoner over the file `path` inside the folder `base` (the path may not lead out of "
                     "it), under the default load limits or those given as arguments; `threads` sets the "
                     "threads of its load, engines and writers (else the TRELVANIC_*_THREADS variables and "
                     "TRELVANIC_DL_MAX_WORKERS); `max_tableau_memory_mb` and `max_rule_memory_mb` the "
                     "memory limits in MiB of the tableau and Horn saturation and of the rule engines (else "
                     "TRELVANIC_TABLEAU_MAX_MEMORY_MB and TRELVANIC_RL_MAX_MEMORY_MB); `imports=\"ignore\"` "
                     "leaves owl:imports out, `imports=\"require\"` fails on one left unresolved; `catalog` "
                     "names an XML catalog to resolve them through first (else catalog-v001.xml beside the "
                     "file). Raises ParseError for a file that cannot be read or is over a "
                     "limit, RuntimeError for an unknown profile or budget_secs=0, ValueError for a bad limit "
                     "or imports value."),
    noargs_def("classify", method_noargs<PyReasoner, classify, kMut>,
               "classify($self)\n--\n\n"
               "Classifies the ontology on its route (`route`): the taxonomy (direct subsumptions, "
               "equivalences, unsatisfiable classes), or on the RL and RDFS routes the materialisation "
               "report. Raises IncompleteReasoningError or ResourceLimitError when the route cannot decide "
               "the whole taxonomy; their `reason` says why."),
    method_def("explain", method<PyReasoner, kExplain, explain, kMut>,
               "explain($self, *, sub=None, sup=None)\n--\n\n"
               "The proof graph of the EL classification: the told axioms and the rule applications, each "
               "node with the indexes of its premises. With sub and sup, the proof of that one "
               "subsumption: the nodes its conclusion rests on, its own node last (none when it holds by "
               "itself), found from sub alone so that it costs what the question needs; ValueError when "
               "it does not hold. Raises Exception on a route other than EL; `justify` answers on every "
               "route."),
    method_def("add_subclass_of", method<PyReasoner, kSubclassPair, add_subclass_of, kMut>,
               "add_subclass_of($self, subclass, superclass)\n--\n\n"
               "Adds the told axiom SubClassOf(subclass, superclass), registering both IRIs as classes, to "
               "this reasoner's ontology (and to the shared `Ontology` it is linked to). A failed edit leaves "
               "the ontology as it was."),
    method_def("remove_subclass_of", method<PyReasoner, kRemoveSubclassPair, remove_subclass_of, kMut>,
               "remove_subclass_of($self, subclass, superclass)\n--\n\n"
               "Removes the told axiom SubClassOf(subclass, superclass). Raises RuntimeError when there is "
               "no such axiom, or for an IRI that names nothing in the ontology (with a note naming the "
               "entities whose IRIs differ from it only by the namespace or by case)."),
    method_def("add_axiom_json", method<PyReasoner, kAddAxiomJson, add_axiom_json, kMut>,
               "add_axiom_json($self, axiom, *, max_json_bytes=None)\n--\n\n"
               "Adds one told axiom given in the JSON axiom form (a dict such as "
               "{\"SubClassOf\": {\"subclass\": iri, \"superclass\": iri}}; also SubObjectPropertyOf, "
               "ObjectPropertyDomain, ObjectPropertyRange, ClassAssertion and ObjectPropertyAssertion), "
               "registering its entities. Raises ParseError for a text over `max_json_bytes` bytes (default "
               "16 MiB, or TRELVANIC_MAX_JSON_BYTES)."),
    noargs_def("check_consistency", method_noargs<PyReasoner, check_consistency, kMut>,
               "check_consistency($self)\n--\n\n"
               "Check ontology consistency; returns `{\"consistent\": bool, \"complete\": bool}`."),
    noargs_def("is_consistent", method_noargs<PyReasoner, is_consistent, kMut>,
               "is_consistent($self)\n--\n\n"
               "Check ontology consistency; returns a bool and raises `IncompleteReasoningError` "
               "when the answer is incomplete."),
    method_def("is_entailed", method<PyReasoner, kIsEntailed, is_entailed, kMut>,
               "is_entailed($self, sub=None, sup=None, *, individual=None, class_=None, subject=None, "
               "property=None, object=None)\n--\n\n"
               "Check entailment for `SubClassOf`, `ClassAssertion`, or `ObjectPropertyAssertion`."),
    method_def("justify", method<PyReasoner, kJustify, justify, kMut>,
               "justify($self, sub=None, sup=None, *, individual=None, class_=None, subject=None, "
               "property=None, object=None, k=1, on_found=None, time_limit=None, render=None, syntax=None)\n--\n\n"
               "A minimal set of the ontology's axioms that entails the question (the groups of "
               "`is_entailed`; sup=owl:Nothing asks why sub is unsatisfiable): a list of "
               "{\"functional\": str, \"json\": dict or None}; with k > 1, a list of up to k such sets, "
               "and with k=None a list of every one. `on_found(set)` is called with each set as it is "
               "found; `time_limit` (seconds, else TRELVANIC_JUSTIFY_TIME_LIMIT_SECS) bounds the search, "
               "which then gives the sets found (k=None: IncompleteReasoningError). `render` (\"iris\", "
               "\"prefixes\", \"labels\") and `syntax` (\"functional\", \"manchester\") add each axiom's "
               "\"text\" as a person reads it. Raises ValueError when "
               "it is not entailed, IncompleteReasoningError when a test is undecided and KeyError for "
               "an IRI that names nothing."),
    method_def("justify_inconsistency", method<PyReasoner, kJustifyInconsistency, justify_inconsistency, kMut>,
               "justify_inconsistency($self, *, k=1, on_found=None, time_limit=None, render=None, syntax=None)\n--\n\n"
               "A minimal set of the ontology's axioms, assertions among them, that makes it inconsistent, "
               "in the shape `justify` gives and with its keywords. Raises ValueError when the ontology is "
               "consistent and IncompleteReasoningError when a consistency check is undecided."),
    noargs_def("profile_report", method_noargs<PyReasoner, profile_report, kMut>,
               "profile_report($self)\n--\n\n"
               "The detected OWL 2 profile (\"EL\", \"QL\", \"RL\" or \"DL\"), the constructs the "
               "ontology uses and, under \"outside\", for each of EL, QL and RL the constructs that keep "
               "it out, each with the first axiom that uses it in functional syntax (an empty list: "
               "the ontology is in that profile)."),
    method_def("inferred_ontology", method<PyReasoner, kInferredOntology, inferred_ontology, kMut>,
               "inferred_ontology($self, *, include=('SubClass', 'EquivalentClass'), only_new=True, "
               "annotate_inferred=False, closure=False)\n--\n\n"
               "The axioms the last classification entails, as an `Ontology` (classifying first if needed). "
               "With `closure`, every entailed axiom of each included kind rather than the direct ones: on "
               "the RL and RDFS routes exactly what the rules derived (all types, the whole class and "
               "property hierarchies, property assertions, sameAs, and the other axioms they draw with "
               "\"SubObjectProperty\"), needing no decided taxonomy; on the EL and DL routes every subclass "
               "pair between named classes and every named class of each named individual."),
    method_def("serialize_inferred", method<PyReasoner, kSerializeInferred, serialize_inferred, kMut>,
               "serialize_inferred($self, format, *, include=('SubClass', 'EquivalentClass'), only_new=True, "
               "annotate_inferred=False, closure=False)\n--\n\n"
               "`inferred_ontology(...)` of the same keywords written as a str in `format` (\"ofn\", \"owx\", "
               "\"rdf\", \"ttl\" or \"nt\"), the text `inferred_ontology(...).serialize(format)` gives. On the "
               "RL and RDFS routes over a data load (`Reasoner(path=..., trusted=True, profile=\"rl\")` of a "
               "Turtle or N-Triples file) `closure` is written from the rule engine's store, in every syntax, "
               "where classify() is read from it, without the whole file's ontology; elsewhere the whole file "
               "is loaded as for `inferred_ontology`. Raises what `inferred_ontology` raises, RuntimeError for "
               "an unknown format."),
    method_def("save_inferred", method<PyReasoner, kSaveInferred, save_inferred, kMut>,
               "save_inferred($self, path, format=None, *, include=('SubClass', 'EquivalentClass'), "
               "only_new=True, annotate_inferred=False, closure=False)\n--\n\n"
               "`serialize_inferred` written to `path` as `Ontology.save` writes it (the syntax by default "
               "the one its extension names; \".gz\" compressed; whole or not at all)."),
    noargs_def("hierarchy", method_noargs<PyReasoner, hierarchy, kMut>, kHierarchyDoc),
    noargs_def("entity_names", method_noargs<PyReasoner, entity_names, kMut>, kEntityNamesDoc),
    noargs_def("load_warnings", method_noargs<PyReasoner, load_warnings, kMut>, kLoadWarningsDoc),
    method_def("query", method<PyReasoner, kQuery, query, kMut>,
               "query($self, query, *, max_query_bytes=None)\n--\n\n"
               "Answer a conjunctive query after classification "
               "(e.g. `Type(?x, <http://example.org/Person>)`): one atom, `Type(?x, C)` for the named "
               "individuals in C or `SubClassOf(?x, C)` for the direct subclasses of C, the class IRI bare or "
               "in angle brackets; a list of {variable: IRI}. Raises RuntimeError for a class that names "
               "nothing, with a note naming the entities near its IRI."),
    kMethodEnd,
};

PyGetSetDef kProperties[] = {
    getter_def("parse_meta", property_getter<PyReasoner, parse_meta>,
               "Parse metadata from the loaded ontology (warnings and axiom counts)."),
    getter_def("taxonomy", property_getter<PyReasoner, taxonomy>,
               "Taxonomy from the last EL classification (`None` for RDFS/RL runs)."),
    getter_def("route", property_getter<PyReasoner, route_property>,
               "The engine that answers for this reasoner's profile on its ontology: \"El\", \"Rdfs\", "
               "\"Rl\", \"Dl\", \"Swrl\" or \"Hybrid\" (the EL engine with the Horn engine and the tableau "
               "per module)."),
    getter_def("profile", property_getter<PyReasoner, profile_property>,
               "The detected OWL 2 profile of the ontology: \"EL\", \"QL\", \"RL\" or \"DL\" (as "
               "`profile_report()[\"profile\"]`)."),
    kGetSetEnd,
};

}  // namespace

Result<PyObject*> reasoner_class() {
  trelvanic_binding::ClassSpec spec = class_spec<PyReasoner>(
      "Reasoner(path=None, ontology=None, profile=None, incremental=False, budget_secs=None, "
      "trusted=False, lenient=False, *, progress=None, paths=None, max_file_bytes=None, max_entities=None, max_axioms=None, imports=None, catalog=None, fetch=False, "
      "max_harvested_assertions=None, max_blank_chain=None, max_operands=None, max_literal_bytes=None, "
      "max_entity_depth=None, max_entity_replacements=None, max_entity_amplification=None, "
      "max_expansions=None, max_worlds=None, max_swrl_passes=None, max_swrl_bindings=None, "
      "max_swrl_inferences=None, max_swrl_membership_checks=None, threads=None, max_tableau_memory_mb=None, "
      "max_rule_memory_mb=None)\n--\n\nPython wrapper around the TrelVanic reasoner.",
      constructor<kNew, construct>, kMethods, kProperties);
  spec.repr = reasoner_repr;
  return native_class<PyReasoner>(spec);
}

}  // namespace _trelvanic::reasoner
