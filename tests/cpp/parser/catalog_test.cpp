// XML catalogs: the entries read (uri, rewriteURI, group, nextCatalog,
// xml:base), their order, refused catalogs, and imports resolved through a
// catalog before the other rules, found beside the file or named, with the
// metadata of where each import came from.
#include "parser/catalog.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "parser/load.h"
#include "parser/load_sources.h"
#include "temp_tree.h"

namespace trelvanic_parser {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::TempTree;
using trelvanic_core::ImportSource;

// The head of every catalog these tests write: an XML declaration and a catalog root in the OASIS
// catalog namespace. catalog_text appends the body and the closing tag.
constexpr std::string_view kOpen = R"(<?xml version="1.0"?>
<catalog prefer="public" xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">
)";

std::string catalog_text(std::string_view body) { return std::string(kOpen) + std::string(body) + "</catalog>\n"; }

// Maps a miss to "-", so the case tables can list unmapped IRIs beside mapped ones and compare
// plain strings.
std::string target_of(const Catalog& c, std::string_view iri) {
  auto hit = c.resolve(iri);
  return hit ? hit->target : "-";
}

TEST(Catalog, EntriesResolveAgainstTheirBase) {
  TempTree tree;
  tree.write("c/next.xml", catalog_text(R"(<uri name="http://x.org/late" uri="late.owl"/>
<uri name="http://x.org/a" uri="shadowed.owl"/>
)"));
  const std::string path = tree.write("c/catalog-v001.xml", catalog_text(R"(
<group id="Folder Repository" prefer="public" xml:base="">
  <uri id="entry" name="http://x.org/a" uri="a.owl"/>
</group>
<group xml:base="sub/">
  <uri name="http://x.org/b" uri="b%20c.owl"/>
  <rewriteURI uriStartString="http://x.org/lib/" rewritePrefix="lib/"/>
</group>
<rewriteURI uriStartString="http://x.org/" rewritePrefix="/abs/"/>
<rewriteURI uriStartString="http://x.org/lib/deep/" rewritePrefix="deep/"/>
<uri name="http://x.org/lib/exact" uri="exact.owl"/>
<other name="http://x.org/ignored" uri="ignored.owl"/>
<nextCatalog catalog="next.xml"/>
)"));
  // No base is given, so no directory confines the read.
  auto c = Catalog::read(path, LoadLimits{}, std::nullopt);
  ASSERT_TRUE(c) << c.error().message();
  // Relative entries resolve to file: URIs under the catalog's folder, so each expected target is
  // built from that folder.
  const std::string dir = "file://" + tree.path("c");
  struct Case {
    std::string iri, target;
  };
  const std::vector<Case> cases = {
      {"http://x.org/a", dir + "/a.owl"},
      {"http://x.org/b", dir + "/sub/b%20c.owl"},
      // The longest start string wins; a uri entry before any rewrite.
      {"http://x.org/lib/m/n.owl", dir + "/sub/lib/m/n.owl"},
      {"http://x.org/lib/deep/d.owl", dir + "/deep/d.owl"},
      {"http://x.org/lib/exact", dir + "/exact.owl"},
      {"http://x.org/other", "file:///abs/other"},
      // The next catalog only for what this one does not map.
      {"http://x.org/late", "file:///abs/late"},
      {"http://y.org/late", "-"},
  };
  for (const Case& k : cases) EXPECT_EQ(target_of(*c, k.iri), k.target) << k.iri;
  // No rewrite of this catalog matches http://y.org/, the next is asked.
  tree.write("d/next.xml", catalog_text(R"(<uri name="http://y.org/late" uri="late.owl"/>)"));
  // This catalog lists next.xml and then itself. The read still succeeds, and the lookup reaches
  // next.xml's entry.
  const std::string chained = tree.write("d/catalog.xml", catalog_text(R"(<nextCatalog catalog="next.xml"/>
<nextCatalog catalog="catalog.xml"/>)"));
  auto d = Catalog::read(chained, LoadLimits{}, std::nullopt);
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(target_of(*d, "http://y.org/late"), "file://" + tree.path("d") + "/late.owl");
  // The hit records the catalog file whose entry matched, next.xml, not the catalog that was read.
  EXPECT_EQ(d->resolve("http://y.org/late")->catalog, tree.path("d/next.xml"));
}

// Every refusal is a parse error whose text is "catalog <path>: " followed by the reason, so the
// message names the file.
TEST(Catalog, RefusedCatalogsNameThemselves) {
  TempTree tree;
  // A 64-byte file limit. kOpen alone is longer than that, so the padded catalog below is refused
  // for its size, not its content.
  const LoadLimits small{.max_file_bytes = 64};
  struct Case {
    std::string name, text;
    LoadLimits limits;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"broken.xml", "<catalog><uri", LoadLimits{}, "not well-formed XML"},
      {"other.xml", "<catalogue/>", LoadLimits{}, "not an XML catalog (its root element is not <catalog>)"},
      {"big.xml", catalog_text(std::string(100, ' ')), small, "larger than the file limit of 64 bytes"},
  };
  for (const Case& k : cases) {
    const std::string path = tree.write(k.name, k.text);
    auto c = Catalog::read(path, k.limits, std::nullopt);
    ASSERT_FALSE(c) << k.name;
    EXPECT_EQ(c.error().message(), fmt::format("parse error: catalog {}: {}", path, k.message));
  }
  // A path with no file behind it is refused as "not a file".
  auto missing = Catalog::read(tree.path("none.xml"), LoadLimits{}, std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), fmt::format("parse error: catalog {}: not a file", tree.path("none.xml")));
  // Under a base, a catalog outside it is refused like any file.
  tree.write("in/catalog.xml", catalog_text(""));
  auto outside = Catalog::read(tree.path("catalog.xml"), LoadLimits{}, tree.path("in"));
  EXPECT_FALSE(outside);
}

// Builds a functional-syntax ontology with one Import per entry and a single SubClassOf axiom, so
// each file adds one logical axiom. The root's A-B plus the imports' B-C and C-D give the count of
// 3 checked below.
std::string ofn(std::string_view iri, const std::vector<std::string>& imports, std::string_view sub,
                std::string_view sup) {
  std::string out = fmt::format("Ontology(<{}>\n", iri);
  for (const std::string& i : imports) out += fmt::format("Import(<{}>)\n", i);
  return out + fmt::format("SubClassOf(<http://x.org/{}> <http://x.org/{}>)\n)\n", sub, sup);
}

// A root importing two ontologies whose files only its catalog names: one by
// a uri entry, one by a rewriteURI entry, in folders of other names.
struct CatalogTree {
  TempTree tree;
  std::string root;
  // The imported files are named unlike their IRIs, one with no extension, so without a catalog
  // both imports stay unresolved.
  CatalogTree() {
    tree.write("o/vendor/first-copy.ofn", ofn("http://x.org/first", {}, "B", "C"));
    tree.write("o/mirror/second", ofn("http://x.org/lib/second", {}, "C", "D"));
    root = tree.write("o/root.ofn", ofn("http://x.org/root", {"http://x.org/first", "http://x.org/lib/second"}, "A", "B"));
  }
  void write_catalog(std::string_view name) {
    tree.write(name, catalog_text(R"(<group xml:base="">
  <uri name="http://x.org/first" uri="vendor/first-copy.ofn"/>
</group>
<rewriteURI uriStartString="http://x.org/lib/" rewritePrefix="mirror/"/>
)"));
  }
};

// Pairs each import's source with its entry: the kind of catalog entry that mapped it ("uri" or
// "rewriteURI"), or an empty string when it stayed unresolved.
std::vector<std::pair<ImportSource, std::string>> sources(const trelvanic_core::Ontology& o) {
  std::vector<std::pair<ImportSource, std::string>> out;
  for (const auto& r : o.parse_meta()->imports) out.emplace_back(r.source, r.entry);
  return out;
}

TEST(CatalogImports, ResolvedThroughTheCatalogBesideOrNamed) {
  CatalogTree t;
  // Without a catalog neither import resolves.
  auto none = load_ontology_lenient(t.root);
  ASSERT_TRUE(none) << none.error().message();
  EXPECT_EQ(none->parse_meta()->left_out_imports.size(), 2u);
  EXPECT_EQ(sources(*none), (std::vector<std::pair<ImportSource, std::string>>{{ImportSource::Unresolved, ""},
                                                                             {ImportSource::Unresolved, ""}}));

  const std::vector<std::pair<ImportSource, std::string>> by_catalog = {{ImportSource::Catalog, "uri"},
                                                                         {ImportSource::Catalog, "rewriteURI"}};
  t.write_catalog("o/elsewhere.xml");
  // No catalog lies beside the root yet, so elsewhere.xml is used only because ImportOptions names
  // it.
  const ImportOptions named{.catalog = t.tree.path("o/elsewhere.xml")};
  auto given = load_ontology_with_limits_and_base_inner(t.root, LoadLimits{}, std::nullopt, true, named);
  ASSERT_TRUE(given) << given.error().message();
  EXPECT_EQ(given->parse_meta()->logical_axiom_count, 3u);
  EXPECT_FALSE(given->parse_meta()->unresolved_imports);
  EXPECT_EQ(sources(*given), by_catalog);
  EXPECT_EQ(given->parse_meta()->imports[0].path, t.tree.path("o/vendor/first-copy.ofn"));
  EXPECT_EQ(given->parse_meta()->imports[1].catalog, t.tree.path("o/elsewhere.xml"));

  t.write_catalog("o/catalog-v001.xml");
  auto beside = load_ontology(t.root);
  ASSERT_TRUE(beside) << beside.error().message();
  EXPECT_EQ(sources(*beside), by_catalog);
  // Not looked for when told not to.
  auto unlooked = load_ontology_with_limits_and_base_inner(t.root, LoadLimits{.lenient = true}, std::nullopt, true,
                                                           ImportOptions{.find_catalog = false});
  ASSERT_TRUE(unlooked);
  EXPECT_TRUE(unlooked->parse_meta()->unresolved_imports);
  // A sandboxed load reads it under the base; several files, beside the first.
  auto sandboxed = load_ontology_in(t.tree.path("o"), "root.ofn");
  ASSERT_TRUE(sandboxed) << sandboxed.error().message();
  EXPECT_EQ(sources(*sandboxed), by_catalog);
  const std::vector<std::string> paths = {t.root};
  // A list of files takes the catalog beside its first path, as the axiom count of 3 shows.
  auto files = load_ontology_files(paths, LoadLimits{}, std::nullopt);
  ASSERT_TRUE(files) << files.error().message();
  EXPECT_EQ(files->parse_meta()->logical_axiom_count, 3u);
  // A text follows its imports through a named catalog alone.
  auto text = load_ontology_text(ofn("http://x.org/t", {"http://x.org/first"}, "T", "A"), std::nullopt, LoadLimits{},
                                 ImportOptions{.catalog = t.tree.path("o/catalog-v001.xml")});
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(sources(*text), (std::vector<std::pair<ImportSource, std::string>>{{ImportSource::Catalog, "uri"}}));
}

TEST(CatalogImports, TheCatalogComesBeforeTheFileBeside) {
  CatalogTree t;
  // A file beside, named like the IRI and holding that ontology, loses to
  // the catalog's entry.
  t.tree.write("o/first.ofn", ofn("http://x.org/first", {}, "X", "Y"));
  t.write_catalog("o/catalog-v001.xml");
  auto o = load_ontology(t.root);
  ASSERT_TRUE(o) << o.error().message();
  EXPECT_EQ(o->parse_meta()->imports[0].path, t.tree.path("o/vendor/first-copy.ofn"));
  EXPECT_EQ(o->parse_meta()->logical_axiom_count, 3u);
}

TEST(CatalogImports, RequiredImportsFailTheLoad) {
  CatalogTree t;
  // require makes any unresolved import an error, even under lenient limits. The message names the
  // first import left unresolved.
  const ImportOptions required{.require = true};
  auto o = load_ontology_with_limits_and_base_inner(t.root, LoadLimits{.lenient = true}, std::nullopt, true, required);
  ASSERT_FALSE(o);
  EXPECT_EQ(o.error().message(),
            "parse error: unresolved owl:imports IRI http://x.org/first (every import is required)");
  // Under require the load also fails with false as the fourth argument.
  auto unfollowed = load_ontology_with_limits_and_base_inner(t.root, LoadLimits{}, std::nullopt, false, required);
  ASSERT_FALSE(unfollowed);
  auto text = load_ontology_text(ofn("http://x.org/t", {"http://x.org/first"}, "T", "A"), std::nullopt, LoadLimits{},
                                 required);
  ASSERT_FALSE(text);
  t.write_catalog("o/catalog-v001.xml");
  // Once the catalog beside the root maps both imports, the required load succeeds.
  auto resolved = load_ontology_with_limits_and_base_inner(t.root, LoadLimits{}, std::nullopt, true, required);
  EXPECT_TRUE(resolved) << resolved.error().message();
  // A broken catalog beside the file fails the load and names the catalog.
  t.tree.write("o/catalog-v001.xml", "<catalog");
  auto broken = load_ontology(t.root);
  ASSERT_FALSE(broken);
  // Matched as a substring, since the full message holds more text than the file name and reason.
  EXPECT_NE(broken.error().message().find("catalog-v001.xml: not well-formed XML"), std::string::npos);
}

}  // namespace
}  // namespace trelvanic_parser
