// One ontology document from its path to a mapped, unfinished ontology:
// path checks and the hardened open (sandbox.h), the size limit, syntax
// detection (format.h), and the read and mapping (read.h, readers.h, map.h);
// RDF/XML text first goes through the text passes (rdf_preprocess.h) under
// a size budget and, after mapping, gets its DL supplements (supplement.h).
// What the document says about itself (its IRIs and imports) is kept for
// the following of imports (imports.h) above it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parser/error.h"
#include "parser/limits.h"
#include "parser/map.h"
#include "parser/readers.h"

namespace trelvanic_parser {

struct LoadedDocument {
  std::string path;  // normalised
  MappedOntology mapped;
  OntologyHeader header;
};

// `document` numbers the anonymous individuals of this file (map.h).
[[nodiscard]] Result<LoadedDocument> load_document(std::string_view path, const LoadLimits& limits,
                                                   std::optional<std::string_view> base, uint32_t document);

// Reads and maps an RDF/XML text that went through the text passes, then
// adds its supplements.
[[nodiscard]] Result<LoadedDocument> load_preprocessed_rdf_xml(std::string_view text, const LoadLimits& limits,
                                                               uint32_t document);

// The largest text one preprocessing run has produced, against its limit.
struct PreprocessBudget {
  uint64_t limit = 0;
  uint64_t peak = 0;
  // Raises `peak` to `length`; "RDF/XML preprocessing allocation {} bytes
  // exceeds limit of {} bytes" once it is above `limit`.
  [[nodiscard]] Result<void> track(uint64_t length);
};

// Runs the RDF/XML text passes in their fixed order under the size budget:
// the rewritten text.
[[nodiscard]] Result<std::string> preprocess_rdf_xml_text(std::string text, uint64_t max_expanded_bytes,
                                                          uint64_t max_preprocess_bytes);

// The UTF-8 decoder's complaint about `bytes`, or none when they are valid:
// "invalid utf-8 sequence of {n} bytes from index {i}" or "incomplete utf-8
// byte sequence from index {i}".
[[nodiscard]] std::optional<std::string> utf8_error(std::string_view bytes);

}  // namespace trelvanic_parser
