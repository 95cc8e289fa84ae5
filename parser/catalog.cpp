#include "parser/catalog.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>

#include "owl/iri_resolve.h"
#include "parser/read.h"
#include "parser/readers.h"
#include "parser/sandbox.h"
#include "rdf/plain_ntriples.h"
#include "text/utf8.h"
#include "xmllib/libxml.h"

namespace trelvanic_parser {

namespace {

using trelvanic_xmllib::xml;

constexpr std::string_view kCatalogNamespace = "urn:oasis:names:tc:entity:xmlns:xml:catalog";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xml().free_doc(doc); }
};

std::string_view text_of(const xmlChar* s) {
  return s == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(s));
}

// The value of the attribute `name` (in the XML namespace when `xml_ns`,
// else in none), or none.
std::optional<std::string> attribute(const xmlNode* node, std::string_view name, bool xml_ns = false) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (text_of(a->name) != name) continue;
    const bool in_xml = a->ns != nullptr && text_of(a->ns->href) == kXmlNamespace;
    if (in_xml != xml_ns) continue;
    std::string value;
    for (const xmlNode* c = a->children; c != nullptr; c = c->next) value += text_of(c->content);
    return value;
  }
  return std::nullopt;
}

// An element of the catalog vocabulary: in its namespace, or in none.
bool is_catalog_element(const xmlNode* node) {
  return node->type == XML_ELEMENT_NODE && (node->ns == nullptr || text_of(node->ns->href) == kCatalogNamespace);
}

std::string failure(std::string_view path, std::string_view why) {
  return fmt::format("catalog {}: {}", trelvanic_text::utf8_excerpt(path), why);
}

Result<std::string> read_catalog_text(const std::string& path, const LoadLimits& limits,
                                      std::optional<std::string_view> base) {
  auto file = open_for_load(path, base);
  if (!file) return std::unexpected(std::move(file).error());
  FileSource source(*file);
  auto text = read_at_most(source, limits.max_file_bytes, limits.threads);
  if (!text) return std::unexpected(std::move(text).error());
  if (text->size() > limits.max_file_bytes || text->size() > static_cast<size_t>(INT_MAX)) {
    return std::unexpected(Error::parse(failure(path, fmt::format("larger than the file limit of {} bytes",
                                                                  limits.max_file_bytes))));
  }
  return std::move(*text);
}

}  // namespace

std::string_view catalog_entry_kind_name(CatalogEntryKind kind) {
  switch (kind) {
    case CatalogEntryKind::Uri:
      return "uri";
    case CatalogEntryKind::RewriteUri:
      return "rewriteURI";
  }
  return "uri";
}

Result<Catalog> Catalog::read(std::string_view first, const LoadLimits& limits, std::optional<std::string_view> base) {
  if (trelvanic_xmllib::libxml() == nullptr) {
    return std::unexpected(Error::parse(failure(first, "libxml2 cannot be used: " + trelvanic_xmllib::load_error())));
  }
  Catalog out;
  std::deque<std::string> pending{std::string(first)};
  absl::flat_hash_set<std::string> seen;
  while (!pending.empty()) {
    const std::string named = std::move(pending.front());
    pending.pop_front();
    auto path = validate_load_path(named, base);
    if (!path) return std::unexpected(Error::parse(failure(named, path.error().detail())));
    if (!seen.insert(*path).second) continue;
    if (auto r = require_regular_file(*path); !r) return std::unexpected(Error::parse(failure(named, "not a file")));
    auto text = read_catalog_text(*path, limits, base);
    if (!text) return std::unexpected(std::move(text).error());
    std::unique_ptr<xmlDoc, DocDeleter> doc(xml().read_memory(
        text->data(), static_cast<int>(text->size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return std::unexpected(Error::parse(failure(*path, "not well-formed XML")));
    const xmlNode* root = doc->children;
    while (root != nullptr && root->type != XML_ELEMENT_NODE) root = root->next;
    if (root == nullptr || !is_catalog_element(root) || text_of(root->name) != "catalog") {
      return std::unexpected(Error::parse(failure(*path, "not an XML catalog (its root element is not <catalog>)")));
    }

    File file{.path = *path};
    // Elements to visit, each with the base its references are read against.
    std::vector<std::pair<const xmlNode*, std::string>> stack;
    const std::string file_base = file_iri(std::filesystem::path(*path).parent_path().string()) + "/";
    stack.emplace_back(root, file_base);
    // Children are pushed in reverse so that entries are met in document order.
    std::vector<const xmlNode*> children;
    while (!stack.empty()) {
      auto [node, inherited] = std::move(stack.back());
      stack.pop_back();
      std::string here = inherited;
      if (auto b = attribute(node, "base", true)) here = trelvanic_owl::resolve_iri_reference(inherited, *b);
      const std::string_view name = text_of(node->name);
      if (name == "catalog" || name == "group") {
        children.clear();
        for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
          if (is_catalog_element(c)) children.push_back(c);
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, here);
      } else if (name == "uri") {
        auto iri = attribute(node, "name");
        auto ref = attribute(node, "uri");
        if (iri && ref) file.uris.try_emplace(*iri, trelvanic_owl::resolve_iri_reference(here, *ref));
      } else if (name == "rewriteURI") {
        auto prefix = attribute(node, "uriStartString");
        auto ref = attribute(node, "rewritePrefix");
        if (prefix && ref && !prefix->empty()) {
          file.rewrites.push_back({*prefix, trelvanic_owl::resolve_iri_reference(here, *ref)});
        }
      } else if (name == "nextCatalog") {
        if (auto ref = attribute(node, "catalog")) {
          const std::string target = trelvanic_owl::resolve_iri_reference(here, *ref);
          // Only a local next catalog is read.
          if (auto local = file_iri_path(target)) {
            pending.push_back(std::move(*local));
          }
        }
      }
    }
    // The longest start string first; among equal ones, document order.
    std::stable_sort(file.rewrites.begin(), file.rewrites.end(),
                     [](const Rewrite& a, const Rewrite& b) { return a.prefix.size() > b.prefix.size(); });
    out.files_.push_back(std::move(file));
  }
  return out;
}

std::optional<CatalogMatch> Catalog::resolve(std::string_view iri) const {
  for (const File& file : files_) {
    if (auto hit = file.uris.find(std::string(iri)); hit != file.uris.end()) {
      return CatalogMatch{hit->second, CatalogEntryKind::Uri, file.path};
    }
    for (const Rewrite& r : file.rewrites) {
      if (iri.starts_with(r.prefix)) {
        return CatalogMatch{r.target + std::string(iri.substr(r.prefix.size())), CatalogEntryKind::RewriteUri,
                            file.path};
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> reference_path(std::string_view ref) {
  ref = ref.substr(0, ref.find_first_of("?#"));
  std::string out;
  for (size_t i = 0; i < ref.size(); ++i) {
    if (ref[i] == '%' && i + 2 < ref.size()) {
      const int hi = trelvanic_rdf::hex_value(ref[i + 1]);
      const int lo = trelvanic_rdf::hex_value(ref[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += ref[i];
  }
  if (out.empty() || out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

std::optional<std::string> file_iri_path(std::string_view iri) {
  if (!iri.starts_with("file:")) return std::nullopt;
  std::string_view ref = iri.substr(5);
  if (ref.starts_with("//")) {
    ref.remove_prefix(2);
    const size_t slash = ref.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view authority = ref.substr(0, slash);
    if (!authority.empty() && authority != "localhost") return std::nullopt;
    ref.remove_prefix(slash);
  }
  return reference_path(ref);
}

std::optional<std::string> catalog_beside(std::string_view document) {
  const std::filesystem::path candidate =
      std::filesystem::path(std::string(document)).parent_path() / std::string(kDefaultCatalogName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(candidate, ec)) return std::nullopt;
  return candidate.string();
}

}  // namespace trelvanic_parser
