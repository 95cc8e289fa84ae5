#include "parser/rdfxml_passes/iri.h"

#include <fmt/format.h>

#include "owl/iri_resolve.h"
#include "parser/rdfxml_passes/scan.h"

namespace trelvanic_parser::rdfxml {

std::optional<std::string_view> root_xml_base(std::string_view text) {
  const auto root = find_rdf_root_tag(text);
  if (!root) return std::nullopt;
  return extract_attribute(text.substr(root->begin, root->end - root->begin), "xml:base");
}

std::string parse_xml_base(std::string_view text) {
  const auto base = root_xml_base(text);
  if (!base) return std::string(kDefaultDocumentBase);
  std::string_view b = *base;
  while (b.ends_with('#')) b.remove_suffix(1);
  while (b.ends_with('/')) b.remove_suffix(1);
  return std::string(b);
}

std::string resolve_relative_iri(std::string_view value, std::string_view base) {
  if (value.find("://") != std::string_view::npos || value.starts_with("file:") ||
      trelvanic_owl::has_iri_scheme(value)) {
    return std::string(value);
  }
  if (value.starts_with('#')) return fmt::format("{}#{}", base, value.substr(1));
  if (value.starts_with('/') || value.starts_with('?') || value.starts_with("./") || value.starts_with("../") ||
      value == "." || value == "..") {
    return trelvanic_owl::resolve_iri_reference(base, value);
  }
  if (const size_t hash = value.find('#'); hash != std::string_view::npos) {
    const size_t slash = base.rfind('/');
    const std::string_view dir = slash == std::string_view::npos ? base : base.substr(0, slash);
    return fmt::format("{}/{}#{}", dir, value.substr(0, hash), value.substr(hash + 1));
  }
  if (base.ends_with('/')) return fmt::format("{}{}", base, value);
  return fmt::format("{}/{}", base, value);
}

std::string blank_node_iri(std::string_view base, std::string_view id) { return fmt::format("{}#_{}", base, id); }

}  // namespace trelvanic_parser::rdfxml
