/*
 * Checks how an ontology's syntax is told from its bytes and, for files, from their bytes and
 * name. detect_format_from_bytes skips a UTF-8 byte order mark and judges by the XML root element
 * and the namespace bound to it, by functional-syntax keywords, or by a Turtle directive or triple
 * opening. It gives none for text that is not UTF-8. On an open file, resolve_load_format and
 * detect_format read a first sniff of kSniffBytes, read on through long prologs or comment lines
 * up to kMaxPrologBytes, let the extension decide only where the bytes do not, and leave the file
 * at its start. describe_content words why no format was found.
 */
#include "parser/format.h"

#include <unistd.h>

#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/cpp/parser/temp_tree.h"

namespace trelvanic_parser {
inline namespace TRELVANIC_TEST_LOCAL {

using testing::TempTree;
using F = OntologyFormat;

// The UTF-8 byte order mark. The cases show that detection skips it before each syntax.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
const std::string kRdfXml = "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>";
const std::string kOwlXml = "<?xml version=\"1.0\"?>\n<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\"/>";
const std::string kTurtle = "@prefix : <http://x/> .\n:a :b :c .\n";
const std::string kFunctional = "Ontology(<http://x/o>)\n";

// Names the format, or gives "none" when none was found, so failures print readable text.
std::string show(std::optional<F> format) { return format ? std::string(format_name(*format)) : "none"; }

TEST(DetectFormatFromBytes, ByteRules) {
  const std::string padding(5000, ' ');
  // Some rows traced. "rdf prefix bound elsewhere" gives none, because the rdf prefix counts only
  // when bound to the RDF namespace. "@PREFIX in capitals" gives none while "pReFiX" is Turtle, so
  // the @ directive is matched by case and the SPARQL keyword is not. A prefixed name first gives
  // none, while an IRI, blank node or collection first is Turtle. A byte that is not UTF-8, even
  // after a long run of ASCII, makes the whole buffer none.
  const struct {
    const char* name;
    std::string bytes;
    std::optional<F> expected;
  } cases[] = {
      {"bom, xml declaration, rdf root", std::string(kBom) + kRdfXml, F::RdfXml},
      {"bom, xml declaration, Ontology", std::string(kBom) + kOwlXml, F::OwlXml},
      {"rdf root without declaration", "  <rdf:RDF>", F::RdfXml},
      // A node element as the root: an attribute of the RDF namespace.
      {"owl:Ontology node element", "<owl:Ontology rdf:about=\"x\">", F::RdfXml},
      {"rdf:Description root", "<?xml version=\"1.0\"?><rdf:Description rdf:about=\"x\">", F::RdfXml},
      {"RDF under a default namespace",
       "<?xml version=\"1.0\"?><RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">", F::RdfXml},
      {"owl:Ontology root", "<owl:Ontology>", F::OwlXml},
      {"rdf prefix bound elsewhere", "<?xml version=\"1.0\"?><rdf:RDF xmlns:rdf=\"http://x/\">", std::nullopt},
      {"Ontology of another namespace", "<?xml version=\"1.0\"?><Ontology xmlns=\"http://x/\">", std::nullopt},
      {"namespaces through entities",
       "<?xml version=\"1.0\"?><!DOCTYPE Ontology [<!ENTITY owl \"http://www.w3.org/2002/07/owl#\">]>\n"
       "<Ontology xmlns=\"&owl;\" ontologyIRI=\"http://x/o\">", F::OwlXml},
      {"rdf namespace through an entity",
       "<!DOCTYPE r [<!ENTITY r 'http://www.w3.org/1999/02/22-rdf-syntax-ns#'>]><x:Thing xmlns:x=\"http://x/\" "
       "xmlns:r=\"&r;\" r:about=\"a\">", F::RdfXml},
      // Entities are read as the loader reads them: through one another, and
      // never from a comment of the subset.
      {"rdf namespace through nested entities",
       "<!DOCTYPE r [<!ENTITY w 'http://www.w3.org/'><!ENTITY r '&w;1999/02/22-rdf-syntax-ns#'>]>"
       "<x:Thing xmlns:x=\"http://x/\" xmlns:r=\"&r;\" r:about=\"a\">", F::RdfXml},
      {"rdf namespace declared in a comment only",
       "<!DOCTYPE r [<!-- <!ENTITY r 'http://www.w3.org/1999/02/22-rdf-syntax-ns#'> --><!ENTITY r 'http://y/'>]>"
       "<x:Thing xmlns:x=\"http://x/\" xmlns:r=\"&r;\" r:about=\"a\">", std::nullopt},
      {"prefixed Ontology root", ":Ontology xmlns=\"x\">", F::OwlXml},
      {"declaration and owl:Ontology", "<?xml version=\"1.0\"?><owl:Ontology/>", F::OwlXml},
      // The root element decides, whatever text follows it.
      {"owl:Ontology root and rdf:RDF text after it", "<?xml version=\"1.0\"?><owl:Ontology/><rdf:RDF>",
       F::OwlXml},
      {"rdf:RDF text in a comment before the root", "<?xml version=\"1.0\"?><!-- <rdf:RDF> -->\n"
       "<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\">", F::OwlXml},
      {"declaration without a known root", "<?xml version=\"1.0\"?><html>", std::nullopt},
      // Past a prolog the root element decides, with or without a declaration.
      {"doctype first", "<!DOCTYPE rdf:RDF []>\n<rdf:RDF>", F::RdfXml},
      {"comment first", "<!-- c -->\n<rdf:RDF>", F::RdfXml},
      {"comment and instruction before owl:Ontology", "<!-- a > b --><?pi x?>\n<owl:Ontology/>", F::OwlXml},
      {"entity text naming the other root",
       "<!DOCTYPE Ontology [<!ENTITY r \"<rdf:RDF>\">]>\n<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\">",
       F::OwlXml},
      {"quotes, comments and instructions in the subset",
       "<!DOCTYPE rdf:RDF [<!-- ]> ' --><?pi ]>?><!ENTITY a 'x]>y'><!ENTITY b \"'\">]>\n<rdf:RDF>", F::RdfXml},
      {"doctype before another root", "<!DOCTYPE html><html>", std::nullopt},
      {"prolog cut off", "<!DOCTYPE rdf:RDF [<!ENTITY a 'x'>", std::nullopt},
      {"root name cut off", "<!-- c --><rdf:RD", std::nullopt},
      {"functional after blanks", "\n\t Ontology(<http://x/o>)", F::Functional},
      {"functional Prefix", "Prefix(:=<http://x/>)", F::Functional},
      {"bom before Prefix(", std::string(kBom) + "Prefix(:=<http://x/>)", F::Functional},
      {"comments before Ontology(", "# made by hand\n#\nOntology(<http://x/o>)", F::Functional},
      {"@prefix", kTurtle, F::Turtle},
      {"bom before @prefix", std::string(kBom) + kTurtle, F::Turtle},
      {"@base", "@base <http://x/> .", F::Turtle},
      {"SPARQL PREFIX", "PREFIX : <http://x/>", F::Turtle},
      {"Prefix with blank", "Prefix : <http://x/>", F::Turtle},
      {"@PREFIX in capitals", "@PREFIX : <http://x/> .", std::nullopt},
      {"@prefix on a later line", "# comment\n@prefix : <http://x/> .", F::Turtle},
      {"PREFIX on a later line", "# comment\nPREFIX : <http://x/>", F::Turtle},
      // N-Triples, and Turtle that opens with a plain triple.
      {"plain triples", "<http://x/a> <http://x/b> <http://x/c> .", F::Turtle},
      {"comments before triples", "# made by hand\n\n# more\n<urn:x:a>\t<http://x/b> \"v\" .", F::Turtle},
      // A first statement opening as a triple does is Turtle (the reader
      // then judges the rest).
      {"relative references", "<a> <b> <c> .", F::Turtle},
      {"blank subject", "_:b <http://x/b> <http://x/c> .", F::Turtle},
      {"collection subject", "# c\n( <http://x/a> ) <http://x/b> <http://x/c> .", F::Turtle},
      {"BASE", "BASE <http://x/>\n<a> <b> <c> .", F::Turtle},
      {"one IRI", "<http://x/a> .", F::Turtle},
      {"prefixed name first", ":a :b :c .", std::nullopt},
      {"only comments", "# nothing\n# yet", std::nullopt},
      {"plain text", "hello world", std::nullopt},
      {"empty", "", std::nullopt},
      {"not UTF-8", "\xFF\xFE@prefix : <http://x/> .", std::nullopt},
      {"not UTF-8 past a run of ASCII", "@prefix : <http://x/> .\n# \xFF", std::nullopt},
      {"a surrogate past a run of ASCII", "@prefix : <http://x/> .\n# \xED\xA0\x80", std::nullopt},
      {"characters past ASCII between runs of it", "@prefix : <http://x/\xC3\xA9t\xC3\xA9> . # \xF0\x9F\x98\x80 ok",
       F::Turtle},
      {"prefix in mixed case on a later line", "# c\npReFiX : <http://x/>", F::Turtle},
      {"Unicode blank before rdf root", "\xE2\x80\x83<rdf:RDF>", F::RdfXml},
      {"too short for OWL/XML", ":Ont", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(detect_format_from_bytes(c.bytes)), show(c.expected)) << c.name;
  }
}

TEST(DetectFormatFromBytes, CharacterCutAtTheSniffLimitIsNotInvalid) {
  // The sniff reads 4096 bytes, which may end inside a multi-byte character.
  std::string bytes = kOwlXml + "<!--" + std::string(kSniffBytes, ' ');
  // The OWL/XML text, an open comment and spaces, cut to kSniffBytes - 1 bytes. Appending one lead
  // byte makes the buffer exactly kSniffBytes long and ending inside a character, which is
  // accepted, and the root already read gives OWL/XML.
  bytes.resize(kSniffBytes - 1);
  bytes += "\xC3";  // first byte of "é"
  EXPECT_EQ(show(detect_format_from_bytes(bytes)), "OWL/XML");
  // The same lead byte followed by "(" is a broken character inside the buffer, not one cut at its
  // end, so the text is not UTF-8 and gives none.
  EXPECT_EQ(show(detect_format_from_bytes("\xC3(")), "none");
}

class FormatOfFile : public ::testing::Test {
 protected:
  // Opens with no base. A failed open is reported, and a default OpenFile is returned so the test
  // runs on.
  OpenFile open(const std::string& path) {
    auto file = open_for_load(path, std::nullopt);
    EXPECT_TRUE(file.has_value());
    return file ? std::move(*file) : OpenFile();
  }
  TempTree tree;
};

// An XML declaration, a comment and a DOCTYPE whose internal subset of
// entity declarations runs to about `bytes` bytes, then `root`, as older
// editors write them.
std::string long_prolog(size_t bytes, std::string_view root) {
  // The DOCTYPE is always named rdf:RDF, whatever the root. The 200,000-byte case with an Ontology
  // root still gives OWL/XML, so the root element decides, not the DOCTYPE name.
  std::string text = "<?xml version=\"1.0\"?>\n<!-- written by an editor -->\n<!DOCTYPE rdf:RDF [\n";
  // Adds one entity per pass until the text reaches bytes, so the prolog ends slightly longer than
  // asked.
  for (int i = 0; text.size() < bytes; ++i)
    text += fmt::format("  <!ENTITY e{} \"http://example.org/vocabulary/{}#\" >\n", i, i);
  return text + "]>\n" + std::string(root);
}

TEST_F(FormatOfFile, ExtensionRulesThenBytes) {
  // Rows traced. a.ttl holding only a comment is Turtle, since the bytes decide nothing and .ttl
  // does. a.owl with no bytes fails, because owl names no syntax. a.OWL is read from its bytes,
  // since extensions are case-sensitive. A comment of kMaxPrologBytes spaces before <rdf:RDF/>
  // fails, because the root lies past the bound.
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;  // format name, or the error's display text
  } cases[] = {
      // The content decides; the extension only breaks ties.
      {"a.rdf", kTurtle, "Turtle"},
      {"a.ttl", kRdfXml, "RDF/XML"},
      {"a.rdf", kOwlXml, "OWL/XML"},
      {"a.rdf", "<?xml version=\"1.0\"?>\n<!DOCTYPE Ontology [\n  <!ENTITY xsd \"http://www.w3.org/2001/XMLSchema#\" >\n]>\n"
                "<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\" ontologyIRI=\"http://x/o\">", "OWL/XML"},
      {"a.ttl", "# a comment\n<a> <b> <c> .", "Turtle"},
      {"a.ttl", "# only a comment", "Turtle"},  // nothing decided: the extension
      {"a.ttl", "hello world", "unsupported format: could not detect OWL/RDF format for "},
      {"a.ofn", "Declaration(Class(:A))", "unsupported format: could not detect OWL/RDF format for "},
      {"a.ttl", "<a> <b> <c> .", "Turtle"},
      {"a.rdf", "<?xml version=\"1.0\"?>\n<html>", "unsupported format: could not detect OWL/RDF format for "},
      {"a.turtle", "", "Turtle"},
      {"a.ofn", "", "functional syntax"},
      {"a.func", kOwlXml, "OWL/XML"},
      {"a.owl", std::string(kBom) + kRdfXml, "RDF/XML"},
      {"a.owl", std::string(kBom) + kOwlXml, "OWL/XML"},
      {"a.xml", "  " + kFunctional, "functional syntax"},
      {"a.xml", kTurtle, "Turtle"},
      {"a.OWL", kOwlXml, "OWL/XML"},  // extensions are case-sensitive: decided by the bytes
      {"a.owx", kRdfXml, "RDF/XML"},
      {"noext", kTurtle, "Turtle"},
      {".ttl", kOwlXml, "OWL/XML"},  // a leading dot is not an extension
      {"a.tar.ttl", kRdfXml, "RDF/XML"},
      {"a.owl", "", "unsupported format: could not detect OWL/RDF format for "},
      {"doctype.owl", "<!DOCTYPE rdf:RDF []>\n<rdf:RDF/>", "RDF/XML"},
      {"a.nt", "", "Turtle"},
      {"triples", "<http://x/a> <http://x/b> <http://x/c> .\n", "Turtle"},
      // Prologs past the first read: reached up to the bound, not beyond.
      {"entities.owl", long_prolog(8000, "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>"),
       "RDF/XML"},
      {"entities.owl", long_prolog(200'000, "<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\"/>"), "OWL/XML"},
      {"comment.owl", "<!--" + std::string(kMaxPrologBytes, ' ') + "-->\n<rdf:RDF/>",
       "unsupported format: could not detect OWL/RDF format for "},
  };
  int n = 0;
  for (const auto& c : cases) {
    // One directory per case, so the same name can hold other bytes.
    std::string requested = tree.write(std::to_string(n++) + "/" + c.name, c.bytes);
    OpenFile file = open(requested);
    // Gives the format, or an error whose message starts with the unsupported-format text and the
    // file path.
    auto format = resolve_load_format(requested, file);
    std::string expected = c.expected;
    std::string got = format ? std::string(format_name(*format)) : format.error().message();
    // The rest of the message, the describe_content text, is dropped: got is cut to the length of
    // the expected prefix.
    if (expected.starts_with("unsupported")) {
      // The message names the file, then what its first bytes hold.
      expected += requested + ": ";
      got = got.substr(0, expected.size());
    }
    EXPECT_EQ(got, expected) << c.name;
    // The file is left at its start for the reader.
    std::string head(c.bytes.size(), '\0');
    // Reading the whole content back from the descriptor, even after a 200,000-byte prolog was
    // read through, shows the offset was returned to zero.
    EXPECT_EQ(::read(file.fd(), head.data(), head.size()), static_cast<ssize_t>(c.bytes.size()));
    EXPECT_EQ(head, c.bytes) << c.name;
  }
}

TEST_F(FormatOfFile, CommentsAreReadPastUpToTheBound) {
  // Comment lines running past the first read are read on, up to the
  // bound; a directive beyond it is not seen: the extension decides, and
  // "owl" names no syntax.
  std::string shortly = "# licence\n" + std::string(kSniffBytes, '#') + "\n@prefix : <http://x/> .\n";
  // The licence line and a comment line of kSniffBytes characters push @prefix just past the first
  // read but within the bound, so near.owl is Turtle.
  std::string near = tree.write("near.owl", shortly);
  OpenFile near_file = open(near);
  EXPECT_EQ(show(detect_format(near, near_file)), "Turtle");
  // A comment of kMaxPrologBytes spaces puts @prefix past the bound.
  std::string late = "#" + std::string(kMaxPrologBytes, ' ') + "\n@prefix : <http://x/> .\n";
  std::string path = tree.write("late.owl", late);
  OpenFile file = open(path);
  EXPECT_EQ(show(detect_format(path, file)), "none");
  // The same bytes handed over whole are Turtle, so the bound applies only when reading a file.
  EXPECT_EQ(show(detect_format_from_bytes(late)), "Turtle");
  std::string ttl = tree.write("late.ttl", late);
  OpenFile ttl_file = open(ttl);
  // Past the bound, the .ttl extension decides.
  EXPECT_EQ(show(detect_format(ttl, ttl_file)), "Turtle");
}

// Each reason says what the first bytes hold. A tab in the quoted start prints as \x09, and the
// second line is not quoted.
TEST(DescribeContent, NamesWhatTheFirstBytesHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "the file is empty"},
      {"\xFF\xFE", "its first bytes are not UTF-8 text"},
      {" \n\t", "it holds only white space"},
      {"<?xml version=\"1.0\"?>\n<html lang=\"en\">",
       "its root element <html> is neither rdf:RDF, an RDF node element nor an OWL Ontology"},
      {"hello\tworld\nsecond line", "it starts with \"hello\\x09world\""},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(describe_content(bytes), text) << bytes;
}

// sniff_reader reads up to n bytes from the current offset and moves the offset on: "0123", then
// the six bytes left, then empty at the end. sniff_and_rewind called at the end gives empty but
// returns the offset to the start, so each of the next two calls gives "012".
TEST_F(FormatOfFile, SniffReadsOnceFromTheCurrentOffset) {
  std::string path = tree.write("s.txt", "0123456789");
  OpenFile file = open(path);
  EXPECT_EQ(sniff_reader(file, 4).value_or("?"), "0123");
  EXPECT_EQ(sniff_reader(file, 4096).value_or("?"), "456789");
  EXPECT_EQ(sniff_reader(file, 4096).value_or("?"), "");
  EXPECT_EQ(sniff_and_rewind(file, 3).value_or("?"), "");
  EXPECT_EQ(sniff_and_rewind(file, 3).value_or("?"), "012");
  EXPECT_EQ(sniff_and_rewind(file, 3).value_or("?"), "012");
  // A default OpenFile has no descriptor. The read fails with EBADF and is reported as a parse
  // error, and sniff_xml_format gives none instead of an error.
  OpenFile closed;
  auto failed = sniff_and_rewind(closed, 4);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "parse error: " + os_error_text(EBADF));
  EXPECT_EQ(show(sniff_xml_format(closed)), "none");
}

}  // namespace
}  // namespace trelvanic_parser
