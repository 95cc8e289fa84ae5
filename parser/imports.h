// Parser: the following of owl:imports.
//
// Each document is loaded with `load_document` (document.h);
// `follow_owl_imports` resolves the document's imports to local files,
// loads each as a document of its own and merges it in. The rules, in order:
//   - an XML catalog (catalog.h): the one `ImportOptions::catalog` names,
//     else `catalog-v001.xml` in the loaded file's folder when there is one
//     and `find_catalog` holds; an entry that names a local file gives it,
//     whatever the file's ontology IRI;
//   - a relative reference or a `file:` IRI names a file relative to the
//     directory of the importing file;
//   - any other IRI is matched against the files beside the importing file
//     whose name is the IRI's last path segment, bare or with a usual
//     ontology extension, and accepted only when that file's ontology IRI or
//     version IRI equals the import IRI;
//   - a candidate must pass the same path checks as the loaded file (under
//     the base when there is one) and be a regular file.
// An unresolved http(s) IRI is a warning; any other fails a strict load and
// is a warning in a lenient one; under `ImportOptions::require` every
// unresolved import fails the load. Each import met is recorded in the
// metadata (`ParseMeta::imports`) with where its document came from.
// A document with no path (a text) follows its imports through a catalog
// given by name alone. Imports of imported documents are followed
// too, each file at most once, so cycles end. Every merge is held to the
// axiom and entity limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parser/document.h"
#include "parser/error.h"
#include "parser/limits.h"
#include "parser/map.h"
#include "parser/readers.h"

namespace trelvanic_parser {

// How a load finds the documents of its imports.
struct ImportOptions {
  std::optional<std::string> catalog;  // an XML catalog file, used before the other rules
  bool find_catalog = true;            // without one: catalog-v001.xml beside the loaded file
  bool require = false;                // an unresolved import fails the load
  bool catalog_only = false;           // the catalog's entries alone (a text has no folder)
  bool root_lists_inputs = false;      // the root's imports are the caller's files, not recorded
};

// Merges the imports of `root` (whose `path` must be set) into it.
[[nodiscard]] Result<void> follow_owl_imports(LoadedDocument& root, const LoadLimits& limits,
                                              std::optional<std::string_view> base,
                                              const ImportOptions& options = {});

// Records the imports of `doc` as not followed (a warning each; answers
// they could change are incomplete), or under `options.require` fails on
// the first.
[[nodiscard]] Result<void> leave_imports_out(LoadedDocument& doc, const ImportOptions& options);

}  // namespace trelvanic_parser
