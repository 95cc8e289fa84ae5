// Parser: the following of owl:imports.
//
// Each document is loaded with `load_document` (document.h);
// `follow_owl_imports` resolves the document's imports to local files,
// loads each as a document of its own and merges it in:
//   - a relative reference or a `file:` IRI names a file relative to the
//     directory of the importing file;
//   - any other IRI is matched against the files beside the importing file
//     whose name is the IRI's last path segment, bare or with a usual
//     ontology extension, and accepted only when that file's ontology IRI or
//     version IRI equals the import IRI;
//   - a candidate must pass the same path checks as the loaded file (under
//     the base when there is one) and be a regular file.
// An unresolved http(s) IRI is a warning; any other fails a strict load and
// is a warning in a lenient one. Imports of imported documents are followed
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

// Merges the imports of `root` (whose `path` must be set) into it.
[[nodiscard]] Result<void> follow_owl_imports(LoadedDocument& root, const LoadLimits& limits,
                                              std::optional<std::string_view> base);

}  // namespace trelvanic_parser
