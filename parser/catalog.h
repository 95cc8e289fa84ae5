// Parser: XML catalogs (OASIS XML Catalogs 1.1, the subset ontology editors
// write): where the loader finds the document an owl:imports IRI names.
//
//   auto catalog = Catalog::read("/data/catalog-v001.xml", limits, base);
//   if (auto hit = catalog->resolve("http://example.org/a.owl")) load(hit->target);
//
// Entries read, in the catalog namespace or in none:
//   <uri name="IRI" uri="REF"/>                         the IRI itself;
//   <rewriteURI uriStartString="P" rewritePrefix="REF"/> an IRI starting with
//       P, the rest appended to REF (the longest P of a catalog wins);
//   <group>                                             entries within it;
//   <nextCatalog catalog="REF"/>                        read after this one.
// Every REF is taken relative to the base in effect: the catalog file's
// folder, or the `xml:base` of the element or of an enclosing one. A `uri`
// entry of a catalog comes before its `rewriteURI` entries, and a catalog's
// entries before those of its next catalogs. Any other element is skipped.
// Each catalog file passes the loader's path checks (under the base when
// there is one) and size limit; one that does not, or that is not a catalog,
// fails the load with a message naming it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "parser/error.h"
#include "parser/limits.h"

namespace trelvanic_parser {

// The file name ontology editors give the catalog beside an ontology.
inline constexpr std::string_view kDefaultCatalogName = "catalog-v001.xml";

enum class CatalogEntryKind : uint8_t { Uri, RewriteUri };

[[nodiscard]] std::string_view catalog_entry_kind_name(CatalogEntryKind kind);

// What a catalog maps an IRI to: the target IRI (a `file:` IRI for a local
// file), the kind of entry that matched, and the catalog file that holds it.
struct CatalogMatch {
  std::string target;
  CatalogEntryKind kind = CatalogEntryKind::Uri;
  std::string catalog;
};

class Catalog {
 public:
  // The catalog at `path` and the next catalogs it names (each file read
  // once), under `limits.max_file_bytes` each.
  [[nodiscard]] static Result<Catalog> read(std::string_view path, const LoadLimits& limits,
                                            std::optional<std::string_view> base);

  [[nodiscard]] std::optional<CatalogMatch> resolve(std::string_view iri) const;

  // The catalog file first read (normalised).
  [[nodiscard]] const std::string& path() const { return files_.front().path; }

 private:
  struct Rewrite {
    std::string prefix;
    std::string target;
  };
  struct File {
    std::string path;
    absl::flat_hash_map<std::string, std::string> uris;  // name -> target, the first entry kept
    std::vector<Rewrite> rewrites;  // longest prefix first
  };
  std::vector<File> files_;
};

// The catalog named `kDefaultCatalogName` in the folder of `document`, when
// there is a regular file of that name.
[[nodiscard]] std::optional<std::string> catalog_beside(std::string_view document);

// The path of a reference: query and fragment dropped, %XX decoded. None
// for an empty path or one that decodes to a NUL byte.
[[nodiscard]] std::optional<std::string> reference_path(std::string_view ref);

// The local file a `file:` IRI names (no authority, an empty one or
// "localhost"); none for any other IRI.
[[nodiscard]] std::optional<std::string> file_iri_path(std::string_view iri);

}  // namespace trelvanic_parser
