// OWL model: how large an XML document grows when its parser replaces the
// internal general entities the DOCTYPE declares, worked out without
// replacing them, so that a reader can refuse a small document that would
// expand into gigabytes (a large entity referred to thousands of times, or
// entities of entities) before its parser starts.
//
//   if (xml_expanded_size(text) > limit) refuse(...);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>
#include <libxml/parser.h>

namespace trelvanic_owl {

// Internal general entities by name, each with its replacement text as
// declared (entity references in it not yet replaced). Parameter and
// external entities are not listed.
using EntityTable = absl::flat_hash_map<std::string, std::string>;

// Sums and products that stop at the largest value instead of wrapping.
[[nodiscard]] constexpr uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}
[[nodiscard]] constexpr uint64_t saturating_mul(uint64_t a, uint64_t n) {
  return n != 0 && a > UINT64_MAX / n ? UINT64_MAX : a * n;
}

// Our string views as keys of the abseil maps of entities.
[[nodiscard]] inline absl::string_view map_key(std::string_view s) { return {s.data(), s.size()}; }

// What expanding one entity fully costs, from its declaration alone.
struct EntityMeasure {
  uint64_t depth = 0;            // 1 for a value without entity references
  uint64_t bytes = 0;            // length of the full expansion
  uint64_t replacements = 0;     // references expanded along the way
  uint64_t reference_bytes = 0;  // their written length ("&name;"), in all
  uint64_t double_quotes = 0;
  uint64_t single_quotes = 0;
  bool cyclic = false;  // refers to itself, directly or not: never expanded
};

using EntityMeasures = absl::flat_hash_map<std::string, EntityMeasure>;

// The measure of every entity of the table, every figure saturating at the
// largest value (an explicit stack, no recursion: definitions may nest as
// deep as a document likes).
[[nodiscard]] EntityMeasures measure_entities(const EntityTable& table);

// The name of the entity reference "&name;" that begins at `pos`, when the
// table declares it; character references and the five predefined XML
// entities are never matched.
[[nodiscard]] std::optional<std::string_view> entity_reference_at(std::string_view text, size_t pos,
                                                                  const EntityTable& table);

// The offset just past the '>' that closes the DOCTYPE whose "<!DOCTYPE"
// begins at `start`, or npos when it never closes. A '>' inside quotes or
// inside the bracketed internal subset does not close it, and comments in
// the subset are skipped whole (a quote or bracket in one opens nothing).
[[nodiscard]] size_t doctype_end(std::string_view text, size_t start);

// The offset of the "<!DOCTYPE" that opens the document type declaration
// an XML parser reads: the first markup after what may stand before it (a
// byte order mark, the XML declaration and other processing instructions,
// comments, white space). Nothing when the document has none there (one
// after other text or after the root element is never read as one); only
// the prolog is looked at.
[[nodiscard]] std::optional<size_t> prolog_doctype(std::string_view text);

// The document's length plus, for each reference to a declared internal
// general entity outside the DOCTYPE (the one `prolog_doctype` finds), what
// its replacement (itself expanded) adds. References in comments and CDATA
// sections count as well, so the figure may exceed what the parser builds
// but never falls short of it. A
// reference cycle counts as unbounded; the sum saturates at the largest
// value. The declarations are read by libxml2 (parameter entities included,
// nothing loaded from outside); a DOCTYPE it cannot read adds nothing, as
// the parser will refuse the document anyway.
[[nodiscard]] uint64_t xml_expanded_size(std::string_view text);

// Refuses every external entity and DTD (general and parameter entities,
// the external subset) for its lifetime: an ontology document never needs
// one, and loading them would read files or the network whatever the
// parser's own options say. It swaps libxml2's process-wide entity loader,
// so XML parses that load external entities must not run meanwhile (the
// loader runs every syntax reader under one process-wide lock).
class ExternalEntityGuard {
 public:
  ExternalEntityGuard();
  ~ExternalEntityGuard();
  ExternalEntityGuard(const ExternalEntityGuard&) = delete;
  ExternalEntityGuard& operator=(const ExternalEntityGuard&) = delete;

 private:
  xmlExternalEntityLoader previous_ = nullptr;
};

}  // namespace trelvanic_owl

namespace trelvanic_owl {

// A SAX2 handler that builds no tree: libxml2's own handlers keep the
// DOCTYPE's entity declarations (so references are replaced), elements and
// text (CDATA and white space included) go to the given callbacks, errors
// to `on_error` as structured errors; comments and processing instructions
// are dropped.
[[nodiscard]] xmlSAXHandler streaming_sax_handler(startElementNsSAX2Func on_start, endElementNsSAX2Func on_end,
                                                  charactersSAXFunc on_text, xmlStructuredErrorFunc on_error);

}  // namespace trelvanic_owl
