// Parser: loading an ontology from sources other than one file: a text a
// program already holds, and several files read as one ontology.
//
//   auto o = load_ontology_text(text, std::nullopt, LoadLimits{});
//   auto both = load_ontology_files({"schema.ttl", "data.ttl"}, limits, std::nullopt);
//
// Both run the loader's own steps (document.h, imports.h, finalize.h), so an
// ontology read this way is what a file with the same content gives.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ontology.h"
#include "parser/error.h"
#include "parser/format.h"
#include "parser/imports.h"
#include "parser/limits.h"

namespace trelvanic_parser {

// An ontology from `text` under `limits`, read as a file of that content
// would be (a gzip-compressed text inflated first, the syntax detected from
// the first bytes) unless `format` names the syntax. A text has no location
// to resolve imports against: its owl:imports are not followed, each with
// the warning a load that leaves imports out gives, so answers that the
// imports could undo are reported incomplete; with a catalog in `imports`
// they are followed through its entries alone.
[[nodiscard]] Result<trelvanic_core::Ontology> load_ontology_text(std::string text,
                                                                  std::optional<OntologyFormat> format,
                                                                  const LoadLimits& limits,
                                                                  const ImportOptions& imports = {});

// The files of `paths` as one ontology: what loading a file that imports
// each of them in turn (and holds nothing else) gives, the imports of each
// file followed as well. Every path passes the checks of a single load
// (under `base` when given) before any is read; an empty list is `Parse`
// "no ontology files given". Without a catalog in `imports`, the one beside
// the first file is used, when there is one.
[[nodiscard]] Result<trelvanic_core::Ontology> load_ontology_files(std::span<const std::string> paths,
                                                                   const LoadLimits& limits,
                                                                   std::optional<std::string_view> base,
                                                                   const ImportOptions& imports = {});

}  // namespace trelvanic_parser
