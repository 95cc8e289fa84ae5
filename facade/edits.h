// Facade layer: the edits a session makes to its working ontology, by IRIs
// and by the single-axiom JSON form.
//
//   Ontology draft = working.clone();
//   if (auto done = add_axiom_json(draft, text); done) working = std::move(draft);
//
// `add_axiom_json` reads one of six single-axiom objects:
// {"SubClassOf": {"subclass", "superclass"}},
// {"SubObjectPropertyOf": {"sub_property", "super_property"}},
// {"ObjectPropertyDomain": {"property", "domain"}},
// {"ObjectPropertyRange": {"property", "range"}},
// {"ClassAssertion": {"individual", "class"}},
// {"ObjectPropertyAssertion": {"subject", "property", "object"}}; the first
// of these keys in that order decides, other keys are ignored. A text over
// `kMaxAxiomJsonBytes` (or the caller's limit) fails with the core's
// serialization error, naming the limit. Each IRI
// gets the kind its place gives it, registered when new (a second kind
// puns).
//
// An edit may fail after registering entities: a session makes it on a
// draft of the working ontology and keeps the draft only on success
// (session.h).
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/ids.h"
#include "core/ontology.h"

namespace trelvanic_facade {

inline constexpr std::size_t kMaxAxiomJsonBytes = 16'777'216;

// What an edit fails with: a core error kept whole (for its kind), else a
// message; `unknown_iri` the IRI that names nothing, where that is the fault.
struct EditError {
  explicit EditError(std::string text, std::optional<std::string> iri = std::nullopt)
      : message(std::move(text)), unknown_iri(std::move(iri)) {}
  explicit EditError(trelvanic_core::Error error) : message(error.message()) { core.emplace(std::move(error)); }

  std::optional<trelvanic_core::Error> core;
  std::string message;
  std::optional<std::string> unknown_iri;
};
template <class T>
using EditResult = std::expected<T, EditError>;

// Adds the told axiom the JSON text describes.
[[nodiscard]] EditResult<void> add_axiom_json(trelvanic_core::Ontology& ontology, std::string_view text);
// The same with a text of up to `max_bytes` bytes (the caller's limit).
[[nodiscard]] EditResult<void> add_axiom_json(trelvanic_core::Ontology& ontology, std::string_view text,
                                              std::size_t max_bytes);
// Adds the told SubClassOf(sub, sup), registering both as classes.
[[nodiscard]] EditResult<void> add_subclass_of(trelvanic_core::Ontology& ontology, std::string_view sub,
                                               std::string_view sup);
// The first live told SubClassOf(sub, sup) in id order, the entities'
// kinds playing no part: "unknown class IRI: {}" for an IRI that names
// nothing, "no SubClassOf axiom for {sub} ⊑ {sup}" when there is none.
[[nodiscard]] EditResult<trelvanic_core::AxiomId> told_subclass_axiom(const trelvanic_core::Ontology& ontology,
                                                                     std::string_view sub, std::string_view sup);
// Removes a told axiom, and with it what a classification inferred into
// the ontology (it may rest on the removed axiom; the next classification
// infers again what still follows).
[[nodiscard]] EditResult<void> remove_told_axiom(trelvanic_core::Ontology& ontology, trelvanic_core::AxiomId id);

}  // namespace trelvanic_facade
