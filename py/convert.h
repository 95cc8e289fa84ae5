// Python binding: conversions between the module's Python values and core
// values.
//
//   py_err(text)                  RuntimeError with the text
//   json_to_pydict(text)          a dict through Python's `json.loads`
//   taxonomy_classify_dict(o, t)  the classification dictionary of a
//                                 taxonomy over the ontology's IRIs
//   rl_classify_dict / rdfs_classify_dict   the same for a report, built
//                                 directly
//   parse_meta_dict(summary)      the parse-metadata dictionary, keys in
//                                 the order warnings, mapped_axiom_count,
//                                 skipped_axiom_count, logical_axiom_count
//
// A taxonomy reaches Python as JSON text read by `json.loads`; a report's
// dictionary is built to be what `json.loads` would read from its JSON
// text. So every classification dictionary has its keys sorted at every
// level and optional members are absent, never None. All of these need the
// interpreter lock except `py_err`.
#pragma once

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

#include "binding/error.h"
#include "binding/ref.h"
#include "core/ontology.h"
#include "core/parse_meta.h"
#include "core/session.h"
#include "core/taxonomy.h"
#include "explain/build.h"
#include "facade/error.h"
#include "facade/outcome.h"

namespace _trelvanic::convert {

// `text` in double quotes (facade/error.h).
using trelvanic_facade::quoted;

[[nodiscard]] trelvanic_binding::Error py_err(std::string text);

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> json_to_pydict(std::string_view text);

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> taxonomy_classify_dict(
    const trelvanic_core::Ontology& working, const trelvanic_core::Taxonomy& taxonomy);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> rl_classify_dict(
    const trelvanic_core::Ontology& working, const trelvanic_facade::MaterializationReport& report);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> rdfs_classify_dict(
    const trelvanic_core::Ontology& working, const trelvanic_facade::MaterializationReport& report);

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> parse_meta_dict(
    const trelvanic_core::ParseMetaSummary& summary);

// The IRI text of a registered entity; RuntimeError with the core error's
// text otherwise.
[[nodiscard]] trelvanic_binding::Result<std::string> entity_iri(const trelvanic_core::Ontology& ontology,
                                                                 trelvanic_core::EntityId id);
// The explanation dictionary: "node_count", "nodes" (a dict per node: "rule",
// "premises" and the one conclusion key the node holds, IRIs as str) and,
// with parse metadata, "parse_meta". Built directly, keys in that order.
// With `axiom_texts`, a node that concludes a told axiom also has "axiom",
// that axiom in functional syntax (for a proof of one question: each text
// costs a copy of its axiom).
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> proof_graph_dict(
    const trelvanic_core::Ontology& working, const trelvanic_explain::ProofGraph& graph,
    const std::optional<trelvanic_core::ParseMetaSummary>& summary, bool axiom_texts = false);

}  // namespace _trelvanic::convert
