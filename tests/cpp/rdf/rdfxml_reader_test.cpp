// The RDF/XML reader against raptor2 (the reader it replaced): the same
// triples, blank nodes matched by their place in the graph, on documents
// that exercise each production of the RDF/XML grammar and on every RDF/XML
// file the project and the benchmark data hold.
#include "rdf/rdfxml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "raptor_reference.h"
#include "rdf/reader.h"

namespace trelvanic_rdf {
// Checks the RDF/XML reader by turning graphs into comparable text. Each test builds document
// text, and `expect_same_as_raptor` reads it with both readers. `canonical_lines` turns each graph
// into sorted strings whose blank node labels come from colour refinement, not from the labels
// either reader chose, and `diff` reports the lines found on one side only. Grammar cases are
// wrapped between `kHead` and `kTail`, and the data-file test walks directories on disk. Two tests
// compare against fixed lines or against a rewritten document instead of raptor2.
inline namespace TRELVANIC_TEST_LOCAL {

// The triples with every blank node named by a hash of its surroundings,
// refined until the partition of blank nodes stops growing: two graphs
// that differ only in blank node labels give the same sorted lines.
std::vector<std::string> canonical_lines(Graph& g) {
  // Every blank node seen as a subject or object starts with colour 0, so at first all blank nodes
  // look alike.
  const TermTable& t = g.terms();
  std::map<std::uint32_t, std::size_t> color;
  for (const TripleIds& tr : g.triples()) {
    for (const TermId id : {tr.subject, tr.object}) {
      if (t.is_blank(id)) color[id.value] = 0;
    }
  }
  // A blank node prints as "_:c" plus its current colour, so its label changes from round to
  // round. Any other term prints through `display`. `color[...]` inserts colour 0 for an id not
  // yet seen.
  auto label = [&](TermId id) {
    return t.is_blank(id) ? "_:c" + std::to_string(color[id.value]) : t.display(id);
  };
  // Starts at 1 because all blank nodes begin with the single colour 0. The loop is capped at 32
  // rounds even if the partition keeps growing.
  std::size_t distinct = 1;
  for (int round = 0; round < 32; ++round) {
    // Each blank node's signature has one entry per triple it occurs in. The entry is marked "s"
    // or "o" and holds the other two terms as labelled by the previous round's colours.
    std::map<std::uint32_t, std::vector<std::string>> around;
    for (const TripleIds& tr : g.triples()) {
      if (t.is_blank(tr.subject)) around[tr.subject.value].push_back("s " + label(tr.predicate) + " " + label(tr.object));
      if (t.is_blank(tr.object)) around[tr.object.value].push_back("o " + label(tr.subject) + " " + label(tr.predicate));
    }
    std::map<std::uint32_t, std::size_t> next;
    for (auto& [id, sig] : around) {
      // Sorting makes the signature independent of the order in which the graph yields its
      // triples.
      std::sort(sig.begin(), sig.end());
      // Prefixing the node's old colour means nodes with different colours keep different hashes
      // (barring collisions). For example, two nodes both in `_ <p> "x"` share a colour, and a
      // third that is also an object gets its own.
      std::string joined = std::to_string(color[id]);
      for (const std::string& s : sig) joined += "|" + s;
      next[id] = std::hash<std::string>{}(joined);
    }
    // `next` holds exactly the blank nodes seen in a subject or object position, which are the
    // ones coloured at the start.
    color = std::move(next);
    std::vector<std::size_t> values;
    for (const auto& [id, c] : color) values.push_back(c);
    std::sort(values.begin(), values.end());
    // Counts distinct colours by sorting and then taking the length of the `std::unique` prefix.
    const auto now = static_cast<std::size_t>(std::unique(values.begin(), values.end()) - values.begin());
    // Stops once a round yields no more colours than the one before, but only from the second
    // round on. Every blank node therefore ends with a hashed colour, never the initial 0.
    if (now == distinct && round > 0) break;
    distinct = now;
  }
  // Labels use the final colours, so two graphs that differ only in blank node ids give identical
  // lines. Duplicate lines are kept, not merged.
  std::vector<std::string> out;
  for (const TripleIds& tr : g.triples()) {
    out.push_back(label(tr.subject) + " " + label(tr.predicate) + " " + label(tr.object));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Lines of `a` absent from `b`, treated as multisets, so both inputs must be sorted. If `a` holds
// a line twice and `b` once, one copy is reported.
std::vector<std::string> diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Reads `text` with both readers and expects the same triples (or both to
// fail).
void expect_same_as_raptor(const std::string& text, const ReadOptions& options = {}) {
  Graph mine;
  Graph reference;
  // Both readers get the same text and options, each into its own fresh graph.
  auto r = read_rdf(text, RdfSyntax::RdfXml, mine, options);
  auto ref = testing::read_rdfxml_raptor(text, reference, options);
  // The streamed message is built only when the assertion fails, that is, when exactly one side
  // failed. It shows the error of whichever side failed. `ASSERT` here returns from this helper
  // only, so a calling loop goes on to its next case.
  ASSERT_EQ(r.has_value(), ref.has_value()) << (r ? "raptor: " + ref.error().message : "ours: " + r.error().message);
  // Both readers rejected the text; that counts as agreement and nothing is left to compare.
  if (!r) return;
  reference.build_indexes();
  const std::vector<std::string> a = canonical_lines(mine);
  const std::vector<std::string> b = canonical_lines(reference);
  // Each line found on one side only becomes its own non-fatal failure, so all differences are
  // listed at once.
  for (const std::string& line : diff(a, b)) ADD_FAILURE() << "extra:   " << line;
  for (const std::string& line : diff(b, a)) ADD_FAILURE() << "missing: " << line;
  // Besides the lines, the `triples` fields of the two results must be equal.
  EXPECT_EQ(r->triples, ref->triples);
}

constexpr const char* kHead =
    "<?xml version=\"1.0\"?>\n"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:e=\"http://e.org/ns#\"\n"
    "         xmlns:f=\"http://f.org/\" xml:base=\"http://e.org/dir/doc\">\n";
constexpr const char* kTail = "</rdf:RDF>\n";

// One grammar test input, made of a trace name and a body.
struct GrammarCase {
  const char* name;
  const char* body;  // between kHead and kTail
};

// Each case groups several productions in one body, and its name appears in the trace of any
// failure.
const GrammarCase kGrammarCases[] = {
    {"node elements: typed, about, ID, nodeID, anonymous",
     R"(<e:C rdf:about="http://e.org/a"/>
        <rdf:Description rdf:about="rel"><rdf:type rdf:resource="#T"/></rdf:Description>
        <e:C rdf:ID="named"/>
        <rdf:Description rdf:nodeID="n1"><e:p rdf:nodeID="n1"/></rdf:Description>
        <e:D><e:p>anonymous</e:p></e:D>
        <rdf:Description rdf:about=""><e:p rdf:resource=""/></rdf:Description>)"},
    {"property attributes, rdf:type attribute, languages",
     R"(<rdf:Description rdf:about="#a" e:p="one" rdf:type="#T" f:q="two">
          <e:r xml:lang="EN-gb">tagged<e:x/></e:r><e:s xml:lang="de">tagged</e:s>
          <e:t xml:lang="de"><e:U><e:w>inherited</e:w><e:w xml:lang="">reset</e:w></e:U></e:t>
        </rdf:Description>)"},
    {"property elements: literal, typed, empty, resource, nodeID, attributes",
     R"(<rdf:Description rdf:about="#a">
          <e:p>text &amp; more</e:p>
          <e:p rdf:datatype="http://www.w3.org/2001/XMLSchema#integer" xml:lang="en">7</e:p>
          <e:q/><e:q></e:q><e:q rdf:datatype="http://www.w3.org/2001/XMLSchema#string"/>
          <e:r rdf:resource="../other#x"/><e:r rdf:nodeID="b"/>
          <e:s e:name="x" rdf:type="http://e.org/ns#T"/>
          <e:s rdf:resource="#z" e:name="y"/>
          <e:t>  spaced  <!-- a comment -->text  </e:t>
          <e:u><![CDATA[<not markup>]]></e:u>
        </rdf:Description>)"},
    {"striping: node elements inside property elements",
     R"(<e:A rdf:about="#a"><e:p><e:B><e:q><rdf:Description rdf:about="#c"><e:r>deep</e:r>
        </rdf:Description></e:q></e:B></e:p></e:A>)"},
    {"parseType Resource, nested and reified",
     R"(<rdf:Description rdf:about="#a">
          <e:p rdf:parseType="Resource"><e:q>x</e:q>
            <e:r rdf:parseType="Resource" rdf:ID="st"><e:s rdf:resource="#b"/></e:r></e:p>
          <e:p rdf:parseType="Resource"/>
        </rdf:Description>)"},
    {"parseType Collection: empty, one, several, nested",
     R"(<rdf:Description rdf:about="#a">
          <e:p rdf:parseType="Collection"/>
          <e:p rdf:parseType="Collection"><rdf:Description rdf:about="#one"/></e:p>
          <e:q rdf:parseType="Collection"><e:C rdf:about="#x"/><rdf:Description><e:r
            rdf:parseType="Collection"><rdf:Description rdf:nodeID="k"/></e:r></rdf:Description>
            <e:D e:v="w"/></e:q>
          <e:s rdf:ID="listed" rdf:parseType="Collection"><rdf:Description rdf:about="#y"/></e:s>
        </rdf:Description>)"},
    {"parseType Literal",
     R"(<rdf:Description rdf:about="#a">
          <e:p rdf:parseType="Literal">plain text, no markup</e:p>
          <e:p rdf:parseType="Literal"><f:b f:at="1 &lt; 2">bold</f:b> &amp; <e:i>it</e:i></e:p>
          <e:q rdf:parseType="Literal" rdf:ID="lit"><g:x xmlns:g="http://g.org/"><g:y/></g:x></e:q>
          <e:r rdf:parseType="Literal"/>
        </rdf:Description>)"},
    {"rdf:li in containers and on descriptions",
     R"(<rdf:Seq rdf:about="#s"><rdf:li>one</rdf:li><rdf:li rdf:resource="#two"/>
          <rdf:li><rdf:Bag><rdf:li>inner</rdf:li></rdf:Bag></rdf:li><rdf:_7>seven</rdf:_7><rdf:li>four</rdf:li></rdf:Seq>
        <rdf:Description rdf:about="#d"><rdf:li>a</rdf:li></rdf:Description>)"},
    {"reification by rdf:ID on property elements",
     R"(<rdf:Description rdf:about="#a">
          <e:p rdf:ID="r1">lit</e:p><e:p rdf:ID="r2" rdf:resource="#b"/>
          <e:p rdf:ID="r3"><e:C rdf:about="#c"/></e:p>
          <e:p rdf:ID="r4" xml:lang="fr">texte</e:p>
          <e:p rdf:ID="r5" e:attr="v"/>
        </rdf:Description>)"},
    {"xml:base, nested and relative",
     R"(<rdf:Description rdf:about="a">
          <e:p xml:base="sub/" rdf:resource="b"/>
          <e:p rdf:resource="./c/../d"/>
          <e:q><rdf:Description xml:base="http://other.org/x/y#frag" rdf:about="z">
            <e:r rdf:resource=""/><e:r rdf:resource="#f"/><e:r rdf:resource="?k"/>
            <e:s rdf:ID="id1"/><e:t rdf:resource="//host/p"/><e:t rdf:resource="/abs"/>
            <e:u xml:base="../up/" rdf:resource="w"/>
          </rdf:Description></e:q>
        </rdf:Description>)"},
    {"default namespace and entity-like text",
     R"(<C xmlns="http://default.org/ns#" rdf:about="#dflt"><p>&lt;tag&gt; &#233;t&#xE9;</p></C>)"},
};

// Each body is wrapped into a full document and compared with raptor2. A failing case does not
// stop the later ones.
TEST(RdfXmlReaderTest, GrammarCasesGiveTheTriplesRaptorGives) {
  for (const GrammarCase& c : kGrammarCases) {
    SCOPED_TRACE(c.name);
    expect_same_as_raptor(std::string(kHead) + c.body + kTail);
  }
}

// Documents that `kHead` and `kTail` cannot produce: no `rdf:RDF` wrapper, a DOCTYPE, no
// `xml:base`, and no content at all.
TEST(RdfXmlReaderTest, DocumentShapesGiveTheTriplesRaptorGives) {
  const std::string rdf_ns = "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";
  const std::string docs[] = {
      // a node element as the document element
      "<e:C xmlns:e=\"http://e.org/\" " + rdf_ns + " rdf:about=\"http://e.org/a\"><e:p>v</e:p></e:C>",
      // entities declared in the DOCTYPE, in attribute values and in text
      "<!DOCTYPE rdf:RDF [<!ENTITY e \"http://e.org/\"><!ENTITY t \"text &amp; more\">]>\n"
      "<rdf:RDF " + rdf_ns + " xmlns:e=\"&e;\"><rdf:Description rdf:about=\"&e;a\"><e:p>&t;</e:p>"
      "</rdf:Description></rdf:RDF>",
      // no xml:base: relative references resolve against the default base
      "<rdf:RDF " + rdf_ns + " xmlns:e=\"http://e.org/\"><e:C rdf:about=\"#x\"/><e:C rdf:ID=\"y\"/>"
      "<e:C rdf:about=\"z\"/></rdf:RDF>",
      // an empty document element
      "<rdf:RDF " + rdf_ns + "/>",
  };
  // Each document is read with default options; its full text is the trace.
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    expect_same_as_raptor(doc);
  }
  ReadOptions based;
  based.base_iri = "http://base.org/dir/file.owl";
  expect_same_as_raptor(docs[2], based);
}

// Where raptor2 strays from the RDF/XML grammar the reader follows the
// grammar: property attributes take the xml:lang in scope, and a base with
// a query keeps it for same-document references (RFC 3986).
TEST(RdfXmlReaderTest, LanguageOfPropertyAttributesAndQueriesOfBasesAreKept) {
  // Raptor2 is not used here; the reader's own result is checked against fixed lines.
  const std::string doc = std::string(kHead) +
                          R"(<rdf:Description rdf:about="#a" e:p="one" xml:lang="EN-gb">
          <e:t xml:lang="de"><rdf:Description rdf:about="#b" e:v="inner"/></e:t>
          <e:u><rdf:Description rdf:about="#c" e:v="none"/></e:u>
        </rdf:Description>
        <rdf:Description xml:base="http://o.org/x/y?q#frag" rdf:about=""><e:r rdf:resource="#f"/>
          <e:s rdf:ID="id"/></rdf:Description>)" + kTail;
  Graph g;
  // Read with default options.
  auto r = read_rdf(doc, RdfSyntax::RdfXml, g);
  ASSERT_TRUE(r) << r.error().message;
  const std::vector<std::string> expected = {
      R"(<http://e.org/dir/doc#a> <http://e.org/ns#p> "one"@en-gb)",
      R"(<http://e.org/dir/doc#a> <http://e.org/ns#t> <http://e.org/dir/doc#b>)",
      R"(<http://e.org/dir/doc#a> <http://e.org/ns#u> <http://e.org/dir/doc#c>)",
      R"(<http://e.org/dir/doc#b> <http://e.org/ns#v> "inner"@de)",
      R"(<http://e.org/dir/doc#c> <http://e.org/ns#v> "none"@en-gb)",
      R"(<http://o.org/x/y?q#id> <http://www.w3.org/1999/02/22-rdf-syntax-ns#object> "")",
      R"(<http://o.org/x/y?q#id> <http://www.w3.org/1999/02/22-rdf-syntax-ns#predicate> <http://e.org/ns#s>)",
      R"(<http://o.org/x/y?q#id> <http://www.w3.org/1999/02/22-rdf-syntax-ns#subject> <http://o.org/x/y?q>)",
      R"(<http://o.org/x/y?q#id> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://www.w3.org/1999/02/22-rdf-syntax-ns#Statement>)",
      R"(<http://o.org/x/y?q> <http://e.org/ns#r> <http://o.org/x/y?q#f>)",
      R"(<http://o.org/x/y?q> <http://e.org/ns#s> "")",
  };
  // A whole-vector comparison, so both missing and extra triples fail.
  EXPECT_EQ(canonical_lines(g), expected);
}

// Every RDF/XML file among the test data and the shared benchmark data
// (when it is there).
TEST(RdfXmlReaderTest, DataFilesGiveTheTriplesRaptorGives) {
  // Files are collected from the test data directory and the shared data directory; either
  // directory may be absent and is then skipped.
  std::vector<std::filesystem::path> files;
  for (const std::string& dir : {std::string(TRELVANIC_TEST_DATA), std::string(TRELVANIC_SOURCE_DIR) + "/../shared/data"}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      // Only regular files ending in `.rdf` or `.owl` are taken.
      if (entry.is_regular_file() && (ext == ".rdf" || ext == ".owl")) files.push_back(entry.path());
    }
  }
  // At least one file must be found, so a wrong data path fails rather than passing with nothing
  // tested.
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    // Read in binary mode so the bytes reach both readers unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    // A file whose text never contains "rdf:RDF" is skipped and not compared.
    if (text.find("rdf:RDF") == std::string::npos) continue;
    ReadOptions options;
    options.base_iri = "file://" + std::filesystem::absolute(path).string();
    expect_same_as_raptor(text, options);
  }
}

// With `rdfs_class_as_owl_class`, rdfs:Class, matched by its full IRI, types
// a node as owl:Class: each document reads to the triples of the same
// document written with owl:Class (read without the option).
TEST(RdfXmlReaderTest, RdfsClassesTypeTheirNodesAsOwlClasses) {
  // The root used by most cases, without an `owl` binding. A case that needs `owl:Class` in its
  // expected document either binds the prefix itself or uses `kRootWithOwl`.
  constexpr std::string_view kRoot =
      R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:rdfs="http://www.w3.org/2000/01/rdf-schema#">)";
  constexpr std::string_view kRootWithOwl =
      R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:rdfs="http://www.w3.org/2000/01/rdf-schema#" xmlns:owl="http://www.w3.org/2002/07/owl#">)";
  // `body` is read with the option on and `as_owl` without it, both under the same `root`.
  struct Case {
    const char* name;
    std::string_view root, body, as_owl;
  };
  const Case cases[] = {
      {"RdfsClassWithoutOwlPrefix", kRoot, R"(<rdfs:Class rdf:about="#A"/>)",
       R"(<owl:Class xmlns:owl="http://www.w3.org/2002/07/owl#" rdf:about="#A"/>)"},
      {"RdfsClassWithContent", kRootWithOwl,
       R"(<rdfs:Class rdf:about="#B"><rdfs:subClassOf><rdfs:Class rdf:about="#A"/></rdfs:subClassOf></rdfs:Class>)",
       R"(<owl:Class rdf:about="#B"><rdfs:subClassOf><owl:Class rdf:about="#A"/></rdfs:subClassOf></owl:Class>)"},
      // Any prefix of the RDFS namespace; "rdfs" bound elsewhere is not it.
      {"OtherPrefixes", kRootWithOwl,
       R"(<s:Class xmlns:s="http://www.w3.org/2000/01/rdf-schema#" rdf:about="#A"/><rdfs:Class xmlns:rdfs="http://ex.org/v#" rdf:about="#B"/>)",
       R"(<owl:Class rdf:about="#A"/><rdfs:Class xmlns:rdfs="http://ex.org/v#" rdf:about="#B"/>)"},
      {"DefaultNamespace", kRootWithOwl, R"(<Class xmlns="http://www.w3.org/2000/01/rdf-schema#" rdf:about="#A"/>)",
       R"(<owl:Class rdf:about="#A"/>)"},
      // Among many OWL classes, start and end tags, with a prefix bound to
      // RDFS only after them.
      {"AmongOwlClasses", kRootWithOwl,
       R"(<owl:Class rdf:about="#X"></owl:Class><owl:Class/><owl:Class></owl:Class><r:Class xmlns:r="http://www.w3.org/2000/01/rdf-schema#"/>)",
       R"(<owl:Class rdf:about="#X"></owl:Class><owl:Class/><owl:Class></owl:Class><owl:Class/>)"},
      // A binding ends with its element; the outer one is in scope again.
      {"ScopeEndsWithTheElement", kRootWithOwl,
       R"(<rdf:Description xmlns:rdfs="http://ex.org/v#"><rdfs:Class/></rdf:Description><rdfs:Class rdf:about="#C"/>)",
       R"(<rdf:Description xmlns:rdfs="http://ex.org/v#"><rdfs:Class/></rdf:Description><owl:Class rdf:about="#C"/>)"},
      // "owl" names another namespace here.
      {"OwlPrefixTaken", kRoot, R"(<rdfs:Class xmlns:owl="http://ex.org/v#" rdf:about="#A"></rdfs:Class>)",
       R"(<owl1:Class xmlns:owl1="http://www.w3.org/2002/07/owl#" xmlns:owl="http://ex.org/v#" rdf:about="#A"></owl1:Class>)"},
      {"TypeByIri", kRoot,
       R"(<rdf:Description rdf:about="#A"><rdf:type rdf:ID="s" rdf:resource="http://www.w3.org/2000/01/rdf-schema#Class"/></rdf:Description>)",
       R"(<rdf:Description rdf:about="#A"><rdf:type rdf:ID="s" rdf:resource="http://www.w3.org/2002/07/owl#Class"/></rdf:Description>)"},
      // Text, comments, literal XML, attributes and other properties are
      // not vocabulary.
      {"NotVocabulary", kRoot,
       R"(<!-- <rdfs:Class/> --><rdf:Description rdf:about="#A" rdf:type="http://www.w3.org/2000/01/rdf-schema#Class"><rdfs:label>rdfs:Class</rdfs:label><rdfs:seeAlso rdf:resource="http://www.w3.org/2000/01/rdf-schema#Class"/><rdfs:comment rdf:parseType="Literal"><rdfs:Class/></rdfs:comment></rdf:Description>)",
       R"(<!-- <rdfs:Class/> --><rdf:Description rdf:about="#A" rdf:type="http://www.w3.org/2000/01/rdf-schema#Class"><rdfs:label>rdfs:Class</rdfs:label><rdfs:seeAlso rdf:resource="http://www.w3.org/2000/01/rdf-schema#Class"/><rdfs:comment rdf:parseType="Literal"><rdfs:Class/></rdfs:comment></rdf:Description>)"},
      // Only a node element is a class: as a property it is some property.
      {"PropertyElement", kRootWithOwl, R"(<rdf:Description rdf:about="#x"><rdfs:Class rdf:resource="#y"/></rdf:Description>)",
       R"(<rdf:Description rdf:about="#x"><rdfs:Class rdf:resource="#y"/></rdf:Description>)"},
  };
  // Both reads share the base, so `#A` resolves the same way in both. Only `as_owl` sets the
  // option.
  const ReadOptions as_owl{.base_iri = "http://e.org/doc", .rdfs_class_as_owl_class = true};
  const ReadOptions as_written{.base_iri = "http://e.org/doc"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = std::string(c.root) + std::string(c.body) + "</rdf:RDF>";
    // Built from the same root as the input, so the two documents differ only in their bodies.
    const std::string expected = std::string(c.root) + std::string(c.as_owl) + "</rdf:RDF>";
    Graph read;
    Graph written;
    // Both documents must parse, or the case stops before comparing.
    ASSERT_TRUE(read_rdf(input, RdfSyntax::RdfXml, read, as_owl));
    ASSERT_TRUE(read_rdf(expected, RdfSyntax::RdfXml, written, as_written));
    // Raptor2 plays no part here; the two canonical line lists must be equal.
    EXPECT_EQ(canonical_lines(read), canonical_lines(written));
  }
}

}  // namespace
}  // namespace trelvanic_rdf
