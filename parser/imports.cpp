#include "parser/imports.h"

#include <deque>
#include <filesystem>
#include <utility>
#include <variant>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>

#include "owl/iri_resolve.h"
#include "text/utf8.h"
#include "parser/catalog.h"
#include "parser/finalize.h"
#include "parser/sandbox.h"
#include "parser/supplement.h"

namespace trelvanic_parser {

using trelvanic_text::utf8_excerpt;  // IRIs quoted in warnings

namespace {

using trelvanic_core::ImportRecord;
using trelvanic_core::ImportSource;
using trelvanic_core::Ontology;

// Extensions tried after the bare name when an import IRI is matched
// against the files beside the importing one.
constexpr std::string_view kOntologyExtensions[] = {"", ".owl", ".ofn", ".owx", ".rdf", ".ttl", ".xml", ".func",
                                                   ".turtle"};

struct PendingImport {
  std::string iri;
  std::string dir;  // directory of the importing file
  bool listed = true;  // recorded in the metadata (not a file the caller gave)
};

// What a loaded file said about itself, by normalised path.
struct Visited {
  std::string ontology_iri;
  std::string version_iri;
};

struct AlreadyLoaded {};
struct Unresolved {};
using Resolution = std::variant<LoadedDocument, AlreadyLoaded, Unresolved>;

bool is_web_iri(std::string_view iri) { return iri.starts_with("http://") || iri.starts_with("https://"); }

// The file a relative reference or `file:` IRI names, from `dir`.
std::optional<std::string> direct_candidate(std::string_view iri, std::string_view dir) {
  std::optional<std::string> path;
  if (trelvanic_owl::has_iri_scheme(iri)) {
    path = file_iri_path(iri);
  } else {
    path = reference_path(iri);
  }
  if (!path) return std::nullopt;
  std::filesystem::path p(*path);
  if (p.is_absolute()) return *path;
  return (std::filesystem::path(std::string(dir)) / p).string();
}

// The last path segment of an IRI (fragment and query dropped, a trailing
// "/" ignored); none when it is empty or could name another directory.
std::optional<std::string> last_segment(std::string_view iri) {
  iri = iri.substr(0, iri.find_first_of("?#"));
  while (!iri.empty() && iri.back() == '/') iri.remove_suffix(1);
  const size_t slash = iri.rfind('/');
  std::string_view seg = slash == std::string_view::npos ? iri : iri.substr(slash + 1);
  if (seg.empty() || seg == "." || seg == ".." || seg.find('\\') != std::string_view::npos ||
      seg.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(seg);
}

std::string directory_of(std::string_view path) {
  return std::filesystem::path(std::string(path)).parent_path().string();
}

uint64_t axiom_total(const Ontology& o) { return o.axiom_count() + o.dl().axiom_count(); }

class ImportFollower {
 public:
  ImportFollower(LoadedDocument& root, const LoadLimits& limits, std::optional<std::string_view> base,
                 const ImportOptions& options)
      : root_(root), limits_(limits), base_(base), options_(options) {
    remember(root.path, root.header);
    enqueue(root.header, root.path, !options.root_lists_inputs);
  }

  Result<void> run() {
    if (auto r = open_catalog(); !r) return r;
    while (!queue_.empty()) {
      PendingImport next = std::move(queue_.front());
      queue_.pop_front();
      found_ = {.iri = utf8_excerpt(next.iri)};
      listed_ = next.listed;
      auto resolution = resolve(next);
      if (!resolution) return std::unexpected(std::move(resolution).error());
      if (std::holds_alternative<AlreadyLoaded>(*resolution)) continue;
      if (std::holds_alternative<Unresolved>(*resolution)) {
        if (options_.require) {
          return std::unexpected(Error::parse(fmt::format(
              "unresolved owl:imports IRI {} (every import is required)", utf8_excerpt(next.iri))));
        }
        if (!limits_.lenient && !is_web_iri(next.iri) && !options_.catalog_only) {
          return std::unexpected(Error::parse(fmt::format("strict parse: unresolved owl:imports IRI {}", utf8_excerpt(next.iri))));
        }
        meta().warn(fmt::format("unresolved owl:imports IRI {}; import skipped", utf8_excerpt(next.iri)));
        meta().leave_out_import(utf8_excerpt(next.iri));
        found_.source = ImportSource::Unresolved;
        record();
        continue;
      }
      if (auto r = merge(next.iri, std::get<LoadedDocument>(std::move(*resolution))); !r) return r;
    }
    return {};
  }

 private:
  trelvanic_core::ParseMeta& meta() { return root_.mapped.meta; }

  Result<void> open_catalog() {
    std::optional<std::string> path = options_.catalog;
    if (!path && options_.find_catalog && !root_.path.empty()) path = catalog_beside(root_.path);
    if (!path) return {};
    auto read = Catalog::read(*path, limits_, base_);
    if (!read) return std::unexpected(std::move(read).error());
    catalog_ = std::move(*read);
    return {};
  }

  // A document for `item` by the catalog's entry; none when no entry names
  // a local file that passes the checks.
  Result<std::optional<Resolution>> resolve_by_catalog(const PendingImport& item) {
    if (!catalog_) return std::optional<Resolution>{};
    auto hit = catalog_->resolve(item.iri);
    if (!hit) return std::optional<Resolution>{};
    auto local = file_iri_path(hit->target);
    if (!local) return std::optional<Resolution>{};
    auto path = checked_candidate(*local);
    if (!path) return std::optional<Resolution>{};
    if (visited_.contains(*path)) return std::optional<Resolution>{AlreadyLoaded{}};
    auto doc = load_document(*local, limits_, base_, next_document_++);
    if (!doc) return std::unexpected(std::move(doc).error());
    remember(*path, doc->header);
    found_.source = ImportSource::Catalog;
    found_.catalog = hit->catalog;
    found_.entry = std::string(catalog_entry_kind_name(hit->kind));
    return std::optional<Resolution>{std::move(*doc)};
  }

  void enqueue(const OntologyHeader& header, std::string_view path, bool listed = true) {
    const std::string dir = directory_of(path);
    for (const std::string& iri : header.imports) queue_.push_back({iri, dir, listed});
  }

  // The import being resolved goes into the metadata, unless it is one of
  // the caller's files.
  void record() {
    if (listed_) meta().record_import(std::move(found_));
  }

  // The normalised candidate when it passes the path checks and is a
  // regular file; none otherwise.
  std::optional<std::string> checked_candidate(const std::string& candidate) {
    auto normalized = validate_load_path(candidate, base_);
    if (!normalized) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*normalized, ec)) return std::nullopt;
    return std::move(*normalized);
  }

  Result<Resolution> resolve(const PendingImport& item) {
    // A document already loaded under this ontology or version IRI (the
    // loaded file itself included) is not loaded again.
    if (loaded_iris_.contains(item.iri)) return AlreadyLoaded{};
    auto by_catalog = resolve_by_catalog(item);
    if (!by_catalog) return std::unexpected(std::move(by_catalog).error());
    if (*by_catalog) return std::move(**by_catalog);
    if (options_.catalog_only) return Unresolved{};
    found_.source = ImportSource::Reference;
    if (auto direct = direct_candidate(item.iri, item.dir)) {
      auto path = checked_candidate(*direct);
      if (!path) return Unresolved{};
      if (visited_.contains(*path)) return AlreadyLoaded{};
      auto doc = load_document(*direct, limits_, base_, next_document_++);
      if (!doc) return std::unexpected(std::move(doc).error());
      remember(*path, doc->header);
      return std::move(*doc);
    }
    if (trelvanic_owl::has_iri_scheme(item.iri) && item.iri.starts_with("file:")) return Unresolved{};
    auto seg = last_segment(item.iri);
    if (!seg) return Unresolved{};
    found_.source = ImportSource::Beside;
    for (std::string_view ext : kOntologyExtensions) {
      const std::string candidate = (std::filesystem::path(item.dir) / (*seg + std::string(ext))).string();
      auto path = checked_candidate(candidate);
      if (!path) continue;
      if (auto seen = visited_.find(*path); seen != visited_.end()) {
        if (names(seen->second, item.iri)) return AlreadyLoaded{};
        continue;
      }
      auto doc = load_document(candidate, limits_, base_, next_document_++);
      // A file beside that holds no ontology syntax is not the one sought.
      if (!doc && doc.error().kind() == ErrorKind::UnsupportedFormat) continue;
      if (!doc) return std::unexpected(std::move(doc).error());
      if (!names(Visited{doc->header.ontology_iri, doc->header.version_iri}, item.iri)) continue;
      remember(*path, doc->header);
      return std::move(*doc);
    }
    return Unresolved{};
  }

  static bool names(const Visited& v, std::string_view iri) {
    return (!v.ontology_iri.empty() && v.ontology_iri == iri) || (!v.version_iri.empty() && v.version_iri == iri);
  }

  void remember(const std::string& path, const OntologyHeader& header) {
    visited_.emplace(path, Visited{header.ontology_iri, header.version_iri});
    for (const std::string* iri : {&header.ontology_iri, &header.version_iri}) {
      if (!iri->empty()) loaded_iris_.insert(*iri);
    }
  }

  Result<void> merge(const std::string& iri, LoadedDocument doc) {
    OntologyHeader header = std::move(doc.header);
    const std::string path = std::move(doc.path);
    found_.path = utf8_excerpt(path);
    // What the imported document's own mapping skipped or warned about
    // stays visible in the loaded ontology's metadata (a strict load has
    // already failed on a skip in finalizing the import).
    const uint64_t skipped = doc.mapped.meta.skipped_axiom_count;
    std::vector<std::string> warnings = doc.mapped.meta.warnings;
    auto imported = finalize_parsed_ontology(std::move(doc.mapped.ontology), std::move(doc.mapped.meta), limits_);
    if (!imported) return std::unexpected(std::move(imported).error());
    Ontology& target = root_.mapped.ontology;

    const uint64_t current = axiom_total(target);
    const uint64_t incoming = axiom_total(*imported);
    if (current + incoming > limits_.max_axioms) {
      if (!limits_.lenient) {
        return std::unexpected(Error::parse(fmt::format("import merge would exceed axiom limit {} (current {} + import {})",
                                                        limits_.max_axioms, current, incoming)));
      }
      meta().warn(fmt::format("skipping import {}: would exceed axiom limit {}", utf8_excerpt(iri), limits_.max_axioms));
      meta().leave_out_import(utf8_excerpt(iri));
      found_.source = ImportSource::OverLimit;
      record();
      return {};
    }
    const uint64_t entities = target.entity_count();
    const uint64_t incoming_entities = imported->entity_count();
    if (entities + incoming_entities > limits_.max_entities) {
      if (!limits_.lenient) {
        return std::unexpected(Error::parse(fmt::format(
            "import merge would exceed entity limit {} (current {} + import {})", limits_.max_entities, entities,
            incoming_entities)));
      }
      meta().warn(fmt::format("skipping import {}: would exceed entity limit {}", utf8_excerpt(iri), limits_.max_entities));
      meta().leave_out_import(utf8_excerpt(iri));
      found_.source = ImportSource::OverLimit;
      record();
      return {};
    }

    for (std::string& w : warnings) meta().warn(std::move(w));
    meta().skipped_axiom_count += skipped;
    const uint64_t live_before = target.axiom_count();
    if (auto r = merge_supplement_ontology(target, *imported, meta(), limits_.lenient); !r) return r;
    const uint64_t live_after = target.axiom_count();
    if (live_after > live_before) meta().mapped_axiom_count += live_after - live_before;
    record();
    enqueue(header, path);
    return {};
  }

  LoadedDocument& root_;
  const LoadLimits& limits_;
  std::optional<std::string_view> base_;
  const ImportOptions& options_;
  std::optional<Catalog> catalog_;
  // What the import being resolved was found by.
  ImportRecord found_;
  bool listed_ = true;
  std::deque<PendingImport> queue_;
  absl::flat_hash_map<std::string, Visited> visited_;
  absl::flat_hash_set<std::string> loaded_iris_;
  uint32_t next_document_ = 1;
};

}  // namespace

Result<void> follow_owl_imports(LoadedDocument& root, const LoadLimits& limits, std::optional<std::string_view> base,
                               const ImportOptions& options) {
  return ImportFollower(root, limits, base, options).run();
}

Result<void> leave_imports_out(LoadedDocument& doc, const ImportOptions& options) {
  for (const std::string& iri : doc.header.imports) {
    if (options.require) {
      return std::unexpected(Error::parse(
          fmt::format("owl:imports IRI {} not followed (every import is required)", utf8_excerpt(iri))));
    }
    doc.mapped.meta.warn(fmt::format("owl:imports IRI {} not followed; import skipped", iri));
    doc.mapped.meta.leave_out_import(iri);
    doc.mapped.meta.record_import({.iri = utf8_excerpt(iri), .source = ImportSource::NotFollowed});
  }
  return {};
}

}  // namespace trelvanic_parser
