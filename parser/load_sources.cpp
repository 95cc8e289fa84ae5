#include "parser/load_sources.h"

#include <utility>

#include <fmt/format.h>

#include "parser/catalog.h"
#include "parser/document.h"
#include "parser/finalize.h"
#include "parser/imports.h"
#include "parser/map.h"
#include "parser/sandbox.h"

namespace trelvanic_parser {

namespace {

Result<trelvanic_core::Ontology> finalize(LoadedDocument& doc, const LoadLimits& limits) {
  trelvanic_core::ParseMeta& meta = doc.mapped.meta;
  meta.logical_axiom_count = meta.skipped_axiom_count + meta.mapped_axiom_count;
  return finalize_parsed_ontology(std::move(doc.mapped.ontology), std::move(meta), limits);
}

// A path as a relative reference that names it: the characters the
// following of imports reads as the end of a path, or as an escape, are
// written as escapes.
std::string path_reference(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Result<trelvanic_core::Ontology> load_ontology_text(std::string text, std::optional<OntologyFormat> format,
                                                    const LoadLimits& limits, const ImportOptions& imports) {
  auto doc = load_document_text(std::move(text), "<data>", limits, 0, {}, format);
  if (!doc) return std::unexpected(std::move(doc).error());
  if (imports.catalog) {
    ImportOptions by_catalog = imports;
    by_catalog.catalog_only = true;
    if (auto r = follow_owl_imports(*doc, limits, std::nullopt, by_catalog); !r) {
      return std::unexpected(std::move(r).error());
    }
  } else if (auto r = leave_imports_out(*doc, imports); !r) {
    return std::unexpected(std::move(r).error());
  }
  return finalize(*doc, limits);
}

Result<trelvanic_core::Ontology> load_ontology_files(std::span<const std::string> paths, const LoadLimits& limits,
                                                     std::optional<std::string_view> base,
                                                     const ImportOptions& imports) {
  if (paths.empty()) return std::unexpected(Error::parse("no ontology files given"));
  LoadedDocument root;
  for (const std::string& path : paths) {
    auto normalized = validate_load_path(path, base);
    if (!normalized) return std::unexpected(std::move(normalized).error());
    if (auto r = require_regular_file(*normalized); !r) return std::unexpected(std::move(r).error());
    root.header.imports.push_back(path_reference(*normalized));
  }
  // The importing document itself is empty: its mapping installs the limits.
  const trelvanic_owl::Ontology empty;
  auto mapped = map_to_core(empty, limits);
  if (!mapped) return std::unexpected(std::move(mapped).error());
  root.mapped = std::move(*mapped);
  // The importing document has no folder: the catalog beside the first file.
  ImportOptions options = imports;
  options.root_lists_inputs = true;
  if (!options.catalog && options.find_catalog) options.catalog = catalog_beside(paths.front());
  if (auto r = follow_owl_imports(root, limits, base, options); !r) return std::unexpected(std::move(r).error());
  return finalize(root, limits);
}

}  // namespace trelvanic_parser
