/*
 * Builds the Python results of the reasoner's hierarchy, entity-name and load-warning calls, and
 * logs load warnings. `hierarchy` asks the session to classify and hands it a callback. That
 * callback picks the taxonomy the classification kept, or else the one its route decided, builds
 * the class hierarchy with the interpreter lock released, and wraps it as a `Taxonomy`.
 * `entity_names` first has the session show the whole ontology, then fills a dict of four lists
 * from the entity name table through the tuple and list helpers. Warnings are read from the
 * session and, for logging, handed one by one to the "trelvanic" logger.
 */
#include "py/reasoner_taxonomy.h"

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "binding/gil.h"
#include "binding/pycall.h"
#include "facade/class_hierarchy.h"
#include "facade/entity_names.h"
#include "py/common.h"
#include "py/exceptions.h"
#include "py/reasoner_sync.h"
#include "py/taxonomy.h"

namespace _trelvanic::reasoner {

using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;

namespace {

// Raised when the classification holds neither a kept nor a decided taxonomy; the text matches
// SessionCall's mapping of TaxonomyUndecided, so both paths read alike.
Error taxonomy_undecided() {
  return Error::lazy(exceptions::incomplete_reasoning_error,
                     "classification incomplete: this route did not decide the taxonomy "
                     "(classify() says taxonomy_complete: False)");
}

Result<Ref> text_or_none(std::string_view text) {
  if (text.empty()) return Ref::none();
  return trelvanic_binding::to_py_str(text);
}

// A tuple of the texts converted in order (an empty one as None where
// `empty_is_none`).
template <class... Texts>
Result<Ref> text_tuple(bool empty_is_none, Texts... texts) {
  // The tuple is sized to the number of texts. Each slot is filled in order by `put`, and `at`
  // counts the slots already set.
  auto tuple = trelvanic_binding::checked(PyTuple_New(sizeof...(Texts)));
  if (!tuple) return tuple;
  Py_ssize_t at = 0;
  std::optional<Error> failed;
  auto put = [&](std::string_view text) {
    // After the first conversion failure the remaining texts are skipped, and the half-filled
    // tuple is dropped when the error returns.
    if (failed) return;
    // Only the last position may turn into None: text_tuple(true, subject, text, "") gives
    // (subject, text, None).
    auto item = empty_is_none && at == static_cast<Py_ssize_t>(sizeof...(Texts)) - 1 ? text_or_none(text)
                                                                                        : trelvanic_binding::to_py_str(text);
    if (!item) {
      failed = std::move(item.error());
      return;
    }
    // PyTuple_SetItem steals the reference, so the item's Ref gives up ownership with release().
    PyTuple_SetItem(tuple->get(), at++, item->release());
  };
  (put(std::string_view(texts)), ...);
  if (failed) return std::unexpected(std::move(*failed));
  return tuple;
}

// Taking the Result lets a caller's conversion failure pass straight through. PyList_Append adds
// its own reference, so the Ref still drops its own one afterwards.
Result<void> append(PyObject* list, Result<Ref> item) {
  if (!item) return std::unexpected(std::move(item.error()));
  if (PyList_Append(list, item->get()) < 0) return std::unexpected(Error::fetch());
  return {};
}

Result<void> set_list(PyObject* dict, const char* key, const Ref& list) {
  if (PyDict_SetItemString(dict, key, list.get()) < 0) return std::unexpected(Error::fetch());
  return {};
}

}  // namespace

// hierarchy() handles every failure (classification, undecided taxonomy, building) through
// `call.error`, so they surface as the Python exceptions classify() raises.
Result<Ref> hierarchy(PyReasoner& self, PyObject*) {
  SessionCall call(self);
  auto present = [&](const trelvanic_facade::Classification& done) -> Result<Ref> {
    // Names are read from the classification's own ontology when it carries one, else from the
    // session's current ontology.
    const trelvanic_core::Ontology& working = done.names ? *done.names : self.session.ontology();
    const trelvanic_core::Taxonomy* taxonomy = nullptr;
    // A taxonomy the session kept wins over one the route decided; with neither,
    // IncompleteReasoningError is raised.
    if (const auto* kept = std::get_if<std::shared_ptr<const trelvanic_core::Taxonomy>>(&done.outcome)) {
      taxonomy = kept->get();
    } else if (done.decided.taxonomy) {
      taxonomy = &*done.decided.taxonomy;
    }
    if (!taxonomy) return std::unexpected(taxonomy_undecided());
    auto built = trelvanic_binding::allow_threads([&]() -> Result<trelvanic_facade::ClassHierarchy> {
      return trelvanic_facade::class_hierarchy(working, *taxonomy);
    });
    if (!built) return std::unexpected(std::move(built.error()));
    return taxonomy::wrap_taxonomy(std::move(*built));
  };
  // The session calls `present` on the classification's result; the facade's errors are mapped by
  // map_facade_py_err, and any session failure is mapped by the call.
  auto made = self.session.classify<Ref, Error>(call.runner(), present, exceptions::map_facade_py_err);
  if (!made) return std::unexpected(call.error(std::move(made.error())));
  return std::move(*made);
}

Result<Ref> entity_names(PyReasoner& self, PyObject*) {
  // The whole ontology must be shown before its names are read; a failure here is raised as a
  // parser error.
  if (auto whole = self.session.shown_whole(); !whole) {
    return std::unexpected(exceptions::map_parser_py_err(whole.error()));
  }
  const trelvanic_facade::EntityNameTable table = trelvanic_facade::entity_name_table(self.session.ontology());
  auto dict = trelvanic_binding::checked(PyDict_New());
  if (!dict) return dict;
  auto prefixes = trelvanic_binding::checked(PyList_New(0));
  if (!prefixes) return prefixes;
  for (const auto& [name, space] : table.prefixes) TRELVANIC_TRY(append(prefixes->get(), text_tuple(false, name, space)));
  auto entities = trelvanic_binding::checked(PyList_New(0));
  if (!entities) return entities;
  for (std::string_view iri : table.entities) TRELVANIC_TRY(append(entities->get(), trelvanic_binding::to_py_str(iri)));
  auto anonymous = trelvanic_binding::checked(PyList_New(0));
  if (!anonymous) return anonymous;
  for (const auto& [iri, name] : table.anonymous) {
    TRELVANIC_TRY(append(anonymous->get(), text_tuple(false, iri, std::string_view(name))));
  }
  auto labels = trelvanic_binding::checked(PyList_New(0));
  if (!labels) return labels;
  // Each label becomes (subject, text, language), with an empty language given as None.
  for (const auto& l : table.labels) TRELVANIC_TRY(append(labels->get(), text_tuple(true, l.subject, l.text, l.language)));
  // Keys are set once all four lists are built, so a failure part-way returns no partly filled
  // dict.
  TRELVANIC_TRY(set_list(dict->get(), "anonymous", *anonymous));
  TRELVANIC_TRY(set_list(dict->get(), "entities", *entities));
  TRELVANIC_TRY(set_list(dict->get(), "labels", *labels));
  TRELVANIC_TRY(set_list(dict->get(), "prefixes", *prefixes));
  return dict;
}

Result<Ref> load_warnings(PyReasoner& self, PyObject*) {
  auto list = trelvanic_binding::checked(PyList_New(0));
  if (!list) return list;
  for (const std::string& w : self.session.load_warnings()) {
    TRELVANIC_TRY(append(list->get(), trelvanic_binding::to_py_str(w)));
  }
  return list;
}

Result<void> log_load_warnings(const trelvanic_facade::Session& session) {
  const auto warnings = session.load_warnings();
  // With no warnings, the logging module is never imported.
  if (warnings.empty()) return {};
  auto get_logger = trelvanic_binding::import_attr("logging", "getLogger");
  if (!get_logger) return std::unexpected(std::move(get_logger.error()));
  auto logger = trelvanic_binding::checked(PyObject_CallFunction(get_logger->get(), "s", "trelvanic"));
  if (!logger) return std::unexpected(std::move(logger.error()));
  // The first failure to convert or log stops the loop, and the remaining warnings are not logged.
  for (const std::string& w : warnings) {
    auto text = trelvanic_binding::to_py_str(w);
    if (!text) return std::unexpected(std::move(text.error()));
    auto done = trelvanic_binding::checked(PyObject_CallMethod(logger->get(), "warning", "O", text->get()));
    if (!done) return std::unexpected(std::move(done.error()));
  }
  return {};
}

}  // namespace _trelvanic::reasoner
