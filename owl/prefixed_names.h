// OWL model: writing IRIs as prefixed names (`pizza:American`, `:Thing`)
// under the prefixes a document declares.
//
//   PrefixedNames names(sorted_prefixes(model));   // (name, namespace) pairs
//   if (auto p = names.split(iri)) out += p->name + ':' + p->local;
//
// A prefixed name is written only where every reader reads it back as the
// same IRI: the prefix name is a PN_PREFIX and the local part a PN_LOCAL of
// the narrowest grammar the written syntaxes share (SPARQL 1.0's, which the
// functional syntax names, within Turtle's): ASCII letters, digits and '_'
// first, then also '-' and '.', not ending in '.'; no ':', no '%' escape, no
// '\' escape, nothing outside ASCII. Of several namespaces that start an IRI
// the longest whose remainder is such a local part is taken; of several
// names for one namespace the first given. Everything else stays a full IRI.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

namespace trelvanic_owl {

// PN_PREFIX (ASCII): empty, or a letter, then letters, digits, '_', '-' and
// '.', not ending in '.'.
[[nodiscard]] bool is_prefix_name_text(std::string_view name);
// PN_LOCAL as above (ASCII; not empty).
[[nodiscard]] bool is_local_name_text(std::string_view local);

// How a document writer writes IRIs: always in full, or as prefixed names
// where the document's prefixes allow.
enum class IriForm : std::uint8_t { Full, Prefixed };

struct PrefixedName {
  std::string_view name;   // the prefix name, without ':'
  std::string_view local;  // the rest of the IRI
};

class PrefixedNames {
 public:
  PrefixedNames() = default;
  // `prefixes`: (name, namespace IRI); they must outlive this object. Pairs
  // whose name is no PN_PREFIX, or whose namespace is empty, are passed over.
  explicit PrefixedNames(std::span<const std::pair<std::string_view, std::string_view>> prefixes);

  [[nodiscard]] bool empty() const { return by_namespace_.empty(); }
  // The prefixed name of `iri`, if one reads back as it.
  [[nodiscard]] std::optional<PrefixedName> split(std::string_view iri) const;

 private:
  absl::flat_hash_map<std::string_view, std::string_view> by_namespace_;  // namespace -> name
  std::vector<std::size_t> lengths_;  // the namespaces' lengths, longest first
};

}  // namespace trelvanic_owl
