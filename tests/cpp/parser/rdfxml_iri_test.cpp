// Document base and reference resolution in RDF/XML text.
#include <gtest/gtest.h>

#include <string>

#include "parser/rdfxml_passes/iri.h"

namespace trelvanic_parser::rdfxml {
namespace {

// parse_xml_base reads xml:base from the rdf:RDF root and drops a trailing "#", "/" or "/#". A ">"
// inside another attribute's quotes does not end the tag, and a root inside a comment is skipped.
// With no root it gives "urn:trelvanic:anon:".
TEST(RdfXmlIri, DocumentBase) {
  struct Case {
    std::string_view text, base;
  };
  const Case cases[] = {
      {R"(<rdf:RDF a="x>y" xml:base="http://e.org/o#">)", "http://e.org/o"},
      {R"(<rdf:RDF xml:base="http://e.org/o/#">)", "http://e.org/o"},
      {R"(<rdf:RDF xml:base='http://e.org/o/'>)", "http://e.org/o"},
      {R"(<!-- <rdf:RDF xml:base="http://wrong"> --><rdf:RDF>)", "urn:trelvanic:anon:"},
      {"no root", "urn:trelvanic:anon:"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_xml_base(c.text), c.base) << c.text;
}

TEST(RdfXmlIri, ResolveAttributeValues) {
  struct Case {
    std::string_view value, base, iri;
  };
  const Case cases[] = {
      {"#A", "urn:trelvanic:anon:", "urn:trelvanic:anon:#A"},
      {"A", "urn:trelvanic:anon:", "urn:trelvanic:anon:/A"},
      {"p#A", "urn:trelvanic:anon:", "urn:trelvanic:anon:/p#A"},
      {"http://x.org/a#b", "http://e.org/o", "http://x.org/a#b"},
      {"file:/tmp/a", "http://e.org/o", "file:/tmp/a"},
      {"urn:isbn:1", "http://e.org/o", "urn:isbn:1"},
      {"#A", "http://e.org/o", "http://e.org/o#A"},
      {"A", "http://e.org/o/", "http://e.org/o/A"},
      {"other#A", "http://e.org/dir/o", "http://e.org/dir/other#A"},
      {"/root", "http://e.org/dir/o", "http://e.org/root"},
      {"../up", "http://e.org/a/b/o", "http://e.org/a/up"},
      {"./same", "http://e.org/a/o", "http://e.org/a/same"},
      {"?q", "http://e.org/a/o", "http://e.org/a/o?q"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_relative_iri(c.value, c.base), c.iri) << c.value << " " << c.base;
  // The base, "#_" and the node id, joined.
  EXPECT_EQ(blank_node_iri("http://e.org/o", "n1"), "http://e.org/o#_n1");
}

}  // namespace
}  // namespace trelvanic_parser::rdfxml
