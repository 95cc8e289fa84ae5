// Python binding: the keyword arguments the load calls share: the load
// limits (max_file_bytes, max_entities, max_axioms), the tableau's limits
// (max_expansions, max_worlds), `imports` ("follow", the default, "ignore",
// or "require": an import left unresolved fails the load), `catalog` (an
// XML catalog file the imports are resolved through first) and `fetch`
// (whether web documents may be downloaded: the path and the imports).
//
//   auto given = read_load_args(args, kFirst, /*tableau=*/true);
//   FileRequest request{..., .limits = given->load, .follow_imports = given->follow_imports};
//   trelvanic_facade::apply_limits(ontology, given->load, given->tableau);
//
// The arguments stand in `args` in the order of `kLoadArgNames` from
// `first` on (the tableau's two only when `tableau`). A limit must be a
// whole number of at least 1 (`read_limit`; the tableau's two at most
// 2^31 - 1); `imports` one of the two words (ValueError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "binding/args.h"
#include "binding/error.h"
#include "core/ontology.h"
#include "facade/load.h"

namespace _trelvanic {

struct LoadArgs {
  trelvanic_facade::LoadLimitArgs load;
  trelvanic_facade::TableauLimitArgs tableau;
  bool follow_imports = true;
  bool require_imports = false;
  std::optional<std::string> catalog;
  bool fetch = false;

  [[nodiscard]] trelvanic_parser::ImportOptions import_options() const {
    return {.catalog = catalog, .require = require_imports};
  }
};

// max_file_bytes, max_entities, max_axioms, imports, catalog, fetch,
// max_harvested_assertions (RDF/XML supplements), max_blank_chain (a strict
// load's chains of blank individuals), max_operands and max_literal_bytes
// (one axiom's operands and one literal's size in the model made),
// max_entity_depth and max_entity_replacements (an RDF/XML document's
// internal entities), max_entity_amplification (an OWL/XML document's), then
// max_expansions, max_worlds and the SWRL chaining's max_swrl_passes,
// max_swrl_bindings, max_swrl_inferences, max_swrl_membership_checks: the
// rows of a call's signature, keyword-only, in that order.
inline constexpr std::size_t kLoadArgCount = 13;
inline constexpr std::size_t kTableauArgCount = 6;
#define TRELVANIC_LOAD_LIMIT_PARAMS                                                                        \
  {"max_file_bytes", false, true}, {"max_entities", false, true}, {"max_axioms", false, true},            \
      {"imports", false, true}, {"catalog", false, true}, {"fetch", false, true},                         \
      {"max_harvested_assertions", false, true}, {"max_blank_chain", false, true},                     \
      {"max_operands", false, true}, {"max_literal_bytes", false, true},                               \
      {"max_entity_depth", false, true}, {"max_entity_replacements", false, true},                     \
      {"max_entity_amplification", false, true}
#define TRELVANIC_TABLEAU_LIMIT_PARAMS                                                              \
  {"max_expansions", false, true}, {"max_worlds", false, true}, {"max_swrl_passes", false, true}, \
      {"max_swrl_bindings", false, true}, {"max_swrl_inferences", false, true},                     \
      {"max_swrl_membership_checks", false, true}

// `path` as the load will read it. A web address (http: or https:) is
// refused with a ParseError unless `given.fetch`; with it, the Python
// helper `trelvanic._fetch.prepare` downloads the document and the web
// documents its imports name (each held to the file size limit), and `path`
// and `given.catalog` become the local copy and a catalog that maps each
// downloaded IRI to its copy (the caller's catalog read after it).
[[nodiscard]] trelvanic_binding::Result<void> fetch_sources(std::string& path, LoadArgs& given);

// ValueError when `fetch` was asked of a load that cannot fetch (`where`
// says which).
[[nodiscard]] trelvanic_binding::Result<void> refuse_fetch(const LoadArgs& given, const char* where);

// One Python warning (warnings.warn) for each import a load of a file left
// unresolved or over a limit, in the words of its metadata; an error when a
// warnings filter turns one into an exception.
[[nodiscard]] trelvanic_binding::Result<void> warn_left_out_imports(const trelvanic_core::Ontology& ontology);

// The `threads` keyword at `i`: none, or a whole number from 1 to
// UINT32_MAX (ValueError otherwise).
[[nodiscard]] trelvanic_binding::Result<std::optional<uint64_t>> read_threads(const trelvanic_binding::Args& args,
                                                                             std::size_t i);

// A limit keyword at `i` named `name`: none, or a whole number of at least 1
// (ValueError "NAME must be a whole number from 1 on" otherwise); one past
// 64 bits is held at UINT64_MAX, a bound no count reaches.
[[nodiscard]] trelvanic_binding::Result<std::optional<uint64_t>> read_limit(const trelvanic_binding::Args& args,
                                                                           std::size_t i, const char* name);

[[nodiscard]] trelvanic_binding::Result<LoadArgs> read_load_args(const trelvanic_binding::Args& args,
                                                                 std::size_t first, bool tableau);

}  // namespace _trelvanic
